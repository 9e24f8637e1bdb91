// A page of the service's document list, its paging record and the labels of a document. Decoding
// is strict: one bad item, party record or tag fails the whole page; members not listed are
// ignored. Status words are open (any word passes through).
#pragma once

#include "service/WireVocabularies.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <map>
#include <optional>

// The paging record of the service's list answers.
struct Pagination {
    qint64 count = 0;
    qint64 currentPage = 0;
    qint64 perPage = 0;
    qint64 totalPages = 0;

    static Pagination fromJSON(const QJsonValue &value, const QString &codingPath = {});
    QJsonObject toJSON() const;
    bool operator==(const Pagination &) const = default;
};

// A label attached to a document.
struct Tag {
    QString id;
    QString name;
    QString color;

    static Tag fromJSON(const QJsonValue &value, const QString &codingPath = {});
    QJsonObject toJSON() const;
    bool operator==(const Tag &) const = default;
};

struct DocumentListItem {
    // The short record of one party in a listed document.
    struct Party {
        QString id;
        QString name;
        SigningStatus signingStatus;
        ReadStatus readStatus;

        static Party fromJSON(const QJsonValue &value, const QString &codingPath = {});
        QJsonObject toJSON() const;
        bool operator==(const Party &) const = default;
    };

    QString id;
    QString name;
    DocumentStatus status;
    qint64 signerCount = 0;
    qint64 signedCount = 0;
    std::optional<QString> folderId;
    QList<Tag> tags;
    QList<Party> parties;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<QDateTime> sentAt;
    std::optional<QDateTime> completedAt;
    std::optional<QDateTime> expiresAt;

    static DocumentListItem fromJSON(const QJsonValue &value, const QString &codingPath = {});
    QJsonObject toJSON() const;
    bool operator==(const DocumentListItem &) const = default;
};

// The answer of listing documents.
struct DocumentList {
    QList<DocumentListItem> data;
    Pagination pagination;
    // Document count by status word, the words taken as they come.
    std::optional<std::map<QString, qint64>> statusCounts;

    static DocumentList fromJSON(const QJsonValue &value, const QString &codingPath = {});
    QJsonObject toJSON() const;
    bool operator==(const DocumentList &) const = default;
};

size_t qHash(const Pagination &value, size_t seed = 0);
size_t qHash(const Tag &value, size_t seed = 0);
size_t qHash(const DocumentListItem::Party &value, size_t seed = 0);
size_t qHash(const DocumentListItem &value, size_t seed = 0);
size_t qHash(const DocumentList &value, size_t seed = 0);
