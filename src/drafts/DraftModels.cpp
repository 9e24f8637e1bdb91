/*
 * Builds the draft records, converts them to and from the service's JSON and answers questions
 * about them. Placed fields and the base snapshot are held as encoded bytes and decoded anew at
 * every read, so a reader has to expect an absent value. Writing has two manners: creating a field
 * and setting the base snapshot let EncodingError reach the caller, while setPlacedField swallows
 * it and leaves the record as it was.
 */
#include "drafts/DraftModels.h"

#include "service/JSONCoding.h"

#include <algorithm>

namespace {

// Compact with sorted keys and service dates; a number that is not finite or an invalid date
// makes the value unencodable.
template <typename T> std::optional<QByteArray> encode(const T &value)
{
    try {
        return ServiceJSON::encode(value.toJSON());
    } catch (const EncodingError &) {
        return std::nullopt;
    }
}

// Covers both steps, parsing the bytes and reading T from the result. Only DecodingError turns
// into an absent value; any other exception reaches the caller.
template <typename T> std::optional<T> decode(const QByteArray &bytes)
{
    try {
        return T::fromJSON(ServiceJSON::decode(bytes));
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

} // namespace

DraftParty DraftParty::create(const std::optional<QString> &serverID, qint64 position, const QString &name,
                              const std::optional<QString> &email, const std::optional<QString> &phone,
                              const QString &role)
{
    DraftParty party;
    party.id = QUuid::createUuid();
    party.serverID = serverID;
    party.position = position;
    party.name = name;
    party.email = email;
    party.phone = phone;
    party.role = role;
    return party;
}

SignerInput DraftParty::signerInput() const
{
    SignerInput input;
    input.name = name;
    input.email = email;
    input.phone = phone;
    input.role = SignerRole(role);
    input.signingOrder = signingOrder;
    // Left unset when the party has none, because DraftDiff::inputMatches compares these only
    // where the input has them. The role, in contrast, is set even when it is empty.
    if (requiredSignature)
        input.requiredSignature = SignatureType(*requiredSignature);
    if (deliveryMethod)
        input.deliveryMethod = DeliveryMethod(*deliveryMethod);
    return input;
}

DraftPlacedField DraftPlacedField::create(const PlacedField &field, const std::optional<QString> &blockID,
                                          const std::optional<QUuid> &partyID)
{
    DraftPlacedField placed;
    placed.id = field.id;
    placed.blockID = blockID;
    placed.page = field.page;
    placed.partyID = partyID;
    // Calls the service's encoder directly, since the helper above would turn the failure into an
    // absent value.
    placed.wire = ServiceJSON::encode(field.toJSON());
    return placed;
}

std::optional<PlacedField> DraftPlacedField::placedField() const
{
    return decode<PlacedField>(wire);
}

void DraftPlacedField::setPlacedField(const std::optional<PlacedField> &field)
{
    if (!field)
        return;
    // Encoded before either member is written, so wire and page change together or not at all.
    const std::optional<QByteArray> bytes = encode(*field);
    if (!bytes)
        return;
    wire = *bytes;
    page = field->page;
}

bool DraftPlacedField::isSignatureOrInitials() const
{
    // Decodes the whole wire form on each call. A field without an input type counts as neither.
    const std::optional<PlacedField> field = placedField();
    return field && field->inputType &&
           (*field->inputType == PlacedFieldInputType::signature ||
            *field->inputType == PlacedFieldInputType::initials);
}

DraftDocument DraftDocument::create(const QString &name, const std::optional<QString> &serverID,
                                    const QString &status, const std::optional<QString> &localFileName)
{
    DraftDocument draft;
    draft.id = QUuid::createUuid();
    draft.serverID = serverID;
    draft.externalID = QStringLiteral("mac-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    draft.name = name;
    draft.status = status;
    draft.localFileName = localFileName;
    draft.createdAt = QDateTime::currentDateTimeUtc();
    draft.updatedAt = QDateTime::currentDateTimeUtc();
    return draft;
}

QList<DraftParty> DraftDocument::sortedParties() const
{
    QList<DraftParty> sorted = parties;
    // Stable because positions may repeat: parties A, B, C at positions 2, 0, 2 come out as B, A,
    // C.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const DraftParty &a, const DraftParty &b) { return a.position < b.position; });
    return sorted;
}

std::optional<DraftSnapshot> DraftDocument::baseSnapshot() const
{
    if (!baseSnapshotData)
        return std::nullopt;
    return decode<DraftSnapshot>(*baseSnapshotData);
}

std::optional<QString> DraftDocument::blockIDForNewFields() const
{
    // List order decides: with blocks none, "b2", "b1" the answer is "b2", whatever the base says.
    // The snapshot is decoded only when no field has a block.
    for (const DraftPlacedField &field : fields) {
        if (field.blockID)
            return field.blockID;
    }
    const std::optional<DraftSnapshot> base = baseSnapshot();
    if (base && !base->blocks.isEmpty())
        return base->blocks.first().id;
    return std::nullopt;
}

void DraftDocument::setBaseSnapshot(const std::optional<DraftSnapshot> &snapshot)
{
    // Encoded first, so a failure leaves the old base in place.
    baseSnapshotData =
        snapshot ? std::optional<QByteArray>(ServiceJSON::encode(snapshot->toJSON())) : std::nullopt;
}
