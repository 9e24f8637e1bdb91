// A placed field planned for upload: the field in the service's wire form as the draft stores it
// (its own partyId included) and the local party it belongs to. The party's signer id on the
// service goes into the field only when the write is made, since it may not exist when planned.
#pragma once

#include "service/PlacedField.h"

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

struct PlannedField {
    PlacedField field;
    std::optional<QUuid> partyID; // absent for a field without a party

    // "field" and, when present, "partyID" (an upper-case UUID string). Throws DecodingError.
    static PlannedField fromJSON(const QJsonValue &value, const QString &codingPath = {});
    QJsonObject toJSON() const;

    // The field as the service must receive it: without a local party, the field as it is; with
    // one, the field whose partyId is that party's signer id from signerIDs (local party id to
    // signer id); none when the map has no signer id for the party.
    std::optional<PlacedField> resolvingParty(const QHash<QUuid, QString> &signerIDs) const;

    bool operator==(const PlannedField &) const = default;
};

size_t qHash(const PlannedField &value, size_t seed = 0);
