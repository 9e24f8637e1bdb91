// The bodies of the document writes and the service's answers to them. Bodies leave out every
// absent optional; a Nullable member held as null is written as JSON null (the service clears the
// value). Answers decode strictly and ignore members they do not name.
#pragma once

#include "service/DocumentWireTypes.h"
#include "service/Nullable.h"
#include "service/WireVocabularies.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Body of changing a document. Written only.
struct DocumentUpdate {
    // The settings part of an update; every member optional, the last two nullable.
    struct Meta {
        std::optional<QString> signingOrder;
        std::optional<bool> forceReadFullDocument;
        std::optional<bool> signableAfterExpired;
        std::optional<bool> showChatToSigners;
        std::optional<QString> preferredLanguage;
        std::optional<Nullable<QString>> reminderIntervalDays;
        std::optional<Nullable<QString>> value;

        QJsonObject toJSON() const;
        bool operator==(const Meta &) const = default;
    };

    std::optional<QString> name;
    std::optional<Nullable<QString>> externalId;
    std::optional<Nullable<QDateTime>> expiresAt;
    std::optional<QString> responsibleUserId;
    std::optional<Meta> meta;
    std::optional<Nullable<QString>> folderId;
    std::optional<QStringList> tagIds;

    QJsonObject toJSON() const;
    bool operator==(const DocumentUpdate &) const = default;
};

// One party as written to the service: the body of adding or changing a party. Also kept in
// the draft's sync records, which read it back by the same rules.
struct SignerInput {
    QString name;
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<SignerRole> role;
    std::optional<qint64> signingOrder;
    std::optional<SignatureType> requiredSignature;
    std::optional<DeliveryMethod> deliveryMethod;
    std::optional<QString> twoStepVerification;
    std::optional<QString> ssn;

    static SignerInput fromJSON(const QJsonValue &value, const QString &codingPath = {});
    QJsonObject toJSON() const;
    bool operator==(const SignerInput &) const = default;
};

// Body of creating a document. Written only.
struct CreateDocumentRequest {
    QString name;
    std::optional<QString> fileKey; // the key of the upload
    std::optional<QString> externalId;
    std::optional<QString> templateId;
    std::optional<QDateTime> expiresAt;
    std::optional<QList<SignerInput>> signers;

    QJsonObject toJSON() const;
    bool operator==(const CreateDocumentRequest &) const = default;
};

// Answer of creating a document.
struct CreatedDocument {
    struct Signer {
        QString id;
        QString name;
        std::optional<QString> email;
        SignerRole role;
        SigningStatus signingStatus;
        std::optional<SignatureType> requiredSignature;

        static Signer fromJSON(const QJsonValue &value, const QString &codingPath = {});
        QJsonObject toJSON() const;
        bool operator==(const Signer &) const = default;
    };

    QString id;
    DocumentStatus status;
    std::optional<QString> externalId;
    QList<Signer> signers;
    qint64 pendingSenderInputs = 0;

    static CreatedDocument fromJSON(const QJsonValue &value, const QString &codingPath = {});
    QJsonObject toJSON() const;
    bool operator==(const CreatedDocument &) const = default;
};

// Answer of adding, changing and removing a party.
struct SignerList {
    QList<DocumentSigner> signers;

    static SignerList fromJSON(const QJsonValue &value, const QString &codingPath = {});
    QJsonObject toJSON() const;
    bool operator==(const SignerList &) const = default;
};

// Answer of sending a document for signing.
struct DocumentStatusChange {
    QString id;
    DocumentStatus status;
    std::optional<QDateTime> sentAt;

    static DocumentStatusChange fromJSON(const QJsonValue &value, const QString &codingPath = {});
    QJsonObject toJSON() const;
    bool operator==(const DocumentStatusChange &) const = default;
};

// Answer of asking for an upload slot: where to put the PDF and the key that names it.
struct UploadTarget {
    QString uploadUrl;
    QString key;

    static UploadTarget fromJSON(const QJsonValue &value, const QString &codingPath = {});
    QJsonObject toJSON() const;
    bool operator==(const UploadTarget &) const = default;
};

// Answer of asking for a download; the address is checked before it is used.
struct DownloadLink {
    QString downloadUrl;

    static DownloadLink fromJSON(const QJsonValue &value, const QString &codingPath = {});
    QJsonObject toJSON() const;
    bool operator==(const DownloadLink &) const = default;
};

size_t qHash(const DocumentUpdate::Meta &value, size_t seed = 0);
size_t qHash(const DocumentUpdate &value, size_t seed = 0);
size_t qHash(const SignerInput &value, size_t seed = 0);
size_t qHash(const CreateDocumentRequest &value, size_t seed = 0);
size_t qHash(const CreatedDocument::Signer &value, size_t seed = 0);
size_t qHash(const CreatedDocument &value, size_t seed = 0);
size_t qHash(const SignerList &value, size_t seed = 0);
size_t qHash(const DocumentStatusChange &value, size_t seed = 0);
size_t qHash(const UploadTarget &value, size_t seed = 0);
size_t qHash(const DownloadLink &value, size_t seed = 0);
