/*
 * Reads and writes one saved conversation as a JSON object and hashes it. The reader, the writer
 * and the hash each name the same five members, so a new field has to be added in all three.
 */
#include "assistant/UboConversation.h"

#include "service/JSONBuilder.h"
#include "service/JSONReader.h"
#include "service/WireHash.h"

UboConversation UboConversation::fromJSON(const QJsonValue &value, const QString &codingPath)
{
    const JSONReader r(value, codingPath);
    UboConversation c;
    c.id = r.identifier(QStringLiteral("id"));
    c.title = r.optionalString(QStringLiteral("title"));
    c.scope = r.string(QStringLiteral("scope"));
    c.documentId = r.optionalString(QStringLiteral("documentId"));
    // UboMessage::fromJSON throws on an unknown role, while an unreadable part is kept inside its
    // message.
    c.messages = r.list(QStringLiteral("messages"), &UboMessage::fromJSON);
    return c;
}

QJsonObject UboConversation::toJSON() const
{
    return JSONBuilder()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("title"), title)
        .set(QStringLiteral("scope"), scope)
        .set(QStringLiteral("documentId"), documentId)
        .set(QStringLiteral("messages"), messages)
        .json();
}

size_t qHash(const UboConversation &v, size_t seed)
{
    return wireHash(seed, v.id, v.title, v.scope, v.documentId, v.messages);
}
