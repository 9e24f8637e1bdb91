// The repository's whole-draft change, for the sync engine: it reads the draft inside its own
// transaction, so edits made while a request was in flight are the base of the change.
#include "drafts/DraftRepository.h"
#include "drafts/DraftRows.h"
#include "drafts/DraftSql.h"
#include "drafts/FieldRows.h"
#include "drafts/PartyRows.h"

#include <QHash>
#include <QSet>

namespace {

// Compares the columns that draftrows::updateDraft writes, and the two lists must stay in step. A
// change to another member, such as externalID or sourcePath, is neither stored nor counted as a
// change.
bool sameDraftColumns(const DraftDocument &a, const DraftDocument &b)
{
    return a.serverID == b.serverID && a.name == b.name && a.status == b.status &&
           a.updatedAt == b.updatedAt && a.baseSnapshotData == b.baseSnapshotData;
}

// Parties by id: gone ones removed, changed ones rewritten, new ones added.
bool writeParties(const QSqlDatabase &database, const QUuid &draftID, const QList<DraftParty> &before,
                  const QList<DraftParty> &after)
{
    bool changed = false;
    QHash<QUuid, DraftParty> stored;
    for (const DraftParty &party : before)
        stored.insert(party.id, party);
    QSet<QUuid> kept;
    // Taken by value so that the draft id can be set on the copy; the comparison below then sees
    // that id, whatever the caller left there.
    for (DraftParty party : after) {
        party.documentID = draftID;
        kept.insert(party.id);
        const auto old = stored.constFind(party.id);
        if (old == stored.constEnd()) {
            partyrows::insert(database, draftID, party);
            changed = true;
        } else if (!(*old == party)) {
            partyrows::update(database, party);
            changed = true;
        }
    }
    // No foreign key ties a field to its party, so fields are not taken along here; writeFields
    // settles them from the draft's own field list.
    for (const DraftParty &party : before) {
        if (!kept.contains(party.id)) {
            partyrows::remove(database, party.id);
            changed = true;
        }
    }
    return changed;
}

// Each field takes a stored row of its id, an unchanged one first; rows left over are removed.
bool writeFields(const QSqlDatabase &database, const QUuid &draftID,
                 const QList<fieldrows::StoredField> &before, const QList<DraftPlacedField> &after)
{
    // Several rows may share an id, so each id maps to its row indexes in stored order.
    QHash<QString, QList<int>> rowsByID;
    for (int i = 0; i < before.size(); ++i)
        rowsByID[before[i].field.id].append(i);
    QList<bool> used(before.size(), false);
    // Points into `after`, which stays unmodified for the whole call.
    QList<const DraftPlacedField *> unmatched;
    // First the fields that did not change at all, so that a change never moves to another row.
    for (const DraftPlacedField &field : after) {
        bool matched = false;
        // With stored rows 10 (x, A) and 11 (x, B) and new fields (x, C), (x, A), this pass gives
        // A its row 10 and the next pass writes C to row 11. A single pass would give row 10 to C
        // and rewrite both rows.
        for (const int index : rowsByID.value(field.id)) {
            DraftPlacedField stored = before[index].field;
            stored.documentID = field.documentID;
            if (!used[index] && stored == field) {
                used[index] = true;
                matched = true;
                break;
            }
        }
        if (!matched)
            unmatched.append(&field);
    }
    bool changed = false;
    // What is left was edited or is new: it takes the first free row of its id, or a fresh row
    // when none is free.
    for (const DraftPlacedField *field : std::as_const(unmatched)) {
        std::optional<int> row;
        for (const int index : rowsByID.value(field->id)) {
            if (!used[index]) {
                row = index;
                break;
            }
        }
        if (row) {
            used[*row] = true;
            fieldrows::update(database, before[*row].rowID, *field);
        } else {
            fieldrows::insert(database, draftID, *field);
        }
        changed = true;
    }
    QList<qint64> gone;
    for (int i = 0; i < before.size(); ++i) {
        // Covers ids that vanished as well as surplus rows of an id that now occurs less often.
        if (!used[i])
            gone.append(before[i].rowID);
    }
    if (!gone.isEmpty()) {
        fieldrows::remove(database, gone);
        changed = true;
    }
    return changed;
}

} // namespace

// Reads the draft, lets the callback edit a copy and writes just the differences. The edit time is
// not set here: it changes only if the callback sets updatedAt, unlike in the operations that call
// draftrows::touch.
bool DraftRepository::modifyDraft(const QUuid &draftID, const std::function<void(DraftDocument &)> &change)
{
    const QSqlDatabase database = m_store.database();
    draftsql::Transaction transaction(database);
    QSqlQuery query = draftsql::prepare(
        database,
        QStringLiteral("SELECT %1 FROM drafts WHERE id = :id LIMIT 1").arg(draftrows::kDraftColumns));
    query.bindValue(QStringLiteral(":id"), draftID.toString(QUuid::WithoutBraces));
    draftsql::run(query);
    const QList<DraftDocument> found = draftrows::readDraftRows(query);
    if (found.isEmpty())
        throw missingDraft(draftID);
    // Kept beside the draft because writeFields needs the row ids, which the plain fields do not
    // carry.
    const QList<fieldrows::StoredField> storedFields = fieldrows::ofDraft(database, draftID);
    DraftDocument draft = found.first();
    draft.parties = partyrows::ofDraft(database, draftID);
    draft.fields.clear();
    for (const fieldrows::StoredField &field : storedFields)
        draft.fields.append(field.field);
    const DraftDocument before = draft;
    // Runs inside the open transaction, so a throw from the callback rolls back. The callback must
    // not call repository methods that open their own transaction: SQLite refuses a second one on
    // the same connection.
    change(draft);
    // The id is restored so that the update hits the row that was read.
    draft.id = before.id;

    bool changed = false;
    if (!sameDraftColumns(before, draft)) {
        draftrows::updateDraft(database, draft);
        changed = true;
    }
    // The call stands left of `||` on purpose: with `changed` first, short-circuiting would skip
    // the write once something had changed.
    changed = writeParties(database, draftID, before.parties, draft.parties) || changed;
    changed = writeFields(database, draftID, storedFields, draft.fields) || changed;
    if (!changed)
        return false;
    transaction.commit();
    emit draftChanged(draftID);
    return true;
}
