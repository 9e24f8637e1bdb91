/*
 * Turns one data payload into a typed chunk in two stages. decode() settles the end marker, the
 * JSON and the string "type"; chunkOf() then picks the variant member by that type and fills it
 * from the object. A payload that cannot be used gives an empty optional, and a DecodingError is
 * caught here rather than passed on. The text of an error chunk takes one more turn through
 * errorMessage(), which may parse it as JSON in its own right.
 */
#include "assistant/UboChunk.h"

#include "service/JSONCoding.h"

#include <QCoreApplication>
#include <QJsonObject>

namespace {

// A member of another type reads like a missing one, so a number or null under the key gives
// nothing. An empty string is still a string and counts as present.
std::optional<QString> stringMember(const QJsonObject &object, const QString &key)
{
    const QJsonValue member = object.value(key);
    return member.isString() ? std::optional<QString>(member.toString()) : std::nullopt;
}

// Only the JSON value true counts: an absent key, null, 1 or the string "true" all read as false.
bool isTrue(const QJsonObject &object, const QString &key)
{
    const QJsonValue member = object.value(key);
    return member.isBool() && member.toBool();
}

// Any JSON value, null included; `whenMissing` when the key is absent.
std::optional<JSONValue> anyMember(const QJsonObject &object, const QString &key,
                                   std::optional<JSONValue> whenMissing)
{
    const auto found = object.constFind(key);
    // An explicit null is found and converted like any value; whenMissing stands in only for an
    // absent key.
    if (found == object.constEnd())
        return whenMissing;
    return JSONValue::fromJSON(found.value());
}

// The chunk of a parsed payload object; nothing when a required member is missing or not a string.
std::optional<UboChunk::Payload> chunkOf(const QString &type, const QJsonObject &o)
{
    using C = UboChunk;
    const auto s = [&o](const char *key) { return stringMember(o, QString::fromLatin1(key)); };
    const bool dynamic = isTrue(o, QStringLiteral("dynamic"));

    // "messageId" is optional, so a start without it is still a chunk with an empty messageID.
    if (type == QStringLiteral("start"))
        return C::Start{s("messageId")};
    if (type == QStringLiteral("text-start") || type == QStringLiteral("text-end")) {
        const auto id = s("id");
        if (!id)
            return std::nullopt;
        if (type == QStringLiteral("text-start"))
            return C::TextStart{*id};
        return C::TextEnd{*id};
    }
    if (type == QStringLiteral("text-delta")) {
        const auto id = s("id");
        const auto delta = s("delta");
        if (!id || !delta)
            return std::nullopt;
        return C::TextDelta{*id, *delta};
    }
    // The prefix test lets the call id be required once for the whole family. A "tool-" type that
    // no branch below knows still gives nothing, even with a call id.
    if (type.startsWith(QStringLiteral("tool-"))) {
        const auto callID = s("toolCallId");
        if (!callID)
            return std::nullopt;
        if (type == QStringLiteral("tool-input-start") || type == QStringLiteral("tool-input-available") ||
            type == QStringLiteral("tool-input-error")) {
            const auto toolName = s("toolName");
            if (!toolName)
                return std::nullopt;
            if (type == QStringLiteral("tool-input-start"))
                return C::ToolInputStart{*callID, *toolName, dynamic, s("title")};
            // anyMember() may be dereferenced because its last argument is a JSON null, not an
            // empty optional, so it returns a value even when "input" is absent. The error case
            // below passes nullopt and must keep the optional as it is.
            if (type == QStringLiteral("tool-input-available"))
                return C::ToolInputAvailable{*callID, *toolName,
                                             *anyMember(o, QStringLiteral("input"), JSONValue::null()),
                                             dynamic, s("title")};
            return C::ToolInputError{*callID, *toolName, anyMember(o, QStringLiteral("input"), std::nullopt),
                                     s("errorText").value_or(QString()), dynamic};
        }
        if (type == QStringLiteral("tool-input-delta")) {
            const auto delta = s("inputTextDelta");
            if (!delta)
                return std::nullopt;
            return C::ToolInputDelta{*callID, *delta};
        }
        if (type == QStringLiteral("tool-approval-request")) {
            const auto approvalID = s("approvalId");
            if (!approvalID)
                return std::nullopt;
            return C::ToolApprovalRequest{*approvalID, *callID};
        }
        // A missing "output" becomes JSON null, so the chunk still arrives and ends up equal to
        // one that sent null.
        if (type == QStringLiteral("tool-output-available"))
            return C::ToolOutputAvailable{*callID, *anyMember(o, QStringLiteral("output"), JSONValue::null()),
                                          isTrue(o, QStringLiteral("preliminary"))};
        if (type == QStringLiteral("tool-output-error"))
            return C::ToolOutputError{*callID, s("errorText").value_or(QString())};
        if (type == QStringLiteral("tool-output-denied"))
            return C::ToolOutputDenied{*callID};
        return std::nullopt;
    }
    if (type == QStringLiteral("start-step"))
        return C::StartStep{};
    if (type == QStringLiteral("finish-step"))
        return C::FinishStep{};
    if (type == QStringLiteral("finish"))
        return C::Finish{s("finishReason")};
    if (type == QStringLiteral("abort"))
        return C::Abort{};
    // Nothing is required here: an error chunk without a usable text still gets through, carrying
    // the generic failure text.
    if (type == QStringLiteral("error"))
        return C::Error{UboChunk::errorMessage(s("errorText"))};
    // The part keeps the full type, prefix included: "data-note" stays "data-note". Any name after
    // the prefix is accepted, and "id" may be absent.
    if (type.startsWith(QStringLiteral("data-"))) {
        UboDataPart part{type, s("id"), *anyMember(o, QStringLiteral("data"), JSONValue::null())};
        return C::Data{std::move(part), isTrue(o, QStringLiteral("transient"))};
    }
    return std::nullopt;
}

// Looked up once, in the language of the first error that needs it.
const QString &fallbackText()
{
    static const QString text = QCoreApplication::translate("UboChunk", "Något gick fel. Försök igen.");
    return text;
}

} // namespace

std::optional<UboChunk> UboChunk::decode(QByteArrayView payload)
{
    // This comes before the JSON parsing because the marker is not valid JSON and would otherwise
    // be dropped as unreadable. The match is exact, so a trailing space is enough to miss it.
    if (payload == QByteArrayView("[DONE]"))
        return UboChunk{Done{}};
    QJsonValue json;
    try {
        json = ServiceJSON::decode(payload.toByteArray());
    } catch (const DecodingError &) {
        return std::nullopt;
    }
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject object = json.toObject();
    const std::optional<QString> type = stringMember(object, QStringLiteral("type"));
    if (!type)
        return std::nullopt;
    std::optional<Payload> chunk = chunkOf(*type, object);
    if (!chunk)
        return std::nullopt;
    return UboChunk{std::move(*chunk)};
}

QString UboChunk::errorMessage(const std::optional<QString> &errorText)
{
    // The empty text must be caught before parsing: it is not JSON, so the handler below would
    // hand it back and the user would see a blank message.
    if (!errorText || errorText->isEmpty())
        return fallbackText();
    QJsonValue json;
    try {
        json = ServiceJSON::decode(errorText->toUtf8());
    } catch (const DecodingError &) {
        // Plain wording is shown unchanged, so "Busy" stays "Busy". An object such as
        // {"message":"Busy"} goes on and gives its member, while {"code":5} ends in the generic
        // text.
        return *errorText;
    }
    const QJsonObject object = json.toObject(); // empty for anything but an object
    if (const std::optional<QString> error = stringMember(object, QStringLiteral("error")))
        return *error;
    if (const std::optional<QString> message = stringMember(object, QStringLiteral("message")))
        return *message;
    return fallbackText();
}
