/*
 * Reads and writes planned fields as JSON and fills in the signer id when a field is about to be
 * sent. The local party id is kept beside the field throughout, so a stored plan can be resolved
 * later.
 */
#include "drafts/PlannedField.h"

#include "drafts/RecordUuid.h"
#include "service/JSONReader.h"
#include "service/WireHash.h"

PlannedField PlannedField::fromJSON(const QJsonValue &value, const QString &codingPath)
{
    const JSONReader reader(value, codingPath);
    PlannedField planned;
    planned.field = reader.member(QStringLiteral("field"), &PlacedField::fromJSON);
    planned.partyID = reader.optionalMember(QStringLiteral("partyID"), &recorduuid::fromJSON);
    return planned;
}

QJsonObject PlannedField::toJSON() const
{
    QJsonObject object{{QStringLiteral("field"), field.toJSON()}};
    if (partyID)
        object.insert(QStringLiteral("partyID"), recorduuid::toJSON(*partyID));
    return object;
}

std::optional<PlacedField> PlannedField::resolvingParty(const QHash<QUuid, QString> &signerIDs) const
{
    // Without a local party, a partyId already in the wire form goes out unchanged.
    if (!partyID)
        return field;
    const auto signer = signerIDs.constFind(*partyID);
    if (signer == signerIDs.constEnd())
        return std::nullopt;
    // Works on a copy, so the plan keeps its stored partyId and can be resolved again with another
    // map.
    PlacedField resolved = field;
    resolved.partyId = *signer;
    return resolved;
}

size_t qHash(const PlannedField &value, size_t seed)
{
    return wireHash(seed, value.field, value.partyID);
}
