#include "drafts/DraftRows.h"

#include "drafts/DraftSql.h"

#include <QVariant>

namespace draftrows {

const QString kDraftColumns = QStringLiteral("id, server_id, external_id, name, status, local_file_name, "
                                             "source_path, created_at, updated_at, base_snapshot_data");

namespace {

QString uuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces);
}

// A null QString or QByteArray would be stored as NULL; a present value never is.
QVariant text(const QString &value)
{
    return value.isNull() ? QVariant(QString::fromLatin1("")) : QVariant(value);
}

QVariant text(const std::optional<QString> &value)
{
    return value ? text(*value) : QVariant();
}

QVariant bytes(const QByteArray &value)
{
    return value.isNull() ? QVariant(QByteArray("")) : QVariant(value);
}

QVariant bytes(const std::optional<QByteArray> &value)
{
    return value ? bytes(*value) : QVariant();
}

QVariant integer(const std::optional<qint64> &value)
{
    return value ? QVariant(qlonglong(*value)) : QVariant();
}

QVariant uuid(const std::optional<QUuid> &value)
{
    return value ? QVariant(uuidText(*value)) : QVariant();
}

QVariant instant(const QDateTime &value)
{
    return QVariant(qlonglong(value.toMSecsSinceEpoch()));
}

std::optional<QString> optionalText(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    return value.toString();
}

std::optional<qint64> optionalInteger(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    return value.toLongLong();
}

std::optional<QUuid> optionalUuid(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    return QUuid::fromString(value.toString());
}

QDateTime readTime(const QVariant &value)
{
    return QDateTime::fromMSecsSinceEpoch(value.toLongLong(), Qt::UTC);
}

QList<DraftParty> readParties(const QSqlDatabase &database, const QUuid &draftID)
{
    QSqlQuery query = draftsql::prepare(
        database, QStringLiteral("SELECT id, server_id, position, name, email, phone, role, signing_order, "
                                 "required_signature, delivery_method FROM draft_parties "
                                 "WHERE draft_id = :draft ORDER BY rowid"));
    query.bindValue(QStringLiteral(":draft"), uuidText(draftID));
    draftsql::run(query);
    QList<DraftParty> parties;
    while (query.next()) {
        DraftParty party;
        party.id = QUuid::fromString(query.value(0).toString());
        party.serverID = optionalText(query.value(1));
        party.position = query.value(2).toLongLong();
        party.name = query.value(3).toString();
        party.email = optionalText(query.value(4));
        party.phone = optionalText(query.value(5));
        party.role = query.value(6).toString();
        party.signingOrder = optionalInteger(query.value(7));
        party.requiredSignature = optionalText(query.value(8));
        party.deliveryMethod = optionalText(query.value(9));
        party.documentID = draftID;
        parties.append(party);
    }
    return parties;
}

QList<DraftPlacedField> readFields(const QSqlDatabase &database, const QUuid &draftID)
{
    QSqlQuery query = draftsql::prepare(database, QStringLiteral("SELECT id, block_id, page, party_id, wire "
                                                                 "FROM draft_fields WHERE draft_id = :draft "
                                                                 "ORDER BY row_id"));
    query.bindValue(QStringLiteral(":draft"), uuidText(draftID));
    draftsql::run(query);
    QList<DraftPlacedField> fields;
    while (query.next()) {
        DraftPlacedField field;
        field.id = query.value(0).toString();
        field.blockID = optionalText(query.value(1));
        field.page = query.value(2).toLongLong();
        field.partyID = optionalUuid(query.value(3));
        field.wire = query.value(4).toByteArray();
        field.documentID = draftID;
        fields.append(field);
    }
    return fields;
}

} // namespace

QList<DraftDocument> readDrafts(const QSqlDatabase &database, QSqlQuery &selected)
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
        if (!selected.value(9).isNull())
            draft.baseSnapshotData = selected.value(9).toByteArray();
        drafts.append(draft);
    }
    selected.finish();
    for (DraftDocument &draft : drafts) {
        draft.parties = readParties(database, draft.id);
        draft.fields = readFields(database, draft.id);
    }
    return drafts;
}

void writeDraft(const QSqlDatabase &database, const DraftDocument &draft)
{
    const QString draftID = uuidText(draft.id);

    QSqlQuery upsert = draftsql::prepare(
        database,
        QStringLiteral("INSERT INTO drafts (id, server_id, external_id, name, status, local_file_name, "
                       "source_path, created_at, updated_at, base_snapshot_data) "
                       "VALUES (:id, :server_id, :external_id, :name, :status, :local_file_name, "
                       ":source_path, :created_at, :updated_at, :base_snapshot_data) "
                       "ON CONFLICT (id) DO UPDATE SET server_id = excluded.server_id, "
                       "external_id = excluded.external_id, name = excluded.name, status = excluded.status, "
                       "local_file_name = excluded.local_file_name, source_path = excluded.source_path, "
                       "created_at = excluded.created_at, updated_at = excluded.updated_at, "
                       "base_snapshot_data = excluded.base_snapshot_data"));
    upsert.bindValue(QStringLiteral(":id"), draftID);
    upsert.bindValue(QStringLiteral(":server_id"), text(draft.serverID));
    upsert.bindValue(QStringLiteral(":external_id"), text(draft.externalID));
    upsert.bindValue(QStringLiteral(":name"), text(draft.name));
    upsert.bindValue(QStringLiteral(":status"), text(draft.status));
    upsert.bindValue(QStringLiteral(":local_file_name"), text(draft.localFileName));
    upsert.bindValue(QStringLiteral(":source_path"), text(draft.sourcePath));
    upsert.bindValue(QStringLiteral(":created_at"), instant(draft.createdAt));
    upsert.bindValue(QStringLiteral(":updated_at"), instant(draft.updatedAt));
    upsert.bindValue(QStringLiteral(":base_snapshot_data"), bytes(draft.baseSnapshotData));
    draftsql::run(upsert);

    QSqlQuery dropParties =
        draftsql::prepare(database, QStringLiteral("DELETE FROM draft_parties WHERE draft_id = :draft"));
    dropParties.bindValue(QStringLiteral(":draft"), draftID);
    draftsql::run(dropParties);

    QSqlQuery insertParty = draftsql::prepare(
        database,
        QStringLiteral(
            "INSERT INTO draft_parties (id, draft_id, server_id, position, name, email, phone, role, "
            "signing_order, required_signature, delivery_method) "
            "VALUES (:id, :draft, :server_id, :position, :name, :email, :phone, :role, "
            ":signing_order, :required_signature, :delivery_method) "
            "ON CONFLICT (id) DO UPDATE SET draft_id = excluded.draft_id, "
            "server_id = excluded.server_id, position = excluded.position, name = excluded.name, "
            "email = excluded.email, phone = excluded.phone, role = excluded.role, "
            "signing_order = excluded.signing_order, "
            "required_signature = excluded.required_signature, "
            "delivery_method = excluded.delivery_method"));
    for (const DraftParty &party : draft.parties) {
        insertParty.bindValue(QStringLiteral(":id"), uuidText(party.id));
        insertParty.bindValue(QStringLiteral(":draft"), draftID);
        insertParty.bindValue(QStringLiteral(":server_id"), text(party.serverID));
        insertParty.bindValue(QStringLiteral(":position"), qlonglong(party.position));
        insertParty.bindValue(QStringLiteral(":name"), text(party.name));
        insertParty.bindValue(QStringLiteral(":email"), text(party.email));
        insertParty.bindValue(QStringLiteral(":phone"), text(party.phone));
        insertParty.bindValue(QStringLiteral(":role"), text(party.role));
        insertParty.bindValue(QStringLiteral(":signing_order"), integer(party.signingOrder));
        insertParty.bindValue(QStringLiteral(":required_signature"), text(party.requiredSignature));
        insertParty.bindValue(QStringLiteral(":delivery_method"), text(party.deliveryMethod));
        draftsql::run(insertParty);
    }

    QSqlQuery dropFields =
        draftsql::prepare(database, QStringLiteral("DELETE FROM draft_fields WHERE draft_id = :draft"));
    dropFields.bindValue(QStringLiteral(":draft"), draftID);
    draftsql::run(dropFields);

    QSqlQuery insertField = draftsql::prepare(
        database, QStringLiteral("INSERT INTO draft_fields (id, draft_id, block_id, page, party_id, wire) "
                                 "VALUES (:id, :draft, :block_id, :page, :party_id, :wire)"));
    for (const DraftPlacedField &field : draft.fields) {
        insertField.bindValue(QStringLiteral(":id"), text(field.id));
        insertField.bindValue(QStringLiteral(":draft"), draftID);
        insertField.bindValue(QStringLiteral(":block_id"), text(field.blockID));
        insertField.bindValue(QStringLiteral(":page"), qlonglong(field.page));
        insertField.bindValue(QStringLiteral(":party_id"), uuid(field.partyID));
        insertField.bindValue(QStringLiteral(":wire"), bytes(field.wire));
        draftsql::run(insertField);
    }
}

} // namespace draftrows
