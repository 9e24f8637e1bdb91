/*
 * Reads and writes one entry of the saved chats as a JSON object and hashes it. Values pass
 * straight between the struct and JSONReader or JSONBuilder, and the three functions must keep
 * naming the same members.
 */
#include "assistant/UboConversationSummary.h"

#include "service/JSONBuilder.h"
#include "service/JSONReader.h"
#include "service/WireHash.h"

UboConversationSummary UboConversationSummary::fromJSON(const QJsonValue &value, const QString &codingPath)
{
    const JSONReader r(value, codingPath);
    UboConversationSummary s;
    s.id = r.identifier(QStringLiteral("id"));
    s.title = r.optionalString(QStringLiteral("title"));
    s.scope = r.string(QStringLiteral("scope"));
    s.documentId = r.optionalString(QStringLiteral("documentId"));
    s.templateId = r.optionalString(QStringLiteral("templateId"));
    s.contextLabel = r.optionalString(QStringLiteral("contextLabel"));
    s.lastMessageAt = r.date(QStringLiteral("lastMessageAt"));
    return s;
}

QJsonObject UboConversationSummary::toJSON() const
{
    return JSONBuilder()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("title"), title)
        .set(QStringLiteral("scope"), scope)
        .set(QStringLiteral("documentId"), documentId)
        .set(QStringLiteral("templateId"), templateId)
        .set(QStringLiteral("contextLabel"), contextLabel)
        .set(QStringLiteral("lastMessageAt"), lastMessageAt)
        .json();
}

size_t qHash(const UboConversationSummary &v, size_t seed)
{
    // Takes in the same seven members the defaulted operator== compares. A value hashed but not
    // compared would let two equal summaries get different hashes and miss each other in a hash
    // table.
    return wireHash(seed, v.id, v.title, v.scope, v.documentId, v.templateId, v.contextLabel,
                    v.lastMessageAt);
}
