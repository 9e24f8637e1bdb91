/*
 * Maps drafts between memory and the drafts table, handing parties and fields to partyrows and
 * fieldrows. Reading goes from an executed SELECT through readDraftRows, which fills the draft's
 * own columns, to readDrafts, which adds the parties and fields. Writes bind their values to
 * prepared statements, and the single-row updates and the delete report through the affected row
 * count whether the draft existed. No transaction is opened here, so a caller that combines
 * several calls must hold one for them to succeed or fail together.
 */
#include "drafts/DraftRows.h"

#include "drafts/DraftColumnValues.h"
#include "drafts/DraftSql.h"
#include "drafts/FieldRows.h"
#include "drafts/PartyRows.h"

using namespace draftcolumns;

namespace draftrows {

// The order is a contract with readDraftRows, which reads by index from 0 (id) to 9
// (base_snapshot_data); a column added or moved here must be changed there too.
const QString kDraftColumns = QStringLiteral("id, server_id, external_id, name, status, local_file_name, "
                                             "source_path, created_at, updated_at, base_snapshot_data");

// Consumes the rows from the query's current position, so the query must have been run but not
// stepped. No rows give an empty list.
QList<DraftDocument> readDraftRows(QSqlQuery &selected)
{
    QList<DraftDocument> drafts;
    while (selected.next()) {
        DraftDocument draft;
        draft.id = QUuid::fromString(selected.value(0).toString());
        draft.serverID = optionalText(selected.value(1));
        draft.externalID = selected.value(2).toString();
        draft.name = selected.value(3).toString();
        draft.status = selected.value(4).toString();
        draft.localFileName = optionalText(selected.value(5));
        draft.sourcePath = optionalText(selected.value(6));
        draft.createdAt = readTime(selected.value(7));
        draft.updatedAt = readTime(selected.value(8));
        // A NULL leaves the member as constructed, which keeps "no snapshot" apart from a stored
        // but empty one.
        if (!selected.value(9).isNull())
            draft.baseSnapshotData = selected.value(9).toByteArray();
        drafts.append(draft);
    }
    // Releases the SELECT's cursor, so no read stays open on the connection while the caller goes
    // on to write.
    selected.finish();
    return drafts;
}

// The draft rows are read to the end first; then each draft costs one query for its parties and
// one for its fields.
QList<DraftDocument> readDrafts(const QSqlDatabase &database, QSqlQuery &selected)
{
    QList<DraftDocument> drafts = readDraftRows(selected);
    for (DraftDocument &draft : drafts) {
        draft.parties = partyrows::ofDraft(database, draft.id);
        for (fieldrows::StoredField &stored : fieldrows::ofDraft(database, draft.id))
            draft.fields.append(std::move(stored.field));
    }
    return drafts;
}

// Writes the draft row, then its children. A failure midway throws with the earlier rows already
// written, so the caller's transaction has to undo them.
void insertDraft(const QSqlDatabase &database, const DraftDocument &draft)
{
    QSqlQuery insert = draftsql::prepare(
        database,
        QStringLiteral("INSERT INTO drafts (id, server_id, external_id, name, status, local_file_name, "
                       "source_path, created_at, updated_at, base_snapshot_data) "
                       "VALUES (:id, :server_id, :external_id, :name, :status, :local_file_name, "
                       ":source_path, :created_at, :updated_at, :base_snapshot_data)"));
    insert.bindValue(QStringLiteral(":id"), uuidText(draft.id));
    insert.bindValue(QStringLiteral(":server_id"), text(draft.serverID));
    insert.bindValue(QStringLiteral(":external_id"), text(draft.externalID));
    insert.bindValue(QStringLiteral(":name"), text(draft.name));
    insert.bindValue(QStringLiteral(":status"), text(draft.status));
    insert.bindValue(QStringLiteral(":local_file_name"), text(draft.localFileName));
    insert.bindValue(QStringLiteral(":source_path"), text(draft.sourcePath));
    insert.bindValue(QStringLiteral(":created_at"), instant(draft.createdAt));
    insert.bindValue(QStringLiteral(":updated_at"), instant(draft.updatedAt));
    insert.bindValue(QStringLiteral(":base_snapshot_data"), bytes(draft.baseSnapshotData));
    draftsql::run(insert);

    // The draft's row must exist by now, because draft_id in both child tables is a foreign key
    // that is checked on insert.
    for (const DraftParty &party : draft.parties)
        partyrows::insert(database, draft.id, party);
    // Inserted in list order, since the row ids given out here are what keeps that order.
    for (const DraftPlacedField &field : draft.fields)
        fieldrows::insert(database, draft.id, field);
}

bool exists(const QSqlDatabase &database, const QUuid &draftID)
{
    QSqlQuery query = draftsql::prepare(database, QStringLiteral("SELECT 1 FROM drafts WHERE id = :id"));
    query.bindValue(QStringLiteral(":id"), uuidText(draftID));
    draftsql::run(query);
    return query.next();
}

// SQLite counts matched rows, not altered values, so setting the time a draft already has still
// returns true.
bool touch(const QSqlDatabase &database, const QUuid &draftID, const QDateTime &updatedAt)
{
    QSqlQuery query = draftsql::prepare(
        database, QStringLiteral("UPDATE drafts SET updated_at = :updated_at WHERE id = :id"));
    query.bindValue(QStringLiteral(":updated_at"), instant(updatedAt));
    query.bindValue(QStringLiteral(":id"), uuidText(draftID));
    draftsql::run(query);
    return query.numRowsAffected() > 0;
}

// Both columns change in one statement, so a draft cannot end up with the new service id and the
// old edit time.
bool setServerID(const QSqlDatabase &database, const QUuid &draftID, const QString &serverID,
                 const QDateTime &updatedAt)
{
    QSqlQuery query = draftsql::prepare(
        database, QStringLiteral("UPDATE drafts SET server_id = :server_id, updated_at = :updated_at "
                                 "WHERE id = :id"));
    query.bindValue(QStringLiteral(":server_id"), text(serverID));
    query.bindValue(QStringLiteral(":updated_at"), instant(updatedAt));
    query.bindValue(QStringLiteral(":id"), uuidText(draftID));
    draftsql::run(query);
    return query.numRowsAffected() > 0;
}

bool remove(const QSqlDatabase &database, const QUuid &draftID)
{
    // The store's foreign keys take the draft's parties and fields along.
    QSqlQuery query = draftsql::prepare(database, QStringLiteral("DELETE FROM drafts WHERE id = :id"));
    query.bindValue(QStringLiteral(":id"), uuidText(draftID));
    draftsql::run(query);
    // Rows deleted by a cascade are not part of this count; it is 1 for the draft itself or 0 when
    // there was none.
    return query.numRowsAffected() > 0;
}

// The edit time comes from the draft passed in, not from the clock. Parties and fields are not
// written; modifyDraft does that separately. A column added here must also be compared in its
// sameDraftColumns, or a change to it alone would go unsaved.
bool updateDraft(const QSqlDatabase &database, const DraftDocument &draft)
{
    QSqlQuery query = draftsql::prepare(
        database, QStringLiteral("UPDATE drafts SET server_id = :server_id, name = :name, status = :status, "
                                 "updated_at = :updated_at, base_snapshot_data = :base_snapshot_data "
                                 "WHERE id = :id"));
    query.bindValue(QStringLiteral(":server_id"), text(draft.serverID));
    query.bindValue(QStringLiteral(":name"), text(draft.name));
    query.bindValue(QStringLiteral(":status"), text(draft.status));
    query.bindValue(QStringLiteral(":updated_at"), instant(draft.updatedAt));
    query.bindValue(QStringLiteral(":base_snapshot_data"), bytes(draft.baseSnapshotData));
    query.bindValue(QStringLiteral(":id"), uuidText(draft.id));
    draftsql::run(query);
    return query.numRowsAffected() > 0;
}

} // namespace draftrows
