// One part of an assistant message: text, a tool call, a data item, a step marker, or any other
// JSON held whole. A part the application does not understand, and a text or tool part it cannot
// read, is kept as `other` and written back as it came, so nothing the service sent is lost when
// the conversation goes back to it. Reading a part never fails.
#pragma once

#include "assistant/UboDataPart.h"
#include "assistant/UboText.h"
#include "assistant/UboToolCall.h"

#include <QJsonValue>

#include <variant>

class UboPart {
public:
    enum class Kind { text, tool, data, other, stepStart };

    static UboPart text(UboText text) { return UboPart(std::in_place_type<UboText>, std::move(text)); }
    static UboPart tool(UboToolCall call)
    {
        return UboPart(std::in_place_type<UboToolCall>, std::move(call));
    }
    static UboPart data(UboDataPart data)
    {
        return UboPart(std::in_place_type<UboDataPart>, std::move(data));
    }
    static UboPart other(JSONValue json) { return UboPart(std::in_place_type<JSONValue>, std::move(json)); }
    static UboPart stepStart() { return UboPart(std::in_place_type<StepStart>); }

    Kind kind() const { return static_cast<Kind>(m_payload.index()); }
    // The payload of the part's own case; null for the other cases. Mutable forms change it in place.
    const UboText *asText() const { return std::get_if<UboText>(&m_payload); }
    UboText *asText() { return std::get_if<UboText>(&m_payload); }
    const UboToolCall *asTool() const { return std::get_if<UboToolCall>(&m_payload); }
    UboToolCall *asTool() { return std::get_if<UboToolCall>(&m_payload); }
    const UboDataPart *asData() const { return std::get_if<UboDataPart>(&m_payload); }
    const JSONValue *asOther() const { return std::get_if<JSONValue>(&m_payload); }

    // By the element's "type": "text", "step-start", "dynamic-tool" or "tool-…", "data-…", else other.
    static UboPart fromJSON(const QJsonValue &value);
    QJsonValue toJSON() const;

    bool operator==(const UboPart &) const = default;

private:
    struct StepStart {
        bool operator==(const StepStart &) const = default;
    };
    // In the order of Kind.
    using Payload = std::variant<UboText, UboToolCall, UboDataPart, JSONValue, StepStart>;

    template <typename T, typename... Args>
    explicit UboPart(std::in_place_type_t<T> type, Args &&...args)
        : m_payload(type, std::forward<Args>(args)...)
    {
    }

    Payload m_payload;
};

size_t qHash(const UboPart &value, size_t seed = 0);
