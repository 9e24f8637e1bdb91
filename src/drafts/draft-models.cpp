/*
 * Builds drafts and parties with fresh random ids, and placed fields whose id and page are read
 * from their JSON. The JSON itself is kept as encoded bytes in wire, which placedFieldJSON()
 * parses anew on each call. setPlacedFieldJSON() replaces wire and page together so that the two
 * keep agreeing.
 */
#include "drafts/draft-models.h"

#include "service/json-coding.h"

#include <QJsonDocument>
#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace {

// Compact with sorted keys; a number that is not finite makes the field unencodable.
std::optional<QByteArray> encodeWire(const QJsonObject &field)
{
    try {
        return ServiceJSON::encode(field);
    } catch (const EncodingError &) {
        return std::nullopt;
    }
}

std::optional<qint64> integerMember(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // A whole number passes however it was written, so 3.0 gives 3, while 3.5 gives no value.
    if (!std::isfinite(number) || std::trunc(number) != number)
        return std::nullopt;
    return value.toInteger();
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

DraftPlacedField DraftPlacedField::create(const QJsonObject &field, const std::optional<QString> &blockID,
                                          const std::optional<QUuid> &partyID)
{
    DraftPlacedField placed;
    placed.id = field.value(QStringLiteral("id")).toString();
    placed.blockID = blockID;
    // A missing or fractional page becomes 0 here, whereas setPlacedFieldJSON() refuses such a
    // field.
    placed.page = integerMember(field, QStringLiteral("page")).value_or(0);
    placed.partyID = partyID;
    // A field that cannot be encoded leaves wire empty; empty bytes do not parse, so
    // placedFieldJSON() then returns no value.
    placed.wire = encodeWire(field).value_or(QByteArray());
    return placed;
}

std::optional<QJsonObject> DraftPlacedField::placedFieldJSON() const
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(wire, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

void DraftPlacedField::setPlacedFieldJSON(const std::optional<QJsonObject> &field)
{
    if (!field)
        return;
    const std::optional<qint64> newPage = integerMember(*field, QStringLiteral("page"));
    const std::optional<QByteArray> bytes = encodeWire(*field);
    // Both values are checked before either is assigned, so a rejected field leaves the old wire
    // and page untouched. The id is not updated from the new JSON.
    if (!newPage || !bytes)
        return;
    wire = *bytes;
    page = *newPage;
}

DraftDocument DraftDocument::create(const QString &name, const std::optional<QString> &serverID,
                                    const QString &status, const std::optional<QString> &localFileName)
{
    DraftDocument draft;
    draft.id = QUuid::createUuid();
    draft.serverID = serverID;
    // This UUID is drawn separately from id, so neither can be derived from the other.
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
    // Sorts a copy and leaves parties as it is. Equal positions keep their list order: A at 2, B
    // at 1 and C at 1 come out as B, C, A.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const DraftParty &a, const DraftParty &b) { return a.position < b.position; });
    return sorted;
}
