/*
 * Streams of decoded payloads are run through a builder, and the message that comes out is
 * compared with expected JSON. Most tests go through build, which decodes each payload and applies
 * it to a seed message, and then through parts, which takes the parts out of the written form. A
 * case therefore rests on decoding and on writing JSON as well as on the builder. The builder
 * remembers open texts, tool inputs and the last error between chunks, so the order of payloads
 * matters. Tests that look at this memory hold a builder of their own.
 */
#include "assistant/UboMessageBuilder.h"
#include "service/JSONCoding.h"

#include "AssistantPrinters.h"

#include <gtest/gtest.h>

namespace {

using C = UboChunk;
using State = UboToolCall::State;

// Some literals hold Swedish letters, so the bytes have to be read as UTF-8.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Expected values are compared as parsed JSON, so line breaks and indentation inside the raw
// strings have no effect on a result.
JSONValue json(const char *text)
{
    return JSONValue::fromJSON(ServiceJSON::decode(QByteArray(text)));
}

// The id r1 is what a message keeps when no start chunk gives another;
// StartSetsTheMessageIdEvenOfASeed relies on it.
UboMessage emptyReply()
{
    return UboMessage{s("r1"), UboMessage::Role::assistant, {}};
}

// The message after the chunks, given as stream payloads.
UboMessage build(std::initializer_list<const char *> payloads, UboMessage seed = emptyReply(),
                 UboMessageBuilder *builder = nullptr)
{
    // Used only when the caller passes no builder, so that each such call begins with no open
    // texts, no raw input and no error.
    UboMessageBuilder own;
    UboMessageBuilder &b = builder ? *builder : own;
    for (const char *payload : payloads) {
        // The closing [DONE] is a payload too, and goes through the same decoding although it is
        // not an object with a type.
        const std::optional<UboChunk> chunk = UboChunk::decode(QByteArrayView(payload));
        // An ASSERT would return from the function without a value, which does not compile here
        // because build returns a message. The failure is recorded and the payload is skipped by
        // the check below.
        EXPECT_TRUE(chunk) << payload;
        if (chunk)
            b.apply(seed, *chunk);
    }
    // The seed was taken by value, so the caller's message is still as it was and can be compared
    // with the result.
    return seed;
}

// The parts of a message in its JSON form, for compact expectations.
JSONValue parts(const UboMessage &message)
{
    // A reply without parts is expected to write an empty array, which is why cases where nothing
    // happens compare with [] and not with a missing member.
    return JSONValue::fromJSON(message.toJSON()).member(QStringLiteral("parts")).value_or(JSONValue());
}

} // namespace

// Each case starts from the empty reply with a new builder, so the expected parts are the effect
// of its own chunks alone.
TEST(UboMessageBuilder, PartRules)
{
    // The arrays behind the initializer lists live as long as this table does, since they are
    // bound while the table itself is initialised. Copying a list out to something that outlives
    // the table would leave it pointing at nothing.
    const struct {
        const char *name;
        // Payloads in order of arrival. For the streamed tool input, the start opens the part,
        // then the deltas {"q": and "avtal"} are joined to one raw string. That string stays
        // rawInput even though it is now complete JSON; only a tool-input-available chunk sets
        // input, and it removes rawInput.
        std::initializer_list<const char *> chunks;
        // The whole parts array, so a member left behind fails a case just as a missing one does.
        // Call d shows this: its output came with preliminary false, and the expected part has no
        // preliminary member.
        const char *parts;
    } cases[] = {
        {"a text grows by its deltas and ends done",
         {R"({"type":"text-start","id":"t"})", R"({"type":"text-delta","id":"t","delta":"Hej "})",
          R"({"type":"text-delta","id":"t","delta":"där"})", R"({"type":"text-end","id":"t"})"},
         R"([{"type":"text","text":"Hej där","state":"done"}])"},
        {"a delta or end for an unknown id changes nothing",
         {R"({"type":"text-delta","id":"x","delta":"a"})", R"({"type":"text-end","id":"x"})"},
         "[]"},
        {"after a step ends, deltas of texts still open are ignored and they stay streaming",
         {R"({"type":"text-start","id":"t"})", R"({"type":"text-delta","id":"t","delta":"a"})",
          R"({"type":"finish-step"})", R"({"type":"text-delta","id":"t","delta":"b"})",
          R"({"type":"text-end","id":"t"})"},
         R"([{"type":"text","text":"a","state":"streaming"}])"},
        {"a text id started twice: two parts, deltas go to the second",
         {R"({"type":"text-start","id":"t"})", R"({"type":"text-start","id":"t"})",
          R"({"type":"text-delta","id":"t","delta":"x"})"},
         R"([{"type":"text","text":"","state":"streaming"},{"type":"text","text":"x","state":"streaming"}])"},
        {"tool input streams as raw text, then becomes the input",
         {R"({"type":"tool-input-start","toolCallId":"c","toolName":"search"})",
          R"({"type":"tool-input-delta","toolCallId":"c","inputTextDelta":"{\"q\":"})",
          R"({"type":"tool-input-delta","toolCallId":"c","inputTextDelta":"\"avtal\"}"})"},
         R"([{"type":"tool-search","toolCallId":"c","state":"input-streaming","rawInput":"{\"q\":\"avtal\"}"}])"},
        {"available input replaces the raw text",
         {R"({"type":"tool-input-start","toolCallId":"c","toolName":"search","title":"Söker"})",
          R"({"type":"tool-input-delta","toolCallId":"c","inputTextDelta":"{"})",
          R"({"type":"tool-input-available","toolCallId":"c","toolName":"search","input":{"q":1}})"},
         R"([{"type":"tool-search","toolCallId":"c","state":"input-available","input":{"q":1},"title":"Söker"}])"},
        {"an input delta without a start changes nothing; a later start begins from empty",
         {R"({"type":"tool-input-delta","toolCallId":"c","inputTextDelta":"lost"})",
          R"({"type":"tool-input-start","toolCallId":"c","toolName":"t"})",
          R"({"type":"tool-input-delta","toolCallId":"c","inputTextDelta":"kept"})"},
         R"([{"type":"tool-t","toolCallId":"c","state":"input-streaming","rawInput":"kept"}])"},
        {"a dynamic tool",
         {R"({"type":"tool-input-start","toolCallId":"c","toolName":"mcp.x","dynamic":true})"},
         R"([{"type":"dynamic-tool","toolName":"mcp.x","toolCallId":"c","state":"input-streaming"}])"},
        {"input available without a start makes the part directly",
         {R"({"type":"tool-input-available","toolCallId":"c","toolName":"t","input":[1],"title":"T"})"},
         R"([{"type":"tool-t","toolCallId":"c","state":"input-available","input":[1],"title":"T"}])"},
        {"an input error without a part appends one with the input as raw input",
         {R"({"type":"tool-input-error","toolCallId":"c","toolName":"t","input":"{bad","errorText":"parse"})"},
         R"([{"type":"tool-t","toolCallId":"c","state":"output-error","rawInput":"{bad","errorText":"parse"}])"},
        {"an input error on a part keeps its input and title",
         {R"({"type":"tool-input-available","toolCallId":"c","toolName":"t","input":{"a":1},"title":"T"})",
          R"({"type":"tool-input-error","toolCallId":"c","toolName":"t","errorText":"no"})"},
         R"([{"type":"tool-t","toolCallId":"c","state":"output-error","input":{"a":1},"title":"T","errorText":"no"}])"},
        {"output, errors, approvals and denials for an unknown call create nothing",
         {R"({"type":"tool-output-available","toolCallId":"c","output":1})",
          R"({"type":"tool-output-error","toolCallId":"c","errorText":"e"})",
          R"({"type":"tool-output-denied","toolCallId":"c"})",
          R"({"type":"tool-approval-request","approvalId":"a","toolCallId":"c"})"},
         "[]"},
        {"an approval request opens an approval without an answer",
         {R"({"type":"tool-input-available","toolCallId":"c","toolName":"send","input":{}})",
          R"({"type":"tool-approval-request","approvalId":"a1","toolCallId":"c"})"},
         R"([{"type":"tool-send","toolCallId":"c","state":"approval-requested","input":{},"approval":{"id":"a1"}}])"},
        {"preliminary output is true or absent, never false",
         {R"({"type":"tool-input-available","toolCallId":"c","toolName":"t","input":1})",
          R"({"type":"tool-output-available","toolCallId":"c","output":"half","preliminary":true})",
          R"({"type":"tool-input-available","toolCallId":"d","toolName":"t","input":2})",
          R"({"type":"tool-output-available","toolCallId":"d","output":"all","preliminary":false})"},
         R"([{"type":"tool-t","toolCallId":"c","state":"output-available","input":1,"output":"half","preliminary":true},
             {"type":"tool-t","toolCallId":"d","state":"output-available","input":2,"output":"all"}])"},
        {"data parts with the same type and id replace the first at its place; without ids they add up",
         {R"({"type":"data-status","id":"s","data":"one"})", R"({"type":"start-step"})",
          R"({"type":"data-other","id":"s","data":"else"})",
          R"({"type":"data-status","id":"s","data":"two"})", R"({"type":"data-note","data":1})",
          R"({"type":"data-note","data":1})"},
         R"([{"type":"data-status","id":"s","data":"two"},{"type":"step-start"},
             {"type":"data-other","id":"s","data":"else"},{"type":"data-note","data":1},
             {"type":"data-note","data":1}])"},
        {"transient data adds no part",
         {R"({"type":"data-progress","id":"p","data":50,"transient":true})"},
         "[]"},
        {"start, finish, abort and done change no part",
         {R"({"type":"start"})", R"({"type":"finish","finishReason":"stop"})", R"({"type":"abort"})",
          "[DONE]"},
         "[]"},
    };
    for (const auto &c : cases) {
        // The rows share one expectation, so the name is what tells which of them failed.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parts(build(c.chunks)), json(c.parts));
    }
}

// A call id should lead to one part, but a stored message may hold two. The builder has to settle
// on the last and leave the first exactly as it was.
TEST(UboMessageBuilder, OfTwoPartsOfOneCallTheLaterOneChanges)
{
    // The two parts come from the seed because a new builder has seen neither of them start; it
    // can only find them in the message.
    const UboMessage seed = UboMessage::fromJSON(ServiceJSON::decode(R"({"id":"m","role":"assistant","parts":[
        {"type":"tool-t","toolCallId":"c","state":"input-available","input":1},
        {"type":"tool-u","toolCallId":"c","state":"input-available","input":2}]})"));
    // Both chunks name call c. After the denial, the new input brings the second part to
    // input-available with input 3 in place of 2. Its type stays tool-u although the chunk names
    // tool v, so the name in a chunk does not rename an existing part.
    EXPECT_EQ(parts(build({R"({"type":"tool-output-denied","toolCallId":"c"})",
                           R"({"type":"tool-input-available","toolCallId":"c","toolName":"v","input":3})"},
                          seed)),
              json(R"([{"type":"tool-t","toolCallId":"c","state":"input-available","input":1},
                       {"type":"tool-u","toolCallId":"c","state":"input-available","input":3}])"));
}

TEST(UboMessageBuilder, StartSetsTheMessageIdEvenOfASeed)
{
    EXPECT_EQ(build({R"({"type":"start","messageId":"srv-1"})"}).id, s("srv-1"));
    // Without a messageId the start chunk leaves the id alone instead of clearing it.
    EXPECT_EQ(build({R"({"type":"start"})"}).id, s("r1"));
    UboMessage seed = emptyReply();
    // A part is already in place, which shows that the id is replaced for a message with content
    // too, and that start does not empty it.
    seed.parts.append(UboPart::stepStart());
    const UboMessage result = build({R"({"type":"start","messageId":"srv-2"})"}, seed);
    EXPECT_EQ(result.id, s("srv-2"));
    EXPECT_EQ(result.parts, seed.parts);
}

// This is the turn after an approval: the reply already exists, and the stream goes on with the
// tool call the user answered.
TEST(UboMessageBuilder, ASeededMessageIsContinuedInPlace)
{
    const UboMessage seed = UboMessage::fromJSON(ServiceJSON::decode(R"({"id":"m","role":"assistant","parts":[
        {"type":"text","text":"Ska jag skicka?","state":"done"},
        {"type":"tool-send","toolCallId":"c","state":"approval-responded","input":{},
         "approval":{"id":"a","approved":true}}]})"));
    // The output finds call c in the seeded message without any input chunk in this stream. The
    // text then gets a part of its own after it and is not added to the earlier text, which is
    // done.
    const UboMessage result =
        build({R"({"type":"tool-output-available","toolCallId":"c","output":{"ok":true}})",
               R"({"type":"text-start","id":"t"})", R"({"type":"text-delta","id":"t","delta":"Skickat."})"},
              seed);
    // The call keeps its input and approval when the output arrives. The last text is still
    // streaming because no text-end was sent.
    EXPECT_EQ(parts(result), json(R"([
        {"type":"text","text":"Ska jag skicka?","state":"done"},
        {"type":"tool-send","toolCallId":"c","state":"output-available","input":{},"output":{"ok":true},
         "approval":{"id":"a","approved":true}},
        {"type":"text","text":"Skickat.","state":"streaming"}])"));

    // A new builder knows no texts or inputs of an earlier turn.
    UboMessage again = result;
    // The message ends with a text that was streamed under the id t, but that link was held by the
    // builder inside build and is gone with it.
    UboMessageBuilder builder;
    // The delta names an id this builder has not seen start, so it is ignored even though a
    // streaming text is present. The payload must be one that decodes, since the optional is read
    // without a check.
    builder.apply(again, *UboChunk::decode("{\"type\":\"text-delta\",\"id\":\"t\",\"delta\":\"!\"}"));
    EXPECT_EQ(again, result);
}

TEST(UboMessageBuilder, ErrorChunksLeaveTheirTextAndTheLastOneWins)
{
    UboMessageBuilder builder;
    // Before any error chunk there is no text at all, which is different from an empty one.
    EXPECT_EQ(builder.errorMessage(), std::nullopt);
    // The builder is passed in so that its error can be read after build has returned.
    const UboMessage result =
        build({R"({"type":"error","errorText":"första"})", R"({"type":"text-start","id":"t"})",
               R"({"type":"error","errorText":"andra"})"},
              emptyReply(), &builder);
    EXPECT_EQ(builder.errorMessage(), s("andra"));
    // The single part is the text opened between the two errors: an error adds no part, and chunks
    // after it are still applied.
    EXPECT_EQ(result.parts.size(), 1);
}

// The returned flag says whether the message is different afterwards, not whether the chunk was
// understood. A caller can use it to skip needless updates.
TEST(UboMessageBuilder, TellsWhetherAChunkChangedTheMessage)
{
    UboMessage message = emptyReply();
    UboMessageBuilder builder;
    // Message and builder are shared by the calls below, so each line depends on those before it
    // and they cannot be reordered.
    const auto apply = [&](const char *payload) {
        return builder.apply(message, *UboChunk::decode(QByteArrayView(payload)));
    };
    EXPECT_TRUE(apply(R"({"type":"text-start","id":"t"})"));
    EXPECT_TRUE(apply(R"({"type":"text-delta","id":"t","delta":"a"})"));
    // The text is open and known, but adding an empty string leaves it equal to what it was.
    EXPECT_FALSE(apply(R"({"type":"text-delta","id":"t","delta":""})"));
    EXPECT_FALSE(apply(R"({"type":"finish"})"));
    // Transient data leaves no part behind, which is why the same type and id without the flag
    // counts as a change on the next line.
    EXPECT_FALSE(apply(R"({"type":"data-x","id":"d","data":1,"transient":true})"));
    EXPECT_TRUE(apply(R"({"type":"data-x","id":"d","data":1})"));
    // The part with this type and id is already there with the value 1, so replacing it changes
    // nothing.
    EXPECT_FALSE(apply(R"({"type":"data-x","id":"d","data":1})"));
    EXPECT_TRUE(apply(R"({"type":"text-end","id":"t"})"));
    // The first end closed the text, so the second has nothing left to change.
    EXPECT_FALSE(apply(R"({"type":"text-end","id":"t"})"));
}
