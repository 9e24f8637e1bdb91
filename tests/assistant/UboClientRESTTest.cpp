/*
 * Runs the client's plain request-and-answer calls against a fake HTTP service: cancelling a run,
 * and listing, fetching and deleting saved conversations. A test registers an answer, awaits the
 * call, then looks at the result or at the requests the service recorded. Together they pin down
 * which answers count as readable, how failures surface as an APIError, and how an id is placed in
 * the path.
 */
#include "AssistantHarness.h"
#include "AssistantPrinters.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace assistanttest;
using testsupport::await;
using testsupport::awaitError;

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

TEST(UboClientREST, CancelsARun)
{
    AssistantHarness h;
    h.signIn(s("a0"), s("r0"));
    h.client.setWorkspaceID(s("ws-1"));
    const QString path = AssistantHarness::api(s("ai/runs/run7/cancel"));
    // The answer's value is never looked at; it only has to read.
    h.service.once(QStringLiteral("POST"), path, FakeResponse::json(200, R"({"success":false})"));
    await(h.ubo.cancelRun(s("run7")));
    const auto sent = h.service.requests(QStringLiteral("POST"), path);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].header("Authorization"), QByteArray("Bearer a0"));
    EXPECT_EQ(sent[0].header("x-workspace-id"), QByteArray("ws-1"));
    EXPECT_FALSE(sent[0].hasHeader("Idempotency-Key"));

    h.service.once(QStringLiteral("POST"), path, FakeResponse::json(200, R"({"cancelled":true})"));
    // The status is 200, but without a success field the answer cannot be read, so the call fails
    // instead of passing as a cancelled run.
    const auto error = awaitError<APIError>(h.ubo.cancelRun(s("run7")));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), APIError::Kind::Decoding);
}

TEST(UboClientREST, ListsSavedConversationsInTheOrderReceived)
{
    AssistantHarness h;
    h.service.on(QStringLiteral("GET"), AssistantHarness::api(s("ai/conversations")),
                 FakeResponse::json(200, R"({"conversations":[
                     {"id":"b","scope":"workspace","lastMessageAt":"2025-01-02T10:00:00Z","extra":1},
                     {"id":"a","title":"Hyresavtal","scope":"document","documentId":"d1",
                      "lastMessageAt":"2025-03-03T09:05:00.250Z"}],"total":2})"));
    // The first entry has no title and carries an unknown field, and neither stops it from being
    // read. The list is not sorted by date: "b" stays first although its last message is two
    // months older.
    const QList<UboConversationSummary> list = await(h.ubo.listConversations());
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].id, s("b"));
    EXPECT_EQ(list[1].title, s("Hyresavtal"));
    // The fraction .250 must survive as 250 milliseconds, and the trailing Z makes the time UTC.
    EXPECT_EQ(list[1].lastMessageAt, QDateTime(QDate(2025, 3, 3), QTime(9, 5, 0, 250), QTimeZone::utc()));
}

TEST(UboClientREST, OneBadSummaryFailsTheWholeList)
{
    // In the first answer "a" is valid and only "b" lacks lastMessageAt, yet no partial list is
    // returned. A numeric id is not converted to text, and a date without a time is not accepted
    // as lastMessageAt.
    for (
        const char *answer : {
            R"({"conversations":[{"id":"a","scope":"w","lastMessageAt":"2025-01-02T10:00:00Z"},{"id":"b","scope":"w"}]})",
            R"({"conversations":[{"id":1,"scope":"w","lastMessageAt":"2025-01-02T10:00:00Z"}]})",
            R"({"conversations":[{"id":"a","scope":"w","lastMessageAt":"2025-01-02"}]})",
            R"({"items":[]})",
            "not json",
        }) {
        SCOPED_TRACE(answer);
        AssistantHarness h;
        h.service.on(QStringLiteral("GET"), AssistantHarness::api(s("ai/conversations")),
                     FakeResponse::json(200, answer));
        const auto error = awaitError<APIError>(h.ubo.listConversations());
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), APIError::Kind::Decoding);
        EXPECT_EQ(error->description(), s("Svaret från mirvo gick inte att läsa."));
    }
}

TEST(UboClientREST, FetchesAConversation)
{
    AssistantHarness h;
    h.service.on(QStringLiteral("GET"), AssistantHarness::api(s("ai/conversations/c1")),
                 FakeResponse::json(200, R"({"id":"c1","scope":"document","documentId":"d1","messages":[
                     {"id":"u","role":"user","parts":[{"type":"text","text":"Vad gäller?"}]}]})"));
    const UboConversation conversation = await(h.ubo.fetchConversation(s("c1")));
    EXPECT_EQ(conversation.id, s("c1"));
    ASSERT_EQ(conversation.messages.size(), 1);
    EXPECT_EQ(conversation.messages[0].parts[0].asText()->text, s("Vad gäller?"));

    // For an error status the message in the body becomes the error's description.
    h.service.on(QStringLiteral("GET"), AssistantHarness::api(s("ai/conversations/c2")),
                 FakeResponse::json(404, R"({"message":"Finns inte"})"));
    const auto error = awaitError<APIError>(h.ubo.fetchConversation(s("c2")));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->status(), 404);
    EXPECT_EQ(error->description(), s("Finns inte"));
}

TEST(UboClientREST, DeletesOnAny2xxWhateverTheBody)
{
    // The status alone decides: a 204 without a body and a 200 whose body is not JSON both count
    // as deleted.
    for (const FakeResponse &answer : {FakeResponse::empty(204), FakeResponse::json(200, "not json"),
                                       FakeResponse::json(202, R"({"deleted":true})")}) {
        AssistantHarness h;
        h.service.on(QStringLiteral("DELETE"), AssistantHarness::api(s("ai/conversations/c1")), answer);
        await(h.ubo.deleteConversation(s("c1")));
        EXPECT_EQ(h.service.requests().size(), 1);
    }
}

TEST(UboClientREST, IdsStayOnePathSegment)
{
    AssistantHarness h;
    // Sent encoded, so an id can never reach another endpoint of the service.
    awaitError<APIError>(h.ubo.deleteConversation(s("../../documents/d1"))); // the fake knows no such path
    ASSERT_EQ(h.service.requests().size(), 1);
    // The slashes in the id are sent as %2F, so its dots cannot climb the path and the whole id
    // remains the last segment.
    EXPECT_EQ(h.service.requests()[0].target, s("/api/mobile/v1/ai/conversations/..%2F..%2Fdocuments%2Fd1"));

    h.service.clearRequests();
    // Encoding cannot help with these: dots are unreserved characters that path normalisation
    // removes, and an empty id would leave no segment at all. The calls must therefore fail before
    // anything is sent, which the empty request log confirms after the loop.
    for (const char *id : {"", ".", ".."}) {
        SCOPED_TRACE(id);
        const auto error = awaitError<APIError>(h.ubo.deleteConversation(s(id)));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), APIError::Kind::Transport);
        EXPECT_TRUE(awaitError<APIError>(h.ubo.fetchConversation(s(id))));
        EXPECT_TRUE(awaitError<APIError>(h.ubo.cancelRun(s(id))));
    }
    EXPECT_TRUE(h.service.requests().isEmpty());
}
