/*
 * Messages and their parts are read from JSON, checked field by field and written back. Reading is
 * lenient for parts and strict for messages: a part that does not fit its type is kept whole as
 * Kind::other, while a message with a bad id, role or parts list throws DecodingError. Known parts
 * are reduced to known keys, so the tables give the text read and the text expected back
 * separately. The last tests tie equality and qHash to the fields, which lets messages be put in a
 * QSet.
 */
#include "assistant/UboMessage.h"
#include "service/JSONCoding.h"

#include <QSet>

#include "AssistantPrinters.h"

#include <gtest/gtest.h>

namespace {

// Gives the QJsonValue that fromJSON reads, whereas json below gives the JSONValue that results
// are compared as.
QJsonValue parse(const char *text)
{
    return ServiceJSON::decode(QByteArray(text));
}

JSONValue json(const char *text)
{
    return JSONValue::fromJSON(parse(text));
}

// Takes a part through its written form, since the kind alone does not show which members were
// kept.
JSONValue written(const UboPart &part)
{
    return JSONValue::fromJSON(part.toJSON());
}

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

// The type word picks the kind, and the fields that kind needs must then fit, or the part becomes
// other. Nothing here throws, not even for a bare string, a number, null or an array.
TEST(UboPart, ReadsEachKindByItsTypeWord)
{
    using K = UboPart::Kind;
    const struct {
        // Type words are matched by exact case, so Text is other. A tool needs a call id, a known
        // state and, if it has an approval, an id in that approval. The prefixes tool- and data-
        // are enough by themselves, with nothing after them.
        const char *part;
        // A text part whose text is the number 3 is expected as other, not as a text with an empty
        // string: the value is kept for writing back and not coerced.
        K kind;
    } cases[] = {
        {R"({"type":"text","text":"Hej"})", K::text},
        {R"({"type":"text"})", K::other}, // a text part without text
        {R"({"type":"text","text":3})", K::other},
        {R"({"type":"Text","text":"Hej"})", K::other},
        {R"({"type":"step-start","extra":1})", K::stepStart},
        {R"({"type":"tool-search","toolCallId":"c1","state":"input-available","input":{"q":"x"}})", K::tool},
        {R"({"type":"tool-search","toolCallId":"c1","state":"thinking"})", K::other},
        {R"({"type":"tool-search","state":"input-available"})", K::other},
        {R"({"type":"tool-search","toolCallId":"c1","state":"approval-requested","approval":{"approved":true}})",
         K::other},
        {R"({"type":"tool-search","toolCallId":"c1","state":"output-error","errorText":5})", K::other},
        {R"({"type":"tool-","toolCallId":"c1","state":"input-streaming"})", K::tool},
        {R"({"type":"dynamic-tool","toolCallId":"c1","state":"input-streaming"})", K::tool},
        {R"({"type":"data-sources","data":[1]})", K::data},
        {R"({"type":"data-"})", K::data},
        {R"({"type":"reasoning","text":"…"})", K::other},
        {R"({"type":"source-url","url":"https://example.org"})", K::other},
        {R"({"text":"no type"})", K::other},
        {R"({"type":null})", K::other},
        {R"("just a string")", K::other},
        {"12", K::other},
        {"null", K::other},
        {"[]", K::other},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.part);
        EXPECT_EQ(UboPart::fromJSON(parse(c.part)).kind(), c.kind);
    }
}

// Reading and writing must not lose a part that this program does not understand, while parts it
// does understand come back in a fixed, smaller form.
TEST(UboPart, WritesBackWhatItKeeps)
{
    const struct {
        // A tool part with the state bogus falls to other, and so keeps its input and state as
        // they were. With a valid state, the same type would lose its unknown keys.
        const char *read;
        // Data parts are the special case. An id of 5 is dropped because it is not a string, and
        // the part is still data. The data member is written even when it was absent, so
        // {"type":"data-x","id":"d1"} comes back with data null, whereas a null output on a tool
        // disappears.
        const char *written;
    } cases[] = {
        // Other parts come back with the same members and values.
        {R"({"type":"reasoning","text":"tänker","providerMetadata":{"a":[1,2.5,null]}})",
         R"({"type":"reasoning","text":"tänker","providerMetadata":{"a":[1,2.5,null]}})"},
        {R"({"type":"text","state":"done"})", R"({"type":"text","state":"done"})"},
        {R"({"type":"tool-x","toolCallId":"c1","state":"bogus","input":{"k":1}})",
         R"({"type":"tool-x","toolCallId":"c1","state":"bogus","input":{"k":1}})"},
        {R"("bare")", R"("bare")"},
        {"3", "3"},
        // Known parts are reduced to their known keys; nulls are dropped.
        {R"({"type":"text","text":"Hej","extra":true,"state":null})", R"({"type":"text","text":"Hej"})"},
        {R"({"type":"step-start","extra":1})", R"({"type":"step-start"})"},
        {R"({"type":"tool-x","toolCallId":"c1","state":"output-available","output":null,"foo":1})",
         R"({"type":"tool-x","toolCallId":"c1","state":"output-available"})"},
        {R"({"type":"tool-x","toolCallId":"c1","state":"approval-requested","approval":{"id":"a1"}})",
         R"({"type":"tool-x","toolCallId":"c1","state":"approval-requested","approval":{"id":"a1"}})"},
        {R"({"type":"data-x","id":5,"data":{"v":1}})", R"({"type":"data-x","data":{"v":1}})"},
        {R"({"type":"data-x","id":"d1"})", R"({"type":"data-x","id":"d1","data":null})"},
        {R"({"type":"data-x","data":null,"more":1})", R"({"type":"data-x","data":null})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.read);
        EXPECT_EQ(written(UboPart::fromJSON(parse(c.read))), json(c.written));
    }
}

// A field read from the wrong key would still survive a round trip if it were written back to that
// same wrong key, so fields are checked one by one as well as through the written JSON.
TEST(UboPart, EveryToolFieldTravelsUnderItsKey)
{
    const char *full =
        R"({"type":"dynamic-tool","toolName":"sök","toolCallId":"c9","state":"approval-responded",
        "input":{"q":"avtal"},"output":[1,{"x":"y"}],"rawInput":"{\"q\":","errorText":"fel",
        "approval":{"id":"a1","approved":false,"reason":"nej"},"title":"Sök i dokument",
        "providerExecuted":true,"preliminary":false,"callProviderMetadata":{"c":1},
        "resultProviderMetadata":{"r":2}})";
    const UboPart part = UboPart::fromJSON(parse(full));
    // The next line dereferences asTool, so the test has to stop here if the part was not read as
    // a tool.
    ASSERT_EQ(part.kind(), UboPart::Kind::tool);
    const UboToolCall &call = *part.asTool();
    EXPECT_EQ(call.type, s("dynamic-tool"));
    EXPECT_EQ(call.dynamicToolName, s("sök"));
    EXPECT_EQ(call.toolCallId, s("c9"));
    EXPECT_EQ(call.state, UboToolCall::State::approvalResponded);
    // The raw input is an unfinished piece of JSON and stays a plain string; no attempt is made to
    // parse it.
    EXPECT_EQ(call.rawInput, JSONValue::string(s("{\"q\":")));
    EXPECT_EQ(call.approval, (UboToolCall::Approval{s("a1"), false, s("nej")}));
    EXPECT_EQ(call.providerExecuted, true);
    // False is kept apart from absent when a part is read, and is written back as false in the
    // comparison with the full text below.
    EXPECT_EQ(call.preliminary, false);
    EXPECT_EQ(call.resultProviderMetadata, json(R"({"r":2})"));
    EXPECT_EQ(written(part), json(full));
    EXPECT_EQ(call.toolName(), s("sök"));
    // The state is approval-responded and the answer is false, which together count as a denial.
    EXPECT_TRUE(call.isDenied());
}

TEST(UboToolCall, StateWordsRoundTrip)
{
    for (const char *word : {"input-streaming", "input-available", "approval-requested", "approval-responded",
                             "output-available", "output-error", "output-denied"}) {
        SCOPED_TRACE(word);
        const std::optional<UboToolCall::State> state = UboToolCall::stateFromWord(s(word));
        // The state is dereferenced on the next line, so an unknown word has to end the test here.
        ASSERT_TRUE(state);
        EXPECT_EQ(UboToolCall::stateWord(*state), s(word));
    }
    // Words are compared by exact case. Reading a part depends on this, since an unknown state
    // turns a tool part into other.
    EXPECT_EQ(UboToolCall::stateFromWord(s("Input-Streaming")), std::nullopt);
}

TEST(UboToolCall, ToolNameAndDenial)
{
    using State = UboToolCall::State;
    // Sets only the type and the dynamic name, the two fields the tool name is made from; the rest
    // keeps its defaults.
    const auto call = [](const char *type, std::optional<QString> dynamicName) {
        UboToolCall c;
        c.type = s(type);
        c.dynamicToolName = std::move(dynamicName);
        return c;
    };
    EXPECT_EQ(call("tool-findDocumentPassages", std::nullopt).toolName(), s("findDocumentPassages"));
    EXPECT_EQ(call("tool-", std::nullopt).toolName(), QString());
    EXPECT_EQ(call("dynamic-tool", s("x")).toolName(), s("x"));
    // A dynamic tool without a name gives an empty one. Qt treats a null and an empty QString as
    // equal, so these checks do not tell the two apart.
    EXPECT_EQ(call("dynamic-tool", std::nullopt).toolName(), QString());
    // For a type other than dynamic-tool the first five characters, the length of tool-, are cut
    // without looking at what they are: abcdefg leaves fg. The dynamic name is not consulted. A
    // type shorter than that, as on the next line, gives an empty name.
    EXPECT_EQ(call("abcdefg", s("ignored")).toolName(), s("fg"));
    EXPECT_EQ(call("abc", std::nullopt).toolName(), QString());

    // A call is denied in the state outputDenied, or in approvalResponded when the answer is
    // exactly false. An approval without an answer is no denial, and a false answer does not count
    // while the state is still approvalRequested.
    const struct {
        State state;
        std::optional<UboToolCall::Approval> approval;
        bool denied;
    } cases[] = {
        {State::outputDenied, std::nullopt, true},
        {State::approvalResponded, UboToolCall::Approval{s("a"), false, {}}, true},
        {State::approvalResponded, UboToolCall::Approval{s("a"), true, {}}, false},
        {State::approvalResponded, UboToolCall::Approval{s("a"), std::nullopt, {}}, false},
        {State::approvalResponded, std::nullopt, false},
        {State::approvalRequested, UboToolCall::Approval{s("a"), false, {}}, false},
        {State::outputError, std::nullopt, false},
    };
    for (const auto &c : cases) {
        UboToolCall tool = call("tool-x", std::nullopt);
        tool.state = c.state;
        tool.approval = c.approval;
        // The rows have no names, so the state word is printed to help find the one that failed.
        EXPECT_EQ(tool.isDenied(), c.denied) << UboToolCall::stateWord(c.state).toStdString();
    }
}

// A message has no fallback like Kind::other, so anything wrong in its own fields must be refused
// instead of being guessed at.
TEST(UboMessage, ReadsRolesAndRefusesBrokenMessages)
{
    for (const char *role : {"user", "assistant", "system"}) {
        // The role is spliced into the text, with an extra createdAt key that the written form
        // below must not contain.
        const QByteArray text =
            QByteArray(R"({"id":"m1","role":")") + role + R"(","parts":[],"createdAt":"x"})";
        const UboMessage message = UboMessage::fromJSON(ServiceJSON::decode(text));
        EXPECT_EQ(UboMessage::roleWord(message.role), s(role));
        // Extra keys of the message are not kept.
        EXPECT_EQ(JSONValue::fromJSON(message.toJSON()),
                  JSONValue::fromJSON(
                      ServiceJSON::decode(QByteArray(R"({"id":"m1","role":")") + role + R"(","parts":[]})")));
    }
    // Each text is valid JSON with one thing wrong: the id is absent or a number, the role is
    // absent, unknown or in the wrong case, parts is absent or not an array, or the message is not
    // an object. An empty parts array is fine, as the loop above shows.
    for (const char *broken : {
             R"({"id":"m1","role":"tool","parts":[]})",
             R"({"id":"m1","role":"User","parts":[]})",
             R"({"role":"user","parts":[]})",
             R"({"id":1,"role":"user","parts":[]})",
             R"({"id":"m1","parts":[]})",
             R"({"id":"m1","role":"user"})",
             R"({"id":"m1","role":"user","parts":{}})",
             R"({"id":"m1","role":"user","parts":null})",
             R"(["m1"])",
         }) {
        SCOPED_TRACE(broken);
        EXPECT_THROW(UboMessage::fromJSON(parse(broken)), DecodingError);
    }
}

TEST(UboMessage, AConversationOfEveryPartKindRoundTrips)
{
    // The known parts use only keys that are kept, and have no nulls, so the text can serve as its
    // own expected result. The third and sixth parts are other: one has an unknown type, the last
    // is a text without its text.
    const char *text = R"({"id":"m2","role":"assistant","parts":[
        {"type":"step-start"},
        {"type":"text","text":"Jag läser avtalet.","state":"done","providerMetadata":{"anthropic":{"type":"x"}}},
        {"type":"reasoning","text":"hidden","weird":[{"deep":true}]},
        {"type":"tool-findDocumentPassages","toolCallId":"c1","state":"output-available",
         "input":{"query":"uppsägning"},"output":{"sources":[{"ref":1,"page":2.0}]},"preliminary":true},
        {"type":"data-usage","id":"u","data":{"tokens":12}},
        {"type":"text","missing":"text"}]})";
    const UboMessage message = UboMessage::fromJSON(parse(text));
    // The parts are indexed below, so a wrong count must stop the test before that.
    ASSERT_EQ(message.parts.size(), 6);
    EXPECT_EQ(message.parts[2].kind(), UboPart::Kind::other);
    EXPECT_EQ(message.parts[5].kind(), UboPart::Kind::other);
    EXPECT_EQ(JSONValue::fromJSON(message.toJSON()), json(text));
    // A second reading shows that the written form loses nothing that equality looks at.
    const UboMessage again = UboMessage::fromJSON(message.toJSON());
    EXPECT_EQ(again, message);
    EXPECT_EQ(qHash(again), qHash(message));
}

TEST(UboMessage, EqualityFollowsTheFieldsAndIgnoresMemberOrder)
{
    const UboMessage a = UboMessage::fromJSON(
        parse(R"({"id":"m","role":"assistant","parts":[{"type":"x-part","b":1,"a":{"d":2,"c":3}}]})"));
    // The same message as a, with its members in another order at each level and 1.0 in place of
    // 1.
    const UboMessage b = UboMessage::fromJSON(
        parse(R"({"parts":[{"a":{"c":3,"d":2},"b":1.0,"type":"x-part"}],"role":"assistant","id":"m"})"));
    EXPECT_EQ(a, b);
    // Equal values must have equal hashes, or the QSet below could keep both a and b.
    EXPECT_EQ(qHash(a), qHash(b));

    // An other part never equals a part of another case, even with the same JSON.
    const UboPart step = UboPart::stepStart();
    // Made through other directly, because fromJSON would read this JSON as a step start. The two
    // parts write the same text and still differ, so equal JSON does not prove equal parts.
    const UboPart otherStep = UboPart::other(json(R"({"type":"step-start"})"));
    EXPECT_NE(step, otherStep);
    EXPECT_EQ(written(step), written(otherStep));
    EXPECT_EQ(UboPart::stepStart(), UboPart::stepStart());

    UboMessage c = a;
    c.role = UboMessage::Role::user;
    EXPECT_NE(a, c);
    const QSet<UboMessage> set{a, b, c};
    // a and b are equal and count once, while c differs by its role, which leaves two.
    EXPECT_EQ(set.size(), 2);
}
