// One planned write to the service, as a push records it before sending it: rename the document,
// add, change or remove a signer, or place and remove the fields of one PDF block. In the sync
// record each is an object with exactly one member, named after its case.
#pragma once

#include "drafts/PlannedField.h"
#include "service/DocumentWriteTypes.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <variant>

struct SyncOperation {
    // Give the service's document this name.
    struct Rename {
        QString name;
        bool operator==(const Rename &) const = default;
    };
    // Create a signer on the service for the local party.
    struct AddSigner {
        QUuid party;
        SignerInput input;
        bool operator==(const AddSigner &) const = default;
    };
    // Change the service's signer signerID, which belongs to the local party.
    struct UpdateSigner {
        QUuid party;
        QString signerID;
        SignerInput input;
        bool operator==(const UpdateSigner &) const = default;
    };
    // In the service's block, create or replace the fields of upsert and delete those of remove.
    struct PlaceFields {
        QString blockID;
        QList<PlannedField> upsert;
        QStringList remove;
        bool operator==(const PlaceFields &) const = default;
    };
    // Delete the service's signer.
    struct RemoveSigner {
        QString signerID;
        bool operator==(const RemoveSigner &) const = default;
    };

    using Case = std::variant<Rename, AddSigner, UpdateSigner, PlaceFields, RemoveSigner>;

    template <typename T>
    requires std::is_constructible_v<Case, T> SyncOperation(T operation) : value(std::move(operation)) {}

    Case value;

    // Only members named after a case count; not exactly one of them is a type mismatch ("Invalid
    // number of keys found, expected one."). Throws DecodingError.
    static SyncOperation fromJSON(const QJsonValue &value, const QString &codingPath = {});
    QJsonObject toJSON() const;

    bool operator==(const SyncOperation &) const = default;
};

size_t qHash(const SyncOperation &value, size_t seed = 0);
