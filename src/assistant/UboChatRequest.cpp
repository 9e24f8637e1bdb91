/*
 * Builds the JSON body of a chat request, nested as payload within context within the request, and
 * encode turns the whole into bytes.
 */
#include "assistant/UboChatRequest.h"

#include "service/JSONBuilder.h"
#include "service/JSONCoding.h"

QJsonObject UboChatRequest::Context::Payload::toJSON() const
{
    // A workspace chat, with no documentId, gives a payload holding scope alone.
    return JSONBuilder()
        .set(QStringLiteral("scope"), scope)
        .set(QStringLiteral("documentId"), documentId)
        .json();
}

QJsonObject UboChatRequest::Context::toJSON() const
{
    return JSONBuilder()
        .set(QStringLiteral("payload"), payload)
        .set(QStringLiteral("workspaceId"), workspaceId)
        .set(QStringLiteral("workspaceSlug"), workspaceSlug)
        .json();
}

QJsonObject UboChatRequest::toJSON() const
{
    // The two ids sit at the top level beside context, not inside it.
    return JSONBuilder()
        .set(QStringLiteral("messages"), messages)
        .set(QStringLiteral("context"), context)
        .set(QStringLiteral("conversationId"), conversationId)
        .set(QStringLiteral("runId"), runId)
        .json();
}

QByteArray UboChatRequest::encode() const
{
    return ServiceJSON::encode(QJsonValue(toJSON()));
}
