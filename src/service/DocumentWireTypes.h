// One document of the service with its settings and parties. Decoding is strict: one bad member
// or signer fails the whole document; members not listed are ignored. A signer round-trips through
// the service coding unchanged (drafts keep signers as their JSON).
#pragma once

#include "service/DocumentListWireTypes.h"
#include "service/WireVocabularies.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The settings of a document. `reminderIntervalDays` is a string on the wire, never a number.
struct DocumentMeta {
    QString signingOrder;
    bool forceReadFullDocument = false;
    bool signableAfterExpired = false;
    bool showChatToSigners = false;
    QString preferredLanguage;
    std::optional<QString> reminderIntervalDays;
    std::optional<QString> value;

    static DocumentMeta fromJSON(const QJsonValue &value, const QString &codingPath = {});
    QJsonObject toJSON() const;
    bool operator==(const DocumentMeta &) const = default;
};

// One party of a document; `id` is the party's service id.
struct DocumentSigner {
    QString id;
    QString name;
    std::optional<QString> email;
    SignerRole role;
    SigningStatus signingStatus;
    ReadStatus readStatus;
    std::optional<SendStatus> sendStatus;
    std::optional<SignatureType> requiredSignature;
    DeliveryMethod deliveryMethod;
    std::optional<QString> phone;
    bool isMe = false;
    std::optional<QDateTime> signedAt;
    std::optional<QDateTime> sentAt;
    std::optional<qint64> signingOrder;

    static DocumentSigner fromJSON(const QJsonValue &value, const QString &codingPath = {});
    QJsonObject toJSON() const;
    bool operator==(const DocumentSigner &) const = default;
};

struct DocumentDetail {
    QString id;
    QString name;
    DocumentStatus status;
    std::optional<QString> subject;
    std::optional<QString> message;
    std::optional<QString> externalId; // the client's own id, given at creation
    std::optional<QDateTime> expiresAt;
    QString responsibleUserId;
    DocumentMeta meta;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<QDateTime> sentAt;
    std::optional<QDateTime> completedAt;
    QList<DocumentSigner> signers;
    std::optional<QString> folderId;
    QList<Tag> tags;
    bool hasOriginal = false;
    bool hasSealed = false;
    bool hasJournal = false;

    static DocumentDetail fromJSON(const QJsonValue &value, const QString &codingPath = {});
    QJsonObject toJSON() const;
    bool operator==(const DocumentDetail &) const = default;
};

// The seven settings keys, written from a DocumentMeta or from the optional members of a change.
template <typename Meta> QJsonObject documentMetaJSON(const Meta &meta);

size_t qHash(const DocumentMeta &value, size_t seed = 0);
size_t qHash(const DocumentSigner &value, size_t seed = 0);
size_t qHash(const DocumentDetail &value, size_t seed = 0);
