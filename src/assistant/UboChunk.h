// One chunk of the assistant's streamed reply, read from the JSON payload of one data line. Only the
// chunk types below are read, and of each only the members named in decode(); a payload that is not
// JSON, has no string "type", lacks a required member or names another type gives no chunk.
#pragma once

#include "assistant/UboDataPart.h"
#include "service/JSONValue.h"

#include <QByteArrayView>
#include <QString>

#include <optional>
#include <variant>

struct UboChunk {
    struct Start {
        std::optional<QString> messageID;
        bool operator==(const Start &) const = default;
    };
    struct TextStart {
        QString id;
        bool operator==(const TextStart &) const = default;
    };
    struct TextDelta {
        QString id;
        QString delta;
        bool operator==(const TextDelta &) const = default;
    };
    struct TextEnd {
        QString id;
        bool operator==(const TextEnd &) const = default;
    };
    struct ToolInputStart {
        QString toolCallID;
        QString toolName;
        bool dynamic = false;
        std::optional<QString> title;
        bool operator==(const ToolInputStart &) const = default;
    };
    struct ToolInputDelta {
        QString toolCallID;
        QString delta;
        bool operator==(const ToolInputDelta &) const = default;
    };
    struct ToolInputAvailable {
        QString toolCallID;
        QString toolName;
        JSONValue input;
        bool dynamic = false;
        std::optional<QString> title;
        bool operator==(const ToolInputAvailable &) const = default;
    };
    struct ToolInputError {
        QString toolCallID;
        QString toolName;
        std::optional<JSONValue> input;
        QString errorText;
        bool dynamic = false;
        bool operator==(const ToolInputError &) const = default;
    };
    struct ToolApprovalRequest {
        QString approvalID;
        QString toolCallID;
        bool operator==(const ToolApprovalRequest &) const = default;
    };
    struct ToolOutputAvailable {
        QString toolCallID;
        JSONValue output;
        bool preliminary = false;
        bool operator==(const ToolOutputAvailable &) const = default;
    };
    struct ToolOutputError {
        QString toolCallID;
        QString errorText;
        bool operator==(const ToolOutputError &) const = default;
    };
    struct ToolOutputDenied {
        QString toolCallID;
        bool operator==(const ToolOutputDenied &) const = default;
    };
    struct Data {
        UboDataPart part;
        bool transient = false;
        bool operator==(const Data &) const = default;
    };
    struct Finish {
        std::optional<QString> reason;
        bool operator==(const Finish &) const = default;
    };
    struct Error {
        QString message; // the text to show the user
        bool operator==(const Error &) const = default;
    };
    struct StartStep {
        bool operator==(const StartStep &) const = default;
    };
    struct FinishStep {
        bool operator==(const FinishStep &) const = default;
    };
    struct Abort {
        bool operator==(const Abort &) const = default;
    };
    struct Done {
        bool operator==(const Done &) const = default;
    };

    using Payload =
        std::variant<Start, TextStart, TextDelta, TextEnd, ToolInputStart, ToolInputDelta, ToolInputAvailable,
                     ToolInputError, ToolApprovalRequest, ToolOutputAvailable, ToolOutputError,
                     ToolOutputDenied, Data, Finish, Error, StartStep, FinishStep, Abort, Done>;

    Payload payload;

    template <typename T> const T *as() const { return std::get_if<T>(&payload); }

    // One data payload (UTF-8, "data:" and its space already removed). "[DONE]" exactly is Done.
    static std::optional<UboChunk> decode(QByteArrayView payload);

    // The text an error chunk shows: the "error" string of a JSON object in `errorText`, else its
    // "message" string; `errorText` itself when it is not JSON; the generic failure text when it is
    // absent, empty, or JSON of another shape.
    static QString errorMessage(const std::optional<QString> &errorText);

    bool operator==(const UboChunk &) const = default;
};
