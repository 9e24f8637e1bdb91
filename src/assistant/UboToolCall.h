// One tool call of an assistant message: which tool, its input and output, where it stands and the
// user's answer to its approval request. The builder and the chat move it through its states; this
// type only holds them. Read and written with the keys of its fields ("toolName" holds
// dynamicToolName); absent optionals are not written, so a null read comes back as no key.
#pragma once

#include "service/JSONValue.h"

#include <QJsonObject>
#include <QString>

#include <optional>

struct UboToolCall {
    enum class State {
        inputStreaming,
        inputAvailable,
        approvalRequested,
        approvalResponded,
        outputAvailable,
        outputError,
        outputDenied,
    };

    // The approval request of a call and the user's answer; `approved` is absent while it is open.
    struct Approval {
        QString id;
        std::optional<bool> approved;
        std::optional<QString> reason;

        static Approval fromJSON(const QJsonValue &value, const QString &codingPath = {});
        QJsonObject toJSON() const;
        bool operator==(const Approval &) const = default;
    };

    QString type; // "dynamic-tool", or "tool-" followed by the tool's name
    std::optional<QString> dynamicToolName;
    QString toolCallId;
    State state = State::inputStreaming;
    std::optional<JSONValue> input;
    std::optional<JSONValue> output;
    std::optional<JSONValue> rawInput;
    std::optional<QString> errorText;
    std::optional<Approval> approval;
    std::optional<QString> title;
    std::optional<bool> providerExecuted;
    std::optional<bool> preliminary;
    std::optional<JSONValue> callProviderMetadata;
    std::optional<JSONValue> resultProviderMetadata;

    // The state's word, e.g. "approval-requested"; and back, nothing for any other word.
    static QString stateWord(State state);
    static std::optional<State> stateFromWord(const QString &word);

    // Throws DecodingError for a missing "type", "toolCallId" or "state", a state word outside the
    // seven, an approval without "id", or a member of the wrong kind. Other members are dropped.
    static UboToolCall fromJSON(const QJsonValue &value, const QString &codingPath = {});
    QJsonObject toJSON() const;

    // The called tool: dynamicToolName for "dynamic-tool" (empty when absent), otherwise `type`
    // without its first five characters, whatever they are.
    QString toolName() const;
    // Refused: output-denied, or approval-responded with an approval whose answer is false.
    bool isDenied() const;

    bool operator==(const UboToolCall &) const = default;
};

size_t qHash(const UboToolCall::Approval &value, size_t seed = 0);
size_t qHash(const UboToolCall &value, size_t seed = 0);
