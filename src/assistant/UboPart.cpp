/*
 * Maps one element of a message's "parts" to a typed part and back. The "type" word alone picks
 * the case, and a text or tool part whose own reader throws is kept whole as raw JSON instead of
 * failing the message. Writing and hashing switch on the same kinds, so a new kind needs a branch
 * in each.
 */
#include "assistant/UboPart.h"

#include "service/JSONCoding.h"
#include "service/WireHash.h"

#include <QJsonObject>

namespace {

const QString kType = QStringLiteral("type");

} // namespace

UboPart UboPart::fromJSON(const QJsonValue &value)
{
    // An element that is no object, or whose "type" is not a string, gets an empty type. That
    // matches no case below and ends as other.
    const QJsonValue typeMember = value.isObject() ? value.toObject().value(kType) : QJsonValue();
    const QString type = typeMember.isString() ? typeMember.toString() : QString();

    if (type == QStringLiteral("text")) {
        try {
            return text(UboText::fromJSON(value));
        } catch (const DecodingError &) {
            return other(JSONValue::fromJSON(value));
        }
    }
    if (type == QStringLiteral("step-start"))
        return stepStart();
    if (type == QStringLiteral("dynamic-tool") || type.startsWith(QStringLiteral("tool-"))) {
        try {
            return tool(UboToolCall::fromJSON(value));
        } catch (const DecodingError &) {
            return other(JSONValue::fromJSON(value));
        }
    }
    if (type.startsWith(QStringLiteral("data-"))) {
        const QJsonObject object = value.toObject();
        UboDataPart part;
        part.type = type;
        const QJsonValue id = object.value(QStringLiteral("id"));
        // An id of another kind, such as a number, is dropped and the item reads as having none.
        if (id.isString())
            part.id = id.toString();
        part.data = JSONValue::fromJSON(object.value(QStringLiteral("data"))); // missing reads as null
        return data(std::move(part));
    }
    return other(JSONValue::fromJSON(value));
}

QJsonValue UboPart::toJSON() const
{
    switch (kind()) {
    case Kind::text: {
        QJsonObject object = asText()->toJSON();
        // The type word is added here, on top of what UboText writes.
        object.insert(kType, QStringLiteral("text"));
        return object;
    }
    case Kind::tool:
        return asTool()->toJSON();
    case Kind::data: {
        const UboDataPart &part = *asData();
        QJsonObject object{{kType, part.type}, {QStringLiteral("data"), part.data.toJSON()}};
        if (part.id)
            object.insert(QStringLiteral("id"), *part.id);
        return object;
    }
    case Kind::other:
        return asOther()->toJSON();
    case Kind::stepStart:
        break;
    }
    // A step marker has no payload, so further keys it arrived with are not written back.
    return QJsonObject{{kType, QStringLiteral("step-start")}};
}

size_t qHash(const UboPart &v, size_t seed)
{
    // Mixing in the kind first separates parts of different kinds whose payloads hash alike. For a
    // step marker it is the whole hash.
    seed = wireHash(seed, static_cast<int>(v.kind()));
    switch (v.kind()) {
    case UboPart::Kind::text:
        return qHash(*v.asText(), seed);
    case UboPart::Kind::tool:
        return qHash(*v.asTool(), seed);
    case UboPart::Kind::data:
        return qHash(*v.asData(), seed);
    case UboPart::Kind::other:
        return qHash(*v.asOther(), seed);
    case UboPart::Kind::stepStart:
        break;
    }
    return seed;
}
