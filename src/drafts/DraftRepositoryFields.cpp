// The placed-field operations of the repository.
#include "drafts/DraftRepository.h"
#include "drafts/DraftRows.h"
#include "drafts/DraftSql.h"
#include "drafts/FieldRows.h"

#include <QHash>

// Rewrites the first stored row that carries the field's id, or inserts a new row when there is
// none. Ids need not be unique within a draft, so other rows with the same id stay as they are.
DraftPlacedField DraftRepository::upsertFields(const PlacedField &field,
                                               const std::optional<QString> &blockID,
                                               const std::optional<QUuid> &partyID, const QUuid &draftID)
{
    // Encoded before the store is touched: a field that cannot be encoded is refused whole.
    DraftPlacedField written = DraftPlacedField::create(field, blockID, partyID);
    written.documentID = draftID;

    const QSqlDatabase database = m_store.database();
    draftsql::Transaction transaction(database);
    // The throw leaves the transaction uncommitted, and its destructor rolls back.
    if (!draftrows::exists(database, draftID))
        throw missingDraft(draftID);
    if (const std::optional<qint64> row = fieldrows::firstWithID(database, draftID, field.id))
        fieldrows::update(database, *row, written);
    else
        fieldrows::insert(database, draftID, written);
    draftrows::touch(database, draftID, QDateTime::currentDateTimeUtc());
    transaction.commit();
    // Emitted after the commit, so a listener that reads the store finds the new state.
    emit draftChanged(draftID);
    return written;
}

void DraftRepository::removeFields(const QString &fieldID, const QUuid &draftID)
{
    const QSqlDatabase database = m_store.database();
    draftsql::Transaction transaction(database);
    // Leaving without a commit ends the transaction with a rollback; the edit time stays and no
    // signal goes out.
    if (!fieldrows::removeWithID(database, draftID, fieldID))
        return;
    draftrows::touch(database, draftID, QDateTime::currentDateTimeUtc());
    transaction.commit();
    emit draftChanged(draftID);
}

// Carries the fields over to a new page list by page identity. With before [A, B, C] and after [C,
// A], a field on page 3 moves to page 1 and a field on page 2 is removed.
bool DraftRepository::replaceFields(const QUuid &draftID, const QList<DraftPage> &before,
                                    const QList<DraftPage> &after)
{
    // Where each surviving page went; a page appears once in a document.
    QHash<int, qsizetype> placeAfter;
    // Runs backwards because insert overwrites: should an identity repeat, its first position
    // wins.
    for (qsizetype i = after.size() - 1; i >= 0; --i)
        placeAfter.insert(after[i].identity, i);

    const QSqlDatabase database = m_store.database();
    draftsql::Transaction transaction(database);
    bool changed = false;
    QList<qint64> removed;
    for (fieldrows::StoredField &stored : fieldrows::ofDraft(database, draftID)) {
        const std::optional<PlacedField> placed = stored.field.placedField();
        // Fields without a readable placement, or on a page outside the old list, are left
        // untouched.
        if (!placed || placed->page < 1 || placed->page > before.size())
            continue;
        const auto found = placeAfter.constFind(before[placed->page - 1].identity);
        if (found == placeAfter.constEnd()) {
            removed.append(stored.rowID);
            continue;
        }
        PlacedField moved = *placed;
        moved.page = *found + 1;
        // The C++ remainder keeps the sign, so the turn is brought into 0 to 359: -90 gives 270
        // and 450 gives 90.
        moved.pageRotation = ((after[*found].rotation % 360) + 360) % 360;
        if (moved == *placed)
            continue;
        // A field that cannot be encoded keeps its old place; the draft still counts as changed.
        stored.field.setPlacedField(moved);
        fieldrows::update(database, stored.rowID, stored.field);
        changed = true;
    }
    fieldrows::remove(database, removed);
    if (!changed && removed.isEmpty())
        return false;
    draftrows::touch(database, draftID, QDateTime::currentDateTimeUtc());
    transaction.commit();
    emit draftChanged(draftID);
    return true;
}
