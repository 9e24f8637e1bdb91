/*
 * Checks how the assistant's chat request, conversation summary and conversation turn into JSON
 * and back. Request bodies are encoded and parsed again before they are compared, so a difference
 * in white space doesn't fail a case. The two readers are fed good and broken text: unknown
 * members are passed over, while a missing or wrongly typed member must raise DecodingError.
 * Values that were read are also written and read once more, which ties toJSON() to fromJSON().
 */
#include "assistant/UboChatRequest.h"
#include "assistant/UboConversation.h"
#include "assistant/UboConversationSummary.h"
#include "service/JSONCoding.h"

#include <QTimeZone>

#include "AssistantPrinters.h"

#include <gtest/gtest.h>

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Both sides of a body comparison go through here, so the expected text can be broken over several
// lines.
JSONValue json(const QByteArray &text)
{
    return JSONValue::fromJSON(ServiceJSON::decode(text));
}

// Builds the same one-message request each time; scope and document id are the two things a case
// can vary.
UboChatRequest request(const char *scope, std::optional<QString> documentId)
{
    UboChatRequest r;
    r.messages = {
        UboMessage{s("u1"), UboMessage::Role::user, {UboPart::text(UboText{s("Sammanfatta"), {}, {}})}}};
    r.context.payload.scope = s(scope);
    r.context.payload.documentId = std::move(documentId);
    r.context.workspaceId = s("ws1");
    // A null QString, yet the expected bodies hold "workspaceSlug":"", so the encoder has to write
    // the member as an empty string, not as null.
    r.context.workspaceSlug = QString();
    r.conversationId = s("conv1");
    r.runId = s("run1");
    return r;
}

} // namespace

TEST(UboChatRequest, BodiesCompareAsParsedJSON)
{
    // An absent document id and an empty one differ: std::nullopt leaves documentId out of the
    // payload, while QString() writes "documentId":"".
    const struct {
        const char *name;
        UboChatRequest request;
        QByteArray body;
    } cases[] = {
        {"document", request("document", s("doc-9")),
         R"({"messages":[{"id":"u1","role":"user","parts":[{"type":"text","text":"Sammanfatta"}]}],
             "context":{"payload":{"scope":"document","documentId":"doc-9"},"workspaceId":"ws1","workspaceSlug":""},
             "conversationId":"conv1","runId":"run1"})"},
        {"workspace: the payload holds scope alone", request("workspace", std::nullopt),
         R"({"messages":[{"id":"u1","role":"user","parts":[{"type":"text","text":"Sammanfatta"}]}],
             "context":{"payload":{"scope":"workspace"},"workspaceId":"ws1","workspaceSlug":""},
             "conversationId":"conv1","runId":"run1"})"},
        {"an empty document id is still written", request("document", QString()),
         R"({"messages":[{"id":"u1","role":"user","parts":[{"type":"text","text":"Sammanfatta"}]}],
             "context":{"payload":{"scope":"document","documentId":""},"workspaceId":"ws1","workspaceSlug":""},
             "conversationId":"conv1","runId":"run1"})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(json(c.request.encode()), json(c.body));
    }
}

TEST(UboConversationSummary, ReadsStrictly)
{
    // The member "extra" is unknown to the summary and must not make reading fail.
    const UboConversationSummary full = UboConversationSummary::fromJSON(ServiceJSON::decode(
        R"({"id":"c1","title":"Avtal","scope":"document","documentId":"d1","templateId":"t","contextLabel":"Hyra",
            "lastMessageAt":"2025-03-03T09:05:00.250Z","extra":1})"));
    EXPECT_EQ(full.title, s("Avtal"));
    EXPECT_EQ(full.contextLabel, s("Hyra"));
    // The fraction .250 must survive as 250 ms, and the Z must give a UTC time.
    EXPECT_EQ(full.lastMessageAt, QDateTime(QDate(2025, 3, 3), QTime(9, 5, 0, 250), QTimeZone::utc()));
    EXPECT_EQ(UboConversationSummary::fromJSON(full.toJSON()), full);

    // A null title reads like an absent one, and the time may come without a fraction.
    const UboConversationSummary bare = UboConversationSummary::fromJSON(ServiceJSON::decode(
        R"({"id":"c2","title":null,"scope":"workspace","lastMessageAt":"2025-03-03T09:05:00Z"})"));
    EXPECT_EQ(bare.title, std::nullopt);
    EXPECT_EQ(bare.lastMessageAt, QDateTime(QDate(2025, 3, 3), QTime(9, 5), QTimeZone::utc()));

    // In order: no time, a date without a time of day, a numeric id, a null scope, and a numeric
    // title. The last shows that an optional member may be null or absent but not of another type.
    for (const char *broken : {
             R"({"id":"c","scope":"workspace"})",
             R"({"id":"c","scope":"workspace","lastMessageAt":"2025-03-03"})",
             R"({"id":5,"scope":"workspace","lastMessageAt":"2025-03-03T09:05:00Z"})",
             R"({"id":"c","scope":null,"lastMessageAt":"2025-03-03T09:05:00Z"})",
             R"({"id":"c","scope":"w","title":3,"lastMessageAt":"2025-03-03T09:05:00Z"})",
         }) {
        SCOPED_TRACE(broken);
        EXPECT_THROW(UboConversationSummary::fromJSON(ServiceJSON::decode(broken)), DecodingError);
    }
}

TEST(UboConversation, ReadsItsMessages)
{
    const UboConversation conversation = UboConversation::fromJSON(ServiceJSON::decode(
        R"({"id":"c1","scope":"document","documentId":"d1","messages":[
            {"id":"u","role":"user","parts":[{"type":"text","text":"Hej"}]},
            {"id":"a","role":"assistant","parts":[{"type":"source-document","x":1}]}],"unknown":true})"));
    // An assertion that ends the test, since the next line indexes the second message.
    ASSERT_EQ(conversation.messages.size(), 2);
    // A part of a type with no kind of its own is kept as "other" instead of failing the
    // conversation; the round trip below shows that it can also be written again.
    EXPECT_EQ(conversation.messages[1].parts[0].kind(), UboPart::Kind::other);
    EXPECT_EQ(UboConversation::fromJSON(conversation.toJSON()), conversation);

    // An empty message list is valid, but a missing one is an error, as the first broken text
    // below shows. The second fails because of a role that isn't known.
    EXPECT_TRUE(UboConversation::fromJSON(ServiceJSON::decode(R"({"id":"c","scope":"w","messages":[]})"))
                    .messages.isEmpty());
    for (const char *broken :
         {R"({"id":"c","scope":"w"})",
          R"({"id":"c","scope":"w","messages":[{"id":"m","role":"robot","parts":[]}]})"}) {
        SCOPED_TRACE(broken);
        EXPECT_THROW(UboConversation::fromJSON(ServiceJSON::decode(broken)), DecodingError);
    }
}
