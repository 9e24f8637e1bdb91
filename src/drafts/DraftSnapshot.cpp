/*
 * Converts a snapshot to and from JSON under five keys. Both directions must use the same key
 * names, or a snapshot written by toJSON could not be read back by fromJSON.
 */
#include "drafts/DraftSnapshot.h"

#include "service/JSONBuilder.h"
#include "service/JSONReader.h"

DraftSnapshot DraftSnapshot::fromJSON(const QJsonValue &value, const QString &codingPath)
{
    // The coding path is handed to the reader together with the value.
    const JSONReader reader(value, codingPath);
    DraftSnapshot snapshot;
    snapshot.name = reader.string(QStringLiteral("name"));
    snapshot.status = reader.member(QStringLiteral("status"), &DocumentStatus::fromJSON);
    snapshot.signers = reader.list(QStringLiteral("signers"), &DocumentSigner::fromJSON);
    snapshot.blocks = reader.list(QStringLiteral("blocks"), &PdfBlock::fromJSON);
    snapshot.pulledAt = reader.date(QStringLiteral("pulledAt"));
    return snapshot;
}

QJsonObject DraftSnapshot::toJSON() const
{
    return JSONBuilder()
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("status"), status)
        .set(QStringLiteral("signers"), signers)
        .set(QStringLiteral("blocks"), blocks)
        .set(QStringLiteral("pulledAt"), pulledAt)
        .json();
}
