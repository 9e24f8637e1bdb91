/*
 * Moves placed fields between DraftPlacedField values and the draft_fields table. The two list
 * readers share one column list and one row reader, while the writers bind named placeholders, so
 * only reading depends on column order. Each statement is prepared, given its values and then run,
 * in that order. Where one exact row is meant, it is addressed by row id; removeWhere builds on
 * this by reading the draft first and deleting the chosen rows afterwards.
 */
#include "drafts/FieldRows.h"

#include "drafts/DraftColumnValues.h"
#include "drafts/DraftSql.h"

using namespace draftcolumns;

namespace fieldrows {

namespace {

// The order is a contract with readField, which reads by index: row_id is 0, draft_id 1 and wire
// 6. A column put in the middle shifts each index after it.
const QString kColumns = QStringLiteral("row_id, draft_id, id, block_id, page, party_id, wire");

// The query must already stand on a row, that is, next() has just returned true.
StoredField readField(const QSqlQuery &query)
{
    StoredField stored;
    stored.rowID = query.value(0).toLongLong();
    DraftPlacedField &field = stored.field;
    field.documentID = optionalUuid(query.value(1));
    field.id = query.value(2).toString();
    field.blockID = optionalText(query.value(3));
    field.page = query.value(4).toLongLong();
    field.partyID = optionalUuid(query.value(5));
    field.wire = query.value(6).toByteArray();
    return stored;
}

} // namespace

QList<StoredField> ofDraft(const QSqlDatabase &database, const QUuid &draftID)
{
    QSqlQuery query = draftsql::prepare(
        database,
        QStringLiteral("SELECT %1 FROM draft_fields WHERE draft_id = :draft ORDER BY row_id").arg(kColumns));
    query.bindValue(QStringLiteral(":draft"), uuidText(draftID));
    // Has to be set before the query executes; the rows are read once from first to last, so Qt
    // need not keep the ones already passed.
    query.setForwardOnly(true);
    draftsql::run(query);
    QList<StoredField> fields;
    while (query.next())
        fields.append(readField(query));
    return fields;
}

QHash<QUuid, QList<DraftPlacedField>> all(const QSqlDatabase &database)
{
    // The NULL filter is what lets the loop below dereference documentID: a row without a draft
    // would leave that optional empty.
    QSqlQuery query = draftsql::prepare(
        database, QStringLiteral("SELECT %1 FROM draft_fields WHERE draft_id IS NOT NULL ORDER BY row_id")
                      .arg(kColumns));
    query.setForwardOnly(true);
    draftsql::run(query);
    QHash<QUuid, QList<DraftPlacedField>> fields;
    // Rows of different drafts may alternate, yet each list keeps row order: rows 1 (draft A), 2
    // (draft B) and 3 (draft A) give A the rows 1 and 3, and B the row 2. A draft without fields
    // gets no entry at all.
    while (query.next()) {
        StoredField stored = readField(query);
        fields[*stored.field.documentID].append(std::move(stored.field));
    }
    return fields;
}

// The row belongs to draftID; the field's own documentID is not looked at. row_id is left out of
// the column list, so the database assigns it and the query hands it back after the run.
qint64 insert(const QSqlDatabase &database, const QUuid &draftID, const DraftPlacedField &field)
{
    QSqlQuery query = draftsql::prepare(
        database, QStringLiteral("INSERT INTO draft_fields (id, draft_id, block_id, page, party_id, wire) "
                                 "VALUES (:id, :draft, :block_id, :page, :party_id, :wire)"));
    query.bindValue(QStringLiteral(":id"), text(field.id));
    query.bindValue(QStringLiteral(":draft"), uuidText(draftID));
    query.bindValue(QStringLiteral(":block_id"), text(field.blockID));
    query.bindValue(QStringLiteral(":page"), qlonglong(field.page));
    query.bindValue(QStringLiteral(":party_id"), uuid(field.partyID));
    query.bindValue(QStringLiteral(":wire"), bytes(field.wire));
    draftsql::run(query);
    return query.lastInsertId().toLongLong();
}

// A row id that matches nothing changes nothing and is not reported, since the number of affected
// rows is not checked.
void update(const QSqlDatabase &database, qint64 rowID, const DraftPlacedField &field)
{
    QSqlQuery query =
        draftsql::prepare(database, QStringLiteral("UPDATE draft_fields SET block_id = :block_id, "
                                                   "page = :page, party_id = :party_id, "
                                                   "wire = :wire WHERE row_id = :row"));
    query.bindValue(QStringLiteral(":block_id"), text(field.blockID));
    query.bindValue(QStringLiteral(":page"), qlonglong(field.page));
    query.bindValue(QStringLiteral(":party_id"), uuid(field.partyID));
    query.bindValue(QStringLiteral(":wire"), bytes(field.wire));
    query.bindValue(QStringLiteral(":row"), qlonglong(rowID));
    draftsql::run(query);
}

void remove(const QSqlDatabase &database, const QList<qint64> &rowIDs)
{
    // Prepared once and run again for each id with a new value bound. With an empty list nothing
    // is deleted. If a run throws midway, the earlier deletions are already made, and undoing them
    // is up to the caller's transaction.
    QSqlQuery query =
        draftsql::prepare(database, QStringLiteral("DELETE FROM draft_fields WHERE row_id = :row"));
    for (const qint64 rowID : rowIDs) {
        query.bindValue(QStringLiteral(":row"), qlonglong(rowID));
        draftsql::run(query);
    }
}

std::optional<qint64> firstWithID(const QSqlDatabase &database, const QUuid &draftID, const QString &fieldID)
{
    // The ordering makes the choice definite among fields that share an id: with rows 4 and 9 both
    // matching, the answer is 4.
    QSqlQuery query =
        draftsql::prepare(database, QStringLiteral("SELECT row_id FROM draft_fields WHERE draft_id = "
                                                   ":draft AND id = :id ORDER BY row_id LIMIT 1"));
    query.bindValue(QStringLiteral(":draft"), uuidText(draftID));
    query.bindValue(QStringLiteral(":id"), text(fieldID));
    draftsql::run(query);
    if (!query.next())
        return std::nullopt;
    return query.value(0).toLongLong();
}

bool removeWithID(const QSqlDatabase &database, const QUuid &draftID, const QString &fieldID)
{
    QSqlQuery query = draftsql::prepare(
        database, QStringLiteral("DELETE FROM draft_fields WHERE draft_id = :draft AND id = :id"));
    query.bindValue(QStringLiteral(":draft"), uuidText(draftID));
    query.bindValue(QStringLiteral(":id"), text(fieldID));
    draftsql::run(query);
    // Qt answers -1 when the count cannot be determined, so the comparison with zero reads that as
    // nothing removed.
    return query.numRowsAffected() > 0;
}

void removeOfParty(const QSqlDatabase &database, const QUuid &draftID, const QUuid &partyID)
{
    // Fields without a party stay, because a NULL party_id never equals the bound value in SQL.
    QSqlQuery query = draftsql::prepare(
        database, QStringLiteral("DELETE FROM draft_fields WHERE draft_id = :draft AND party_id = :party"));
    query.bindValue(QStringLiteral(":draft"), uuidText(draftID));
    query.bindValue(QStringLiteral(":party"), uuidText(partyID));
    draftsql::run(query);
}

// The test sees each field of the draft once, and deleting starts only after the last one, so a
// test that throws leaves the rows untouched. Deleting by row id keeps fields with the same id
// apart: one can go while its twin stays.
bool removeWhere(const QSqlDatabase &database, const QUuid &draftID,
                 const std::function<bool(const DraftPlacedField &)> &test)
{
    QList<qint64> doomed;
    for (const StoredField &stored : ofDraft(database, draftID)) {
        if (test(stored.field))
            doomed.append(stored.rowID);
    }
    remove(database, doomed);
    return !doomed.isEmpty();
}

} // namespace fieldrows
