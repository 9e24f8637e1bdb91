/*
 * Moves parties between DraftParty values and the draft_parties table. The three readers share one
 * column list and one row reader, and the two writers share one set of bindings, so the columns of
 * a party are spelled out in few places that must agree. Unlike placed fields, parties are found,
 * updated and removed by their own id alone, without naming the draft.
 */
#include "drafts/PartyRows.h"

#include "drafts/DraftColumnValues.h"
#include "drafts/DraftSql.h"

using namespace draftcolumns;

namespace partyrows {

namespace {

// readParty reads by position in this list, from draft_id at 0 to delivery_method at 10. A new
// column also needs its place in readParty, bindValues and both the INSERT and UPDATE statements.
const QString kColumns = QStringLiteral("draft_id, id, server_id, position, name, email, phone, role, "
                                        "signing_order, required_signature, delivery_method");

DraftParty readParty(const QSqlQuery &query)
{
    DraftParty party;
    party.documentID = optionalUuid(query.value(0));
    // Text that is no UUID gives a null QUuid here rather than an error.
    party.id = QUuid::fromString(query.value(1).toString());
    party.serverID = optionalText(query.value(2));
    party.position = query.value(3).toLongLong();
    party.name = query.value(4).toString();
    party.email = optionalText(query.value(5));
    party.phone = optionalText(query.value(6));
    party.role = query.value(7).toString();
    party.signingOrder = optionalInteger(query.value(8));
    party.requiredSignature = optionalText(query.value(9));
    party.deliveryMethod = optionalText(query.value(10));
    return party;
}

// Shared by insert and update, so each name bound here must be a placeholder in both statements.
// The draft is left out because only insert writes it.
void bindValues(QSqlQuery &query, const DraftParty &party)
{
    query.bindValue(QStringLiteral(":id"), uuidText(party.id));
    query.bindValue(QStringLiteral(":server_id"), text(party.serverID));
    query.bindValue(QStringLiteral(":position"), qlonglong(party.position));
    query.bindValue(QStringLiteral(":name"), text(party.name));
    query.bindValue(QStringLiteral(":email"), text(party.email));
    query.bindValue(QStringLiteral(":phone"), text(party.phone));
    query.bindValue(QStringLiteral(":role"), text(party.role));
    query.bindValue(QStringLiteral(":signing_order"), integer(party.signingOrder));
    query.bindValue(QStringLiteral(":required_signature"), text(party.requiredSignature));
    query.bindValue(QStringLiteral(":delivery_method"), text(party.deliveryMethod));
}

} // namespace

QList<DraftParty> ofDraft(const QSqlDatabase &database, const QUuid &draftID)
{
    // Sorted by rowid and not by the position column: a party at position 2 that was stored before
    // the one at position 1 comes first. Callers that need position order must sort the list
    // themselves.
    QSqlQuery query = draftsql::prepare(
        database,
        QStringLiteral("SELECT %1 FROM draft_parties WHERE draft_id = :draft ORDER BY rowid").arg(kColumns));
    query.bindValue(QStringLiteral(":draft"), uuidText(draftID));
    draftsql::run(query);
    QList<DraftParty> parties;
    while (query.next())
        parties.append(readParty(query));
    return parties;
}

QHash<QUuid, QList<DraftParty>> all(const QSqlDatabase &database)
{
    // Leaving out rows without a draft keeps the dereference of documentID below valid.
    QSqlQuery query = draftsql::prepare(
        database, QStringLiteral("SELECT %1 FROM draft_parties WHERE draft_id IS NOT NULL ORDER BY rowid")
                      .arg(kColumns));
    query.setForwardOnly(true);
    draftsql::run(query);
    QHash<QUuid, QList<DraftParty>> parties;
    while (query.next()) {
        DraftParty party = readParty(query);
        // The draft's list is looked up, and its key copied into the hash, before append moves the
        // party's contents out. Drafts without parties get no entry.
        parties[*party.documentID].append(std::move(party));
    }
    return parties;
}

std::optional<DraftParty> byID(const QSqlDatabase &database, const QUuid &partyID)
{
    QSqlQuery query = draftsql::prepare(
        database, QStringLiteral("SELECT %1 FROM draft_parties WHERE id = :id").arg(kColumns));
    query.bindValue(QStringLiteral(":id"), uuidText(partyID));
    draftsql::run(query);
    // Only the first matching row is read; no match is an ordinary result and not an error.
    if (!query.next())
        return std::nullopt;
    return readParty(query);
}

void insert(const QSqlDatabase &database, const QUuid &draftID, const DraftParty &party)
{
    QSqlQuery query = draftsql::prepare(
        database,
        QStringLiteral(
            "INSERT INTO draft_parties (id, draft_id, server_id, position, name, email, phone, role, "
            "signing_order, required_signature, delivery_method) "
            "VALUES (:id, :draft, :server_id, :position, :name, :email, :phone, :role, "
            ":signing_order, :required_signature, :delivery_method)"));
    bindValues(query, party);
    // The owning draft comes from the argument; party.documentID is ignored, so a party value
    // copied from another draft is stored under this one.
    query.bindValue(QStringLiteral(":draft"), uuidText(draftID));
    draftsql::run(query);
}

// The :id that bindValues sets picks the row here instead of being written. An id that is not
// stored changes nothing and raises no error.
void update(const QSqlDatabase &database, const DraftParty &party)
{
    QSqlQuery query = draftsql::prepare(
        database, QStringLiteral("UPDATE draft_parties SET server_id = :server_id, position = :position, "
                                 "name = :name, email = :email, phone = :phone, role = :role, "
                                 "signing_order = :signing_order, required_signature = :required_signature, "
                                 "delivery_method = :delivery_method WHERE id = :id"));
    bindValues(query, party);
    draftsql::run(query);
}

void remove(const QSqlDatabase &database, const QUuid &partyID)
{
    // The statement names draft_parties alone; deleting the fields placed for the party is the
    // work of fieldrows::removeOfParty.
    QSqlQuery query = draftsql::prepare(database, QStringLiteral("DELETE FROM draft_parties WHERE id = :id"));
    query.bindValue(QStringLiteral(":id"), uuidText(partyID));
    draftsql::run(query);
}

} // namespace partyrows
