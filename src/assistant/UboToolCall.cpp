/*
 * Converts an assistant's tool call, with its nested approval, between JSON and a value, and
 * answers two questions about it: which tool it names and whether it was denied. Reading and
 * writing share one table of state words, so a state is written with the same word it is read
 * from. A word outside that table stops the reading with a DecodingError, while the answers are
 * worked out from the stored fields on each call.
 */
#include "assistant/UboToolCall.h"

#include "service/JSONBuilder.h"
#include "service/JSONReader.h"
#include "service/WireHash.h"

#include <array>
#include <utility>

namespace {

using State = UboToolCall::State;

// The one place where states and their words are paired, built on first use and searched in both
// directions. A new state needs a row here and a larger array size, or it can be neither read nor
// written.
const std::array<std::pair<State, const char *>, 7> &stateWords()
{
    static const std::array<std::pair<State, const char *>, 7> words = {{
        {State::inputStreaming, "input-streaming"},
        {State::inputAvailable, "input-available"},
        {State::approvalRequested, "approval-requested"},
        {State::approvalResponded, "approval-responded"},
        {State::outputAvailable, "output-available"},
        {State::outputError, "output-error"},
        {State::outputDenied, "output-denied"},
    }};
    return words;
}

// Has the signature JSONReader::member is given for "state"; the path goes into the error so that
// it points at the offending member.
State readState(const QJsonValue &value, const QString &path)
{
    const QString word = JSONReader::asString(value, path);
    if (const std::optional<State> state = UboToolCall::stateFromWord(word))
        return *state;
    throw DecodingError(DecodingError::Kind::DataCorrupted, path,
                        QStringLiteral("Cannot initialize State from invalid String value ") + word);
}

} // namespace

// A state without a row in the table yields a null string, which toJSON would pass on as the
// state's word.
QString UboToolCall::stateWord(State state)
{
    for (const auto &[known, word] : stateWords()) {
        if (known == state)
            return QString::fromLatin1(word);
    }
    return {};
}

// The match is exact and case-sensitive: "output-error" gives outputError, "Output-Error" gives
// nullopt. The caller decides whether that is an error, as readState does.
std::optional<UboToolCall::State> UboToolCall::stateFromWord(const QString &word)
{
    for (const auto &[state, known] : stateWords()) {
        if (word == QLatin1String(known))
            return state;
    }
    return std::nullopt;
}

UboToolCall::Approval UboToolCall::Approval::fromJSON(const QJsonValue &value, const QString &codingPath)
{
    const JSONReader r(value, codingPath);
    Approval approval;
    approval.id = r.string(QStringLiteral("id"));
    // Stays optional so that an absent answer remains distinct from false; isDenied depends on the
    // difference.
    approval.approved = r.optionalBoolean(QStringLiteral("approved"));
    approval.reason = r.optionalString(QStringLiteral("reason"));
    return approval;
}

QJsonObject UboToolCall::Approval::toJSON() const
{
    return JSONBuilder()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("approved"), approved)
        .set(QStringLiteral("reason"), reason)
        .json();
}

UboToolCall UboToolCall::fromJSON(const QJsonValue &value, const QString &codingPath)
{
    const JSONReader r(value, codingPath);
    UboToolCall call;
    call.type = r.string(QStringLiteral("type"));
    call.dynamicToolName = r.optionalString(QStringLiteral("toolName"));
    call.toolCallId = r.string(QStringLiteral("toolCallId"));
    call.state = r.member(QStringLiteral("state"), &readState);
    call.input = r.optionalValue(QStringLiteral("input"));
    call.output = r.optionalValue(QStringLiteral("output"));
    call.rawInput = r.optionalValue(QStringLiteral("rawInput"));
    call.errorText = r.optionalString(QStringLiteral("errorText"));
    call.approval = r.optionalMember(QStringLiteral("approval"), &Approval::fromJSON);
    call.title = r.optionalString(QStringLiteral("title"));
    call.providerExecuted = r.optionalBoolean(QStringLiteral("providerExecuted"));
    call.preliminary = r.optionalBoolean(QStringLiteral("preliminary"));
    call.callProviderMetadata = r.optionalValue(QStringLiteral("callProviderMetadata"));
    call.resultProviderMetadata = r.optionalValue(QStringLiteral("resultProviderMetadata"));
    return call;
}

// "toolName" is written from the stored dynamicToolName, not from toolName(), so a name derived
// from the type does not turn into a member of its own.
QJsonObject UboToolCall::toJSON() const
{
    return JSONBuilder()
        .set(QStringLiteral("type"), type)
        .set(QStringLiteral("toolName"), dynamicToolName)
        .set(QStringLiteral("toolCallId"), toolCallId)
        .set(QStringLiteral("state"), stateWord(state))
        .set(QStringLiteral("input"), input)
        .set(QStringLiteral("output"), output)
        .set(QStringLiteral("rawInput"), rawInput)
        .set(QStringLiteral("errorText"), errorText)
        .set(QStringLiteral("approval"), approval)
        .set(QStringLiteral("title"), title)
        .set(QStringLiteral("providerExecuted"), providerExecuted)
        .set(QStringLiteral("preliminary"), preliminary)
        .set(QStringLiteral("callProviderMetadata"), callProviderMetadata)
        .set(QStringLiteral("resultProviderMetadata"), resultProviderMetadata)
        .json();
}

QString UboToolCall::toolName() const
{
    // Only this exact type takes its name from the separate member; without that member the name
    // is empty.
    if (type == QStringLiteral("dynamic-tool"))
        return dynamicToolName.value_or(QString());
    // Otherwise the name is the type without its first five characters: "tool-search" gives
    // "search", and a type of five characters or fewer gives an empty name.
    return type.mid(5);
}

bool UboToolCall::isDenied() const
{
    if (state == State::outputDenied)
        return true;
    // A refusal already counts once the approval is answered, before the state reaches
    // outputDenied. Comparing the optional with false is deliberate: an absent answer is not equal
    // to false, so it does not count as denied, whereas !approval->approved.value_or(false) would
    // count it.
    return state == State::approvalResponded && approval && approval->approved == false;
}

size_t qHash(const UboToolCall::Approval &v, size_t seed)
{
    return wireHash(seed, v.id, v.approved, v.reason);
}

// The state enters as its integer value, and the approval as a whole.
size_t qHash(const UboToolCall &v, size_t seed)
{
    return wireHash(seed, v.type, v.dynamicToolName, v.toolCallId, static_cast<int>(v.state), v.input,
                    v.output, v.rawInput, v.errorText, v.approval, v.title, v.providerExecuted, v.preliminary,
                    v.callProviderMetadata, v.resultProviderMetadata);
}
