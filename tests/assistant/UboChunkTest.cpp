/*
 * Checks how one payload of the reply stream becomes a typed chunk, and which text an error chunk
 * shows. The tables pair payloads with the exact chunk expected, or with nothing when the payload
 * is malformed. Between them they fix the decoder's strictness: a required member that is missing
 * or mistyped rejects the payload, whereas a mistyped optional member counts as absent.
 */
#include "assistant/UboChunk.h"
#include "service/JSONCoding.h"

#include "AssistantPrinters.h"

#include <gtest/gtest.h>

namespace {

using C = UboChunk;

JSONValue json(const char *text)
{
    return JSONValue::fromJSON(ServiceJSON::decode(QByteArray(text)));
}

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Must be the same, letter for letter, as the text the decoder falls back on, so a change there
// has to be repeated here.
const QString kFallback = QStringLiteral("Något gick fel. Försök igen.");

// Pairs a payload with the chunk it must decode to; the payload also labels the case when a check
// fails.
struct DecodeCase {
    const char *payload;
    std::optional<UboChunk> chunk;
};

} // namespace

// Optional members show their defaults here: "messageId":7 gives the same chunk as no id, and
// "dynamic":"true" is a string and so counts as false.
TEST(UboChunk, DecodesEveryChunkTypeWithItsMembers)
{
    // Absent and null input are kept apart for tool-input-error (std::nullopt against a JSON
    // null), but for tool-input-available an absent input becomes a JSON null. The data chunks are
    // known by the prefix "data-" alone, so even the bare type "data-" is accepted, and their full
    // type is kept as the part's type.
    const DecodeCase cases[] = {
        {R"({"type":"start"})", C{C::Start{}}},
        {R"({"type":"start","messageId":"m1"})", C{C::Start{s("m1")}}},
        {R"({"type":"start","messageId":7})", C{C::Start{}}},
        {R"({"type":"text-start","id":"t1"})", C{C::TextStart{s("t1")}}},
        {R"({"type":"text-delta","id":"t1","delta":"Hej "})", C{C::TextDelta{s("t1"), s("Hej ")}}},
        {R"({"type":"text-end","id":"t1"})", C{C::TextEnd{s("t1")}}},
        {R"({"type":"tool-input-start","toolCallId":"c1","toolName":"t","title":"T"})",
         C{C::ToolInputStart{s("c1"), s("t"), false, s("T")}}},
        {R"({"type":"tool-input-start","toolCallId":"c1","toolName":"t","dynamic":true})",
         C{C::ToolInputStart{s("c1"), s("t"), true, {}}}},
        // Only the JSON value true is true.
        {R"({"type":"tool-input-start","toolCallId":"c1","toolName":"t","dynamic":"true"})",
         C{C::ToolInputStart{s("c1"), s("t"), false, {}}}},
        {R"({"type":"tool-input-delta","toolCallId":"c1","inputTextDelta":"{\"a\":"})",
         C{C::ToolInputDelta{s("c1"), s("{\"a\":")}}},
        {R"({"type":"tool-input-available","toolCallId":"c1","toolName":"t","input":{"a":1},"title":"T"})",
         C{C::ToolInputAvailable{s("c1"), s("t"), json(R"({"a":1})"), false, s("T")}}},
        {R"({"type":"tool-input-available","toolCallId":"c1","toolName":"t"})",
         C{C::ToolInputAvailable{s("c1"), s("t"), JSONValue::null(), false, {}}}},
        {R"({"type":"tool-input-error","toolCallId":"c1","toolName":"t"})",
         C{C::ToolInputError{s("c1"), s("t"), std::nullopt, QString(), false}}},
        {R"({"type":"tool-input-error","toolCallId":"c1","toolName":"t","input":null,"errorText":"bad","dynamic":true})",
         C{C::ToolInputError{s("c1"), s("t"), JSONValue::null(), s("bad"), true}}},
        {R"({"type":"tool-approval-request","approvalId":"a1","toolCallId":"c1"})",
         C{C::ToolApprovalRequest{s("a1"), s("c1")}}},
        {R"({"type":"tool-output-available","toolCallId":"c1","output":[1,"x"]})",
         C{C::ToolOutputAvailable{s("c1"), json(R"([1,"x"])"), false}}},
        {R"({"type":"tool-output-available","toolCallId":"c1","preliminary":true})",
         C{C::ToolOutputAvailable{s("c1"), JSONValue::null(), true}}},
        {R"({"type":"tool-output-error","toolCallId":"c1"})", C{C::ToolOutputError{s("c1"), QString()}}},
        {R"({"type":"tool-output-error","toolCallId":"c1","errorText":"boom"})",
         C{C::ToolOutputError{s("c1"), s("boom")}}},
        {R"({"type":"tool-output-denied","toolCallId":"c1"})", C{C::ToolOutputDenied{s("c1")}}},
        {R"({"type":"data-sources","id":"d1","data":{"n":2},"transient":true})",
         C{C::Data{UboDataPart{s("data-sources"), s("d1"), json(R"({"n":2})")}, true}}},
        {R"({"type":"data-x","data":null})",
         C{C::Data{UboDataPart{s("data-x"), {}, JSONValue::null()}, false}}},
        {R"({"type":"data-x","id":3,"transient":true})",
         C{C::Data{UboDataPart{s("data-x"), {}, JSONValue::null()}, true}}},
        {R"({"type":"data-"})", C{C::Data{UboDataPart{s("data-"), {}, JSONValue::null()}, false}}},
        {R"({"type":"start-step"})", C{C::StartStep{}}},
        {R"({"type":"finish-step"})", C{C::FinishStep{}}},
        {R"({"type":"finish"})", C{C::Finish{}}},
        {R"({"type":"finish","finishReason":"stop"})", C{C::Finish{s("stop")}}},
        {R"({"type":"abort"})", C{C::Abort{}}},
        {R"({"type":"error","errorText":"Slut på tid"})", C{C::Error{s("Slut på tid")}}},
        {R"({"type":"error"})", C{C::Error{kFallback}}},
        {"[DONE]", C{C::Done{}}},
        {R"(  {"type":"abort"})", C{C::Abort{}}}, // JSON allows leading white space
    };
    for (const DecodeCase &c : cases) {
        SCOPED_TRACE(c.payload);
        EXPECT_EQ(UboChunk::decode(QByteArrayView(c.payload)), c.chunk);
    }
}

// A payload that can't be used gives std::nullopt and no exception, so one bad payload needn't end
// the reply.
TEST(UboChunk, MalformedPayloadsGiveNothing)
{
    // The end mark must match byte for byte, so "[DONE]" with a space on either side is refused,
    // although white space before a JSON object is fine. Next come text that is no complete JSON,
    // JSON that is no object, and types that are missing, not strings or unknown; case counts, so
    // "Start" isn't "start". Then come required members that are absent or of the wrong type. The
    // last two have more text after a complete object and must not be read as that first object.
    for (const char *payload : {
             "[DONE] ",
             " [DONE]",
             "not json",
             "",
             R"({"type":"text-delta","id":"t1")",
             "42",
             "null",
             R"(["type","start"])",
             R"({"kind":"start"})",
             R"({"type":7})",
             R"({"type":"Start"})",
             R"({"type":"step-start"})", // the part's word, not the chunk's
             R"({"type":"reasoning-delta","id":"r","delta":"x"})",
             R"({"type":"text-end"})",
             R"({"type":"text-start","id":null})",
             R"({"type":"text-delta","id":"t1"})",
             R"({"type":"text-delta","id":"t1","delta":5})",
             R"({"type":"tool-input-start","toolCallId":"c1"})",
             R"({"type":"tool-input-delta","toolCallId":"c1","delta":"x"})",
             R"({"type":"tool-input-available","toolName":"t"})",
             R"({"type":"tool-approval-request","toolCallId":"c1"})",
             R"({"type":"tool-output-available"})",
             R"({"type":"tool-output-denied","toolCallId":false})",
             R"({"type":"tool-something","toolCallId":"c1"})",
             R"({"type":"start"} {"type":"start"})",
             R"({"type":"start"}],[{"type":"abort"})",
         }) {
        SCOPED_TRACE(payload);
        EXPECT_EQ(UboChunk::decode(QByteArrayView(payload)), std::nullopt);
    }
}

// JSON objects are searched for a string in "error", then in "message". Text that isn't JSON is
// shown as it stands, while JSON other than an object gives the fallback, so a user doesn't see a
// bare 42 or null.
TEST(UboChunk, ErrorTextPrefersErrorThenMessageThenFallsBack)
{
    // In the {"code":1} case "error" is an object and not a string, so the search goes on to
    // "message" and shows "Tjänsten är upptagen".
    const struct {
        std::optional<QString> errorText;
        QString shown;
    } cases[] = {
        {std::nullopt, kFallback},
        {QString(), kFallback},
        {s(R"({"error":"Kvoten är slut","message":"quota"})"), s("Kvoten är slut")},
        {s(R"({"error":{"code":1},"message":"Tjänsten är upptagen"})"), s("Tjänsten är upptagen")},
        {s(R"({"message":"Bara meddelande"})"), s("Bara meddelande")},
        {s(R"({"detail":"x"})"), kFallback},
        {s("Vanlig text"), s("Vanlig text")},
        {s("42"), kFallback},
        {s("null"), kFallback},
        {s(R"("en sträng")"), kFallback},
        {s(R"(["error"])"), kFallback},
        {s("true"), kFallback},
    };
    for (const auto &c : cases) {
        // An absent text needs a label of its own, as the empty string is a separate case.
        SCOPED_TRACE(c.errorText.value_or(QStringLiteral("<absent>")).toStdString());
        EXPECT_EQ(UboChunk::errorMessage(c.errorText), c.shown);
    }
}

TEST(UboChunk, AnErrorChunkCarriesTheShownText)
{
    // Decoded twice: the payload gives the string {"error":"Nej"}, and that string, read as JSON,
    // gives "Nej". The chunk therefore already holds the text to show, and its users needn't parse
    // it again.
    EXPECT_EQ(UboChunk::decode(QByteArrayView(R"({"type":"error","errorText":"{\"error\":\"Nej\"}"})")),
              C{C::Error{s("Nej")}});
    // A number is no error text, so it is treated as absent. The chunk is still delivered, with
    // the fallback, because a failure must not vanish over a badly formed text.
    EXPECT_EQ(UboChunk::decode(QByteArrayView(R"({"type":"error","errorText":5})")), C{C::Error{kFallback}});
}
