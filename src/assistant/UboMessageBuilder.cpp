/*
 * Applies one streamed chunk at a time to a message by visiting the chunk's payload with one
 * lambda for each kind that matters. Text chunks find their part through an index remembered when
 * the text started, while tool chunks search the message for the call id. Each branch reports
 * whether the message really changed, so a caller can skip work after a repeated or ignored chunk.
 * Start chunks for texts and tool inputs must come before their deltas, since they create the map
 * entries the deltas need.
 */
#include "assistant/UboMessageBuilder.h"

namespace {

// Inherits the call operators of all the lambdas it is given, which makes them one overloaded
// visitor for std::visit. The guide below lets the compiler work out the lambda types from the
// braces.
template <class... F> struct Overloaded : F... {
    using F::operator()...;
};
template <class... F> Overloaded(F...) -> Overloaded<F...>;

using C = UboChunk;
using State = UboToolCall::State;

// The last tool part of the call, searching from the end: of two parts with one call id the later
// one is changed.
UboToolCall *toolPart(UboMessage &message, const QString &toolCallID)
{
    // Searches through a const view because mutable access to a shared QList detaches, that is,
    // copies it. Only the matching part is then fetched for writing.
    for (qsizetype i = message.parts.size() - 1; i >= 0; --i) {
        const UboToolCall *call = std::as_const(message.parts).at(i).asTool();
        if (call && call->toolCallId == toolCallID)
            return message.parts[i].asTool();
    }
    return nullptr;
}

// Sets what identifies the call before running fill, so the callers' lambdas add only state, input
// and the like. It does not look for an existing part; callers check that first to avoid a second
// part for one call.
template <typename Fill>
void appendTool(UboMessage &message, const QString &toolCallID, const QString &toolName, bool dynamic,
                Fill fill)
{
    UboToolCall call;
    // A static tool carries its name in the type, "findPage" becoming "tool-findPage". A dynamic
    // one has a fixed type and needs dynamicToolName to tell which tool it is.
    call.type = dynamic ? QStringLiteral("dynamic-tool") : QStringLiteral("tool-") + toolName;
    if (dynamic)
        call.dynamicToolName = toolName;
    call.toolCallId = toolCallID;
    fill(call);
    message.parts.append(UboPart::tool(std::move(call)));
}

// Changes the call's part when there is one; true when that changed it.
template <typename Change> bool changeTool(UboMessage &message, const QString &toolCallID, Change change)
{
    UboToolCall *call = toolPart(message, toolCallID);
    if (!call)
        return false;
    // The copy is what makes a repeated chunk report false: the change is applied anyway and the
    // result compared with the earlier value.
    const UboToolCall before = *call;
    change(*call);
    return *call != before;
}

} // namespace

bool UboMessageBuilder::apply(UboMessage &message, const UboChunk &chunk)
{
    // The text part of an open text id, if that index still holds a text part.
    const auto activeText = [this, &message](const QString &id) -> UboText * {
        // A stored index stays right because parts are never removed or moved. The size test
        // covers a message shorter than the one the index was taken from.
        const auto found = m_activeText.constFind(id);
        if (found == m_activeText.constEnd() || found.value() >= message.parts.size())
            return nullptr;
        return message.parts[found.value()].asText();
    };

    // A lambda for an exact chunk type is preferred to the generic one at the end. A chunk type
    // added without its own lambda therefore still compiles and changes nothing.
    return std::visit(
        Overloaded{
            [&](const C::Start &c) {
                if (!c.messageID || *c.messageID == message.id)
                    return false;
                message.id = *c.messageID;
                return true;
            },
            [&](const C::TextStart &c) {
                // The index is taken before the append: with three parts present the new text gets
                // index 3. Starting an id again points it at the newer part, and the older one
                // gets no more deltas.
                m_activeText.insert(c.id, message.parts.size());
                message.parts.append(UboPart::text(UboText{QString(), QStringLiteral("streaming"), {}}));
                return true;
            },
            [&](const C::TextDelta &c) {
                UboText *text = c.delta.isEmpty() ? nullptr : activeText(c.id);
                if (!text)
                    return false;
                text->text += c.delta;
                return true;
            },
            [&](const C::TextEnd &c) {
                UboText *text = activeText(c.id);
                // Closes the id even when no part was found, so later deltas for it are ignored.
                // The pointer above stays valid, as it points into the message and not into this
                // map.
                m_activeText.remove(c.id);
                if (!text || text->state == QStringLiteral("done"))
                    return false;
                text->state = QStringLiteral("done");
                return true;
            },
            [&](const C::ToolInputStart &c) {
                // A repeated start begins the input afresh, so text from the earlier attempt does
                // not end up in front of the new one.
                m_partialInput.insert(c.toolCallID, QString());
                if (toolPart(message, c.toolCallID)) {
                    return changeTool(message, c.toolCallID, [&c](UboToolCall &call) {
                        call.state = State::inputStreaming;
                        if (c.title)
                            call.title = c.title;
                    });
                }
                appendTool(message, c.toolCallID, c.toolName, c.dynamic, [&c](UboToolCall &call) {
                    call.state = State::inputStreaming;
                    call.title = c.title;
                });
                return true;
            },
            [&](const C::ToolInputDelta &c) {
                const auto partial = m_partialInput.find(c.toolCallID);
                if (partial == m_partialInput.end())
                    return false;
                partial.value() += c.delta;
                UboToolCall *call = toolPart(message, c.toolCallID);
                // An empty delta counts as a change only when there is no raw input yet; it then
                // sets an empty string.
                if (!call || (c.delta.isEmpty() && call->rawInput))
                    return false;
                // Stores the whole text so far, not the delta: after {"a and ":1} the raw input is
                // {"a":1}. It stays a JSON string and is not parsed here.
                call->rawInput = JSONValue::string(partial.value());
                return true;
            },
            [&](const C::ToolInputAvailable &c) {
                // The input is complete, so a late delta finds no entry and cannot bring the raw
                // text back.
                m_partialInput.remove(c.toolCallID);
                if (toolPart(message, c.toolCallID)) {
                    return changeTool(message, c.toolCallID, [&c](UboToolCall &call) {
                        call.state = State::inputAvailable;
                        call.input = c.input;
                        // The complete input takes the place of the partial text.
                        call.rawInput.reset();
                        if (c.title)
                            call.title = c.title;
                    });
                }
                appendTool(message, c.toolCallID, c.toolName, c.dynamic, [&c](UboToolCall &call) {
                    call.state = State::inputAvailable;
                    call.input = c.input;
                    call.title = c.title;
                });
                return true;
            },
            [&](const C::ToolInputError &c) {
                m_partialInput.remove(c.toolCallID);
                if (toolPart(message, c.toolCallID)) {
                    return changeTool(message, c.toolCallID, [&c](UboToolCall &call) {
                        call.state = State::outputError;
                        call.rawInput = c.input;
                        call.errorText = c.errorText;
                    });
                }
                appendTool(message, c.toolCallID, c.toolName, c.dynamic, [&c](UboToolCall &call) {
                    call.state = State::outputError;
                    call.rawInput = c.input;
                    call.errorText = c.errorText;
                });
                return true;
            },
            [&](const C::ToolApprovalRequest &c) {
                // Without a part for the call nothing is created, and the result is false. The
                // same holds for the three output chunks below.
                return changeTool(message, c.toolCallID, [&c](UboToolCall &call) {
                    call.state = State::approvalRequested;
                    call.approval = UboToolCall::Approval{c.approvalID, std::nullopt, std::nullopt};
                });
            },
            [&](const C::ToolOutputAvailable &c) {
                return changeTool(message, c.toolCallID, [&c](UboToolCall &call) {
                    call.state = State::outputAvailable;
                    call.output = c.output;
                    // True or absent, never false.
                    call.preliminary = c.preliminary ? std::optional<bool>(true) : std::nullopt;
                });
            },
            [&](const C::ToolOutputError &c) {
                return changeTool(message, c.toolCallID, [&c](UboToolCall &call) {
                    call.state = State::outputError;
                    call.errorText = c.errorText;
                });
            },
            [&](const C::ToolOutputDenied &c) {
                return changeTool(message, c.toolCallID,
                                  [](UboToolCall &call) { call.state = State::outputDenied; });
            },
            [&](const C::Data &c) {
                if (c.transient)
                    return false;
                if (c.part.id) {
                    // Both type and id must match. The item keeps its place in the message when
                    // its value is replaced, and an identical value reports no change.
                    for (qsizetype i = 0; i < message.parts.size(); ++i) {
                        const UboDataPart *data = std::as_const(message.parts).at(i).asData();
                        if (data && data->type == c.part.type && data->id == c.part.id) {
                            if (*data == c.part)
                                return false;
                            message.parts[i] = UboPart::data(c.part);
                            return true;
                        }
                    }
                }
                // Reached for an item without an id, which is therefore added every time, and for
                // the first one with its type and id.
                message.parts.append(UboPart::data(c.part));
                return true;
            },
            [&](const C::StartStep &) {
                message.parts.append(UboPart::stepStart());
                return true;
            },
            [&](const C::FinishStep &) {
                // Texts still open stay "streaming"; later deltas for them are ignored.
                m_activeText.clear();
                return false;
            },
            [&](const C::Error &c) {
                // A later error replaces an earlier one. The message itself is untouched, hence
                // false.
                m_errorMessage = c.message;
                return false;
            },
            [](const auto &) { return false; }, // finish, abort, done
        },
        chunk.payload);
}
