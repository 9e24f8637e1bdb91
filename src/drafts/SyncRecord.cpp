/*
 * Stores and restores what the sync engine must remember about a draft between runs: a creation or
 * push under way, a conflict, a send and the mark for unsaved local changes. SyncRecord::fromJSON
 * hands each member to its own type's reader, down to the SyncOperation inside each planned write,
 * and the toJSON methods follow the same path back. Member names are spelled out in both
 * directions and must stay equal, or a stored value is not found again.
 */
#include "drafts/SyncRecord.h"

#include "drafts/RecordUuid.h"
#include "service/JSONBuilder.h"
#include "service/JSONReader.h"

#include <QJsonArray>

// The file key, upload target, party IDs and signers may be absent, so an intent can be stored
// before they are known; the other members are read as required.
SyncRecord::CreateIntent SyncRecord::CreateIntent::fromJSON(const QJsonValue &value,
                                                            const QString &codingPath)
{
    const JSONReader reader(value, codingPath);
    CreateIntent intent;
    intent.key = reader.string(QStringLiteral("key"));
    intent.externalIDKey = reader.string(QStringLiteral("externalIDKey"));
    intent.name = reader.string(QStringLiteral("name"));
    intent.fileKey = reader.optionalString(QStringLiteral("fileKey"));
    intent.upload = reader.optionalMember(QStringLiteral("upload"), &UploadTarget::fromJSON);
    intent.startedAt = reader.date(QStringLiteral("startedAt"));
    intent.partyIDs = reader.optionalList(QStringLiteral("partyIDs"), &recorduuid::fromJSON);
    intent.signers = reader.optionalList(QStringLiteral("signers"), &SignerInput::fromJSON);
    return intent;
}

QJsonObject SyncRecord::CreateIntent::toJSON() const
{
    JSONBuilder builder;
    builder.set(QStringLiteral("key"), key)
        .set(QStringLiteral("externalIDKey"), externalIDKey)
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("fileKey"), fileKey)
        .set(QStringLiteral("upload"), upload)
        .set(QStringLiteral("startedAt"), startedAt)
        .set(QStringLiteral("signers"), signers);
    // An unset list is left out while an empty one is written as [], which keeps the two apart in
    // the file. The IDs go through recorduuid::toJSON to match the reader used above.
    if (partyIDs) {
        QJsonArray ids;
        for (const QUuid &id : *partyIDs)
            ids.append(recorduuid::toJSON(id));
        builder.set(QStringLiteral("partyIDs"), QJsonValue(ids));
    }
    return builder.json();
}

// The key is stored beside its operation so that a write repeated after a restart carries the same
// key as the first attempt. The values fill the struct by position, so their order must follow its
// members.
SyncRecord::PlannedWrite SyncRecord::PlannedWrite::fromJSON(const QJsonValue &value,
                                                            const QString &codingPath)
{
    const JSONReader reader(value, codingPath);
    return PlannedWrite{reader.member(QStringLiteral("operation"), &SyncOperation::fromJSON),
                        reader.string(QStringLiteral("idempotencyKey")),
                        reader.boolean(QStringLiteral("done"))};
}

QJsonObject SyncRecord::PlannedWrite::toJSON() const
{
    return JSONBuilder()
        .set(QStringLiteral("operation"), operation)
        .set(QStringLiteral("idempotencyKey"), idempotencyKey)
        .set(QStringLiteral("done"), done)
        .json();
}

// The array keeps the writes in order, which matters: a PlaceFields can be resolved only after the
// AddSigner for its party has stored the service's ID.
SyncRecord::Push SyncRecord::Push::fromJSON(const QJsonValue &value, const QString &codingPath)
{
    const JSONReader reader(value, codingPath);
    return Push{reader.list(QStringLiteral("writes"), &PlannedWrite::fromJSON),
                reader.date(QStringLiteral("createdAt"))};
}

QJsonObject SyncRecord::Push::toJSON() const
{
    return JSONBuilder()
        .set(QStringLiteral("writes"), writes)
        .set(QStringLiteral("createdAt"), createdAt)
        .json();
}

SyncRecord::SendIntent SyncRecord::SendIntent::fromJSON(const QJsonValue &value, const QString &codingPath)
{
    const JSONReader reader(value, codingPath);
    return SendIntent{reader.string(QStringLiteral("key")), reader.optionalString(QStringLiteral("message")),
                      reader.optionalBoolean(QStringLiteral("refused")).value_or(false)};
}

QJsonObject SyncRecord::SendIntent::toJSON() const
{
    JSONBuilder builder;
    builder.set(QStringLiteral("key"), key).set(QStringLiteral("message"), message);
    // Left out while false: a record written before the member existed reads the same.
    if (refused)
        builder.set(QStringLiteral("refused"), true);
    return builder.json();
}

// Every member may be absent, so an empty object reads as a record with nothing under way, and
// derivedStatus then judges by the draft alone.
SyncRecord SyncRecord::fromJSON(const QJsonValue &value, const QString &codingPath)
{
    const JSONReader reader(value, codingPath);
    SyncRecord record;
    record.create = reader.optionalMember(QStringLiteral("create"), &CreateIntent::fromJSON);
    record.push = reader.optionalMember(QStringLiteral("push"), &Push::fromJSON);
    record.conflict = reader.optionalMember(QStringLiteral("conflict"), &DraftSnapshot::fromJSON);
    record.send = reader.optionalMember(QStringLiteral("send"), &SendIntent::fromJSON);
    record.keptLocal = reader.optionalBoolean(QStringLiteral("keptLocal")).value_or(false);
    return record;
}

QJsonObject SyncRecord::toJSON() const
{
    JSONBuilder builder;
    builder.set(QStringLiteral("create"), create)
        .set(QStringLiteral("push"), push)
        .set(QStringLiteral("conflict"), conflict)
        .set(QStringLiteral("send"), send);
    // Written only when true; fromJSON reads the missing member as false, so both values survive
    // the round trip.
    if (keptLocal)
        builder.set(QStringLiteral("keptLocal"), true);
    return builder.json();
}
