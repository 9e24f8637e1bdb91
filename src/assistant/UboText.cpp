/*
 * Converts a text piece to and from JSON under the same three keys, so text, state and metadata
 * survive a round trip.
 */
#include "assistant/UboText.h"

#include "service/JSONBuilder.h"
#include "service/JSONReader.h"
#include "service/WireHash.h"

UboText UboText::fromJSON(const QJsonValue &value, const QString &codingPath)
{
    const JSONReader r(value, codingPath);
    UboText text;
    text.text = r.string(QStringLiteral("text"));
    text.state = r.optionalString(QStringLiteral("state"));
    text.providerMetadata = r.optionalValue(QStringLiteral("providerMetadata"));
    return text;
}

QJsonObject UboText::toJSON() const
{
    return JSONBuilder()
        .set(QStringLiteral("text"), text)
        .set(QStringLiteral("state"), state)
        .set(QStringLiteral("providerMetadata"), providerMetadata)
        .json();
}

// Covers the members the defaulted operator== compares; a member added to the struct belongs here
// too.
size_t qHash(const UboText &v, size_t seed)
{
    return wireHash(seed, v.text, v.state, v.providerMetadata);
}
