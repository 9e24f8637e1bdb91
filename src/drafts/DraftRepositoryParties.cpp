// The party operations of the repository.
#include "drafts/DraftRepository.h"
#include "drafts/DraftRows.h"
#include "drafts/DraftSql.h"
#include "drafts/FieldRows.h"
#include "drafts/PartyRows.h"

namespace {

const QString kSignerRole = QStringLiteral("SIGNER");

// A field without a party matches no id, since an empty optional never equals a value.
bool isSignatureFieldOf(const DraftPlacedField &field, const QUuid &partyID)
{
    return field.partyID == partyID && field.isSignatureOrInitials();
}

} // namespace

// Appends a party to the draft and returns it as stored, including the position and draft id given
// here.
DraftParty DraftRepository::addParty(const QUuid &draftID, const QString &name,
                                     const std::optional<QString> &email, const std::optional<QString> &phone,
                                     const QString &role)
{
    const QSqlDatabase database = m_store.database();
    draftsql::Transaction transaction(database);
    if (!draftrows::exists(database, draftID))
        throw missingDraft(draftID);
    std::optional<qint64> highest;
    for (const DraftParty &party : partyrows::ofDraft(database, draftID))
        highest = highest ? std::max(*highest, party.position) : party.position;
    // One past the highest position, not the number of parties, because removals can leave gaps:
    // positions 0, 1 and 3 give 4. The first party gets 0.
    DraftParty party = DraftParty::create(std::nullopt, highest ? *highest + 1 : 0, name, email, phone, role);
    party.documentID = draftID;
    partyrows::insert(database, draftID, party);
    draftrows::touch(database, draftID, QDateTime::currentDateTimeUtc());
    transaction.commit();
    emit draftChanged(draftID);
    return party;
}

// Applies the callback to a stored party. For an unknown id it returns quietly and the callback is
// not run.
void DraftRepository::updateParty(const QUuid &partyID, const std::function<void(DraftParty &)> &change)
{
    const QSqlDatabase database = m_store.database();
    draftsql::Transaction transaction(database);
    const std::optional<DraftParty> stored = partyrows::byID(database, partyID);
    if (!stored)
        return;
    DraftParty changed = *stored;
    change(changed);
    // The callback may not move the party: its id and draft are put back before the write.
    changed.id = stored->id;
    changed.documentID = stored->documentID;
    partyrows::update(database, changed);
    // The schema lets draft_id be null; such a party has no draft to touch or announce, so its own
    // row is all that is committed.
    if (!stored->documentID) {
        transaction.commit();
        return;
    }
    const QUuid draftID = *stored->documentID;
    // Signature and initials fields belong to signers, so they go in the same transaction as the
    // role change. The comparison is exact: "signer" in lower case counts as another role.
    if (changed.role != kSignerRole) {
        fieldrows::removeWhere(database, draftID, [&](const DraftPlacedField &field) {
            return isSignatureFieldOf(field, partyID);
        });
    }
    draftrows::touch(database, draftID, QDateTime::currentDateTimeUtc());
    transaction.commit();
    emit draftChanged(draftID);
}

void DraftRepository::removeSignatureFields(const QUuid &draftID, const QUuid &partyID)
{
    const QSqlDatabase database = m_store.database();
    draftsql::Transaction transaction(database);
    // When nothing was removed, the edit time stays as it was and no signal is sent.
    if (!fieldrows::removeWhere(database, draftID, [&](const DraftPlacedField &field) {
            return isSignatureFieldOf(field, partyID);
        }))
        return;
    draftrows::touch(database, draftID, QDateTime::currentDateTimeUtc());
    transaction.commit();
    emit draftChanged(draftID);
}

void DraftRepository::removeParties(const QUuid &partyID)
{
    const QSqlDatabase database = m_store.database();
    draftsql::Transaction transaction(database);
    const std::optional<DraftParty> stored = partyrows::byID(database, partyID);
    // A party that belongs to no draft is left stored.
    if (!stored || !stored->documentID)
        return;
    const QUuid draftID = *stored->documentID;
    // A field's party_id is a plain value without a cascade, so the party's fields have to be
    // deleted explicitly.
    fieldrows::removeOfParty(database, draftID, partyID);
    partyrows::remove(database, partyID);
    draftrows::touch(database, draftID, QDateTime::currentDateTimeUtc());
    transaction.commit();
    emit draftChanged(draftID);
}
