// A draft's sync bookkeeping: what the engine started on the service and has not finished yet.
// The create intent, the planned writes of a push, the service's state that met local changes
// (a conflict), the intent to send, and local changes kept on a document found sent; each with the
// idempotency keys its requests carry, so an interrupted step resumes with the same keys. Kept as one JSON
// file per draft (SyncRecordStore).
#pragma once

#include "drafts/DraftSnapshot.h"
#include "drafts/SyncOperation.h"
#include "service/DocumentWriteTypes.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

struct SyncRecord {
    // The document is being created on the service.
    struct CreateIntent {
        QString key;                    // of the create request
        QString externalIDKey;          // of the request that sets the external id
        QString name;                   // the draft's name when the intent was made
        std::optional<QString> fileKey; // the upload's key once the PDF copy is uploaded
        QDateTime startedAt;
        std::optional<QList<QUuid>> partyIDs;      // local party ids recorded by the creation
        std::optional<QList<SignerInput>> signers; // the signers recorded by the creation
        // The upload target while the PDF copy goes up: a repeated PUT goes to the same target, so
        // an upload whose answer was lost never leaves a second file on the service.
        std::optional<UploadTarget> upload;

        static CreateIntent fromJSON(const QJsonValue &value, const QString &codingPath = {});
        QJsonObject toJSON() const;
        bool operator==(const CreateIntent &) const = default;
    };

    struct PlannedWrite {
        SyncOperation operation;
        QString idempotencyKey; // carried by every request of this write
        bool done = false;      // the write succeeded on the service

        static PlannedWrite fromJSON(const QJsonValue &value, const QString &codingPath = {});
        QJsonObject toJSON() const;
        bool operator==(const PlannedWrite &) const = default;
    };

    // Planned writes not yet all finished, in the order they are made.
    struct Push {
        QList<PlannedWrite> writes;
        QDateTime createdAt;

        static Push fromJSON(const QJsonValue &value, const QString &codingPath = {});
        QJsonObject toJSON() const;
        bool operator==(const Push &) const = default;
    };

    // The document is being sent for signing.
    struct SendIntent {
        QString key;
        std::optional<QString> message; // to the signers
        // The service answered the last request under the key without taking it (408, 409, 429, an
        // expired session): the send is known not to have happened. Otherwise, once a request may
        // have gone out, whether it did is unknown until the service is read.
        bool refused = false;

        static SendIntent fromJSON(const QJsonValue &value, const QString &codingPath = {});
        QJsonObject toJSON() const;
        bool operator==(const SendIntent &) const = default;
    };

    std::optional<CreateIntent> create;
    std::optional<Push> push;
    std::optional<DraftSnapshot> conflict; // the service's state the user must choose against
    std::optional<SendIntent> send;
    // The document was found sent while this machine held changes the service never got; they are
    // kept here, and the draft says so.
    bool keptLocal = false;

    bool isEmpty() const { return !create && !push && !conflict && !send && !keptLocal; }

    // Absent members are left out, never null. Throws DecodingError.
    static SyncRecord fromJSON(const QJsonValue &value, const QString &codingPath = {});
    // Encode with ServiceJSON::encode: compact, keys sorted at every depth, service dates.
    QJsonObject toJSON() const;

    bool operator==(const SyncRecord &) const = default;
};
