/*
 * Drives the streamed chat call from end to end against a fake HTTP service. A test queues the
 * service's answer, opens the stream with UboClient::stream, and then reads chunks with next()
 * until it gives nothing or throws. Failures before the stream exists, such as an error status or
 * a rejected refresh, come out of stream(); later ones, such as a dropped connection or silence,
 * come out of next() after the chunks that arrived. The tests also cover token refresh, size caps,
 * cancellation and redirects. Answers are queued before the call that will use them, while body
 * bytes may follow later.
 */
#include "AssistantHarness.h"
#include "AssistantPrinters.h"

#include "service/AuthError.h"
#include "service/JSONCoding.h"
#include "service/TaskCancelled.h"

#include "support/StartedTask.h"

#include <gtest/gtest.h>

using namespace assistanttest;
using testsupport::await;
using testsupport::awaitError;
using testsupport::StartedTask;

namespace {

const QString kRefresh = AssistantHarness::api(QStringLiteral("auth/refresh"));

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// The ids are fixed, so a second call builds an equal request. The header test relies on this when
// it compares the sent body with a freshly encoded one.
UboChatRequest chatRequest()
{
    UboChatRequest request;
    request.messages = {
        UboMessage{s("u1"), UboMessage::Role::user, {UboPart::text(UboText{s("Hej"), {}, {}})}}};
    request.context.payload.scope = s("document");
    request.context.payload.documentId = s("d1");
    request.context.workspaceId = s("ws-1");
    request.conversationId = s("conv");
    request.runId = s("run");
    return request;
}

const UboChunk kDone{UboChunk::Done{}};

UboChunk delta(const char *text)
{
    return UboChunk{UboChunk::TextDelta{s("t"), s(text)}};
}

} // namespace

TEST(UboClientChat, PostsTheConversationWithTheServiceHeaders)
{
    AssistantHarness h;
    h.signIn(s("a0"), s("r0"));
    h.client.setWorkspaceID(s("ws-1"));
    auto body = h.streamNextChat();
    body->finishReply();
    const auto stream = await(h.ubo.stream(chatRequest()));
    EXPECT_EQ(readToEnd(*stream), QList<UboChunk>{kDone});

    const auto sent = h.chatRequests();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].target, s("/api/mobile/v1/ai/chat"));
    EXPECT_EQ(sent[0].header("Content-Type"), QByteArray("application/json"));
    EXPECT_EQ(sent[0].header("Authorization"), QByteArray("Bearer a0"));
    EXPECT_EQ(sent[0].header("x-workspace-id"), QByteArray("ws-1"));
    EXPECT_FALSE(sent[0].hasHeader("Accept"));
    EXPECT_FALSE(sent[0].hasHeader("Idempotency-Key"));
    EXPECT_FALSE(sent[0].hasHeader("Cookie"));
    // Both sides are decoded first, so the comparison is about the JSON values and not about the
    // bytes or the order of the keys.
    EXPECT_EQ(JSONValue::fromJSON(ServiceJSON::decode(sent[0].body)),
              JSONValue::fromJSON(ServiceJSON::decode(chatRequest().encode())));

    // Without a workspace or a token neither header is sent.
    AssistantHarness bare;
    // An empty body is enough here, because opening the stream needs only the head. That the reply
    // lacks its end would show first when the stream is read, which this part does not do.
    bare.streamNextChat()->finish();
    await(bare.ubo.stream(chatRequest()));
    ASSERT_EQ(bare.chatRequests().size(), 1);
    EXPECT_FALSE(bare.chatRequests()[0].hasHeader("x-workspace-id"));
    EXPECT_FALSE(bare.chatRequests()[0].hasHeader("Authorization"));
}

TEST(UboClientChat, EachChunkIsHandedOnWhileTheBodyStillStreams)
{
    AssistantHarness h;
    auto body = h.streamNextChat();
    // Started rather than awaited to the end of a body, since nothing has been sent yet: if
    // opening waited for body bytes, finish() could not succeed.
    StartedTask<std::unique_ptr<UboChunkStream>> opening(h.ubo.stream(chatRequest()));
    // The call returns with the head, before any of the body.
    ASSERT_TRUE(opening.finish());
    const std::unique_ptr<UboChunkStream> stream = opening.take();

    body->sendEvent(textDelta("t", "Hej"));
    EXPECT_EQ(await(stream->next()), delta("Hej"));
    // A line in two pieces is handed on when its line feed arrives.
    StartedTask<std::optional<UboChunk>> next(stream->next());
    // The line has no line feed yet, so although its JSON is complete the waiting next() must not
    // deliver it. Waiting until it is sent keeps the check below from passing merely because the
    // bytes had not left.
    body->send("data: " + textDelta("t", " då"));
    ASSERT_TRUE(body->waitUntilSent());
    EXPECT_FALSE(next.done());
    // The \r\n completes the waiting line and its carriage return is dropped. The keep-alive
    // comment and the blank line yield no chunk, so the following next() goes straight to [DONE].
    body->send("\r\n: keep-alive\n\ndata: [DONE]\n");
    ASSERT_TRUE(next.finish());
    EXPECT_EQ(next.value(), delta(" då"));
    EXPECT_EQ(await(stream->next()), kDone);
    // The last line of a body without a final line feed still counts.
    body->send("data: " + textDelta("t", "!"));
    body->finish();
    // Reading goes on after [DONE], and because the reply's end has already been seen, the end of
    // the body is not taken for a lost connection.
    EXPECT_EQ(readToEnd(*stream), QList<UboChunk>{delta("!")});
}

TEST(UboClientChat, A401IsRefreshedOnceAndRepeated)
{
    AssistantHarness h;
    h.signIn(s("a0"), s("r0"));
    h.client.setWorkspaceID(s("ws-1"));
    // This 401 is queued before the streamed answer, so the first request gets the 401 and the
    // repeat gets the stream.
    h.service.unauthorizedOnce(QStringLiteral("POST"), AssistantHarness::chatPath());
    auto body = h.streamNextChat();
    h.answerRefreshWith(s("a1"), s("r1"));
    body->sendEvent("[DONE]");
    body->finish();

    const auto stream = await(h.ubo.stream(chatRequest()));
    EXPECT_EQ(readToEnd(*stream), QList<UboChunk>{kDone});
    EXPECT_EQ(h.service.count(QStringLiteral("POST"), kRefresh), 1);
    const auto sent = h.chatRequests();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].header("Authorization"), QByteArray("Bearer a0"));
    EXPECT_EQ(sent[1].header("Authorization"), QByteArray("Bearer a1"));
    EXPECT_EQ(sent[1].header("x-workspace-id"), QByteArray("ws-1"));
    // The repeat must carry the whole conversation again, with only the token renewed.
    EXPECT_EQ(sent[1].body, sent[0].body);
    EXPECT_EQ(h.sessionExpiredCalls, 0);
}

TEST(UboClientChat, A401AfterTheTokenChangedMeanwhileRepeatsAtOnce)
{
    AssistantHarness h;
    h.signIn(s("a0"), s("r0"));
    h.service.unauthorizedOnce(QStringLiteral("POST"), AssistantHarness::chatPath());
    h.streamNextChat()->finish();
    StartedTask<std::unique_ptr<UboChunkStream>> opening(h.ubo.stream(chatRequest()));
    // The 401 belongs to a0, but by the time it is handled the stored token is a1. The client can
    // repeat with a1 directly; a refresh here would spend r1 for nothing, which is why the refresh
    // count must stay 0.
    h.signIn(s("a1"), s("r1")); // as another call's refresh leaves it, before the 401 is read
    ASSERT_TRUE(opening.finish());
    EXPECT_TRUE(opening.succeeded());
    EXPECT_EQ(h.service.count(QStringLiteral("POST"), kRefresh), 0);
    const auto sent = h.chatRequests();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[1].header("Authorization"), QByteArray("Bearer a1"));
}

TEST(UboClientChat, A401OnTheRepeatIsAnHTTPErrorWithItsMessage)
{
    AssistantHarness h;
    h.signIn(s("a0"), s("r0"));
    h.service.unauthorizedOnce(QStringLiteral("POST"), AssistantHarness::chatPath());
    // The second 401 answers the request already sent with the new token. It must not start
    // another refresh, or a service that keeps refusing would cause a loop, and it does not end
    // the session since the refresh itself succeeded.
    h.service.once(QStringLiteral("POST"), AssistantHarness::chatPath(),
                   FakeResponse::json(401, R"({"message":"Ingen åtkomst"})"));
    h.answerRefreshWith(s("a1"), s("r1"));
    const auto error = awaitError<APIError>(h.ubo.stream(chatRequest()));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), APIError::Kind::Http);
    EXPECT_EQ(error->status(), 401);
    EXPECT_EQ(error->description(), s("Ingen åtkomst"));
    EXPECT_EQ(h.service.count(QStringLiteral("POST"), kRefresh), 1);
    EXPECT_EQ(h.sessionExpiredCalls, 0);
}

TEST(UboClientChat, ARejectedRefreshExpiresTheSession)
{
    for (const bool withToken : {true, false}) {
        SCOPED_TRACE(withToken ? "token sent" : "no token");
        AssistantHarness h;
        if (withToken)
            h.signIn(s("a0"), s("r0"));
        // Registered with on() rather than once(), so a repeat would also get an answer and be
        // counted. The single chat request therefore shows that nothing was repeated after the
        // rejected refresh.
        h.service.on(QStringLiteral("POST"), AssistantHarness::chatPath(), FakeResponse::empty(401));
        h.service.on(QStringLiteral("POST"), kRefresh, FakeResponse::json(401, "{}"));
        const auto error = awaitError<APIError>(h.ubo.stream(chatRequest()));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), APIError::Kind::SessionExpired);
        EXPECT_EQ(h.sessionExpiredCalls, 1);
        EXPECT_EQ(h.chatRequests().size(), 1);
    }
}

TEST(UboClientChat, AnotherRefreshFailurePassesUnchanged)
{
    AssistantHarness h;
    h.signIn(s("a0"), s("r0"));
    h.service.on(QStringLiteral("POST"), AssistantHarness::chatPath(), FakeResponse::empty(401));
    // A 503 says nothing about whether the session is valid, so the caller gets that error with
    // its own status and the session is not reported as expired.
    h.service.on(QStringLiteral("POST"), kRefresh, FakeResponse::json(503, R"({"message":"Underhåll"})"));
    const auto error = awaitError<APIError>(h.ubo.stream(chatRequest()));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->status(), 503);
    EXPECT_EQ(h.sessionExpiredCalls, 0);
    EXPECT_EQ(h.chatRequests().size(), 1);
}

TEST(UboClientChat, ErrorAnswersShowErrorBeforeMessage)
{
    // A text in "error" wins over "message", but an "error" that is an object is passed over, so
    // the 429 shows "Försök senare". Without a usable text there is no parsed body at all: the 503
    // loses its code "C" too, and the shown sentence is built from the status.
    const struct {
        int status;
        QByteArray body;
        std::optional<QString> message;
        std::optional<QString> code;
        QString shown;
    } cases[] = {
        {400, R"({"error":"Frågan är för lång","message":"too long","code":"E1"})", s("Frågan är för lång"),
         s("E1"), s("Frågan är för lång")},
        {429,
         R"({"error":{"nested":true},"message":"Försök senare"})",
         s("Försök senare"),
         {},
         s("Försök senare")},
        {500, "<html>fel</html>", {}, {}, s("Något gick fel (500). Försök igen.")},
        {502, R"(["error"])", {}, {}, s("Något gick fel (502). Försök igen.")},
        {503, R"({"detail":"x","code":"C"})", {}, {}, s("Något gick fel (503). Försök igen.")},
        {404, "", {}, {}, s("Något gick fel (404). Försök igen.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        AssistantHarness h;
        h.service.on(QStringLiteral("POST"), AssistantHarness::chatPath(),
                     FakeResponse::json(c.status, c.body));
        const auto error = awaitError<APIError>(h.ubo.stream(chatRequest()));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), APIError::Kind::Http);
        EXPECT_EQ(error->status(), c.status);
        EXPECT_EQ(error->body() ? std::optional<QString>(error->body()->message) : std::nullopt, c.message);
        EXPECT_EQ(error->body() ? error->body()->code : std::nullopt, c.code);
        EXPECT_EQ(error->description(), c.shown);
    }
}

TEST(UboClientChat, AnErrorBodyPastItsCapIsATransportFailure)
{
    AssistantHarness h;
    auto body = h.streamNextChat(500);
    StartedTask<std::unique_ptr<UboChunkStream>> opening(h.ubo.stream(chatRequest()));
    const QByteArray piece(64 * 1024, 'x');
    // The condition uses <=, so the pieces add up to more than the cap if the client keeps
    // reading. The loop stops early once the call has failed, since the client may then have
    // closed the connection.
    for (qsizetype sent = 0; sent <= UboClient::kMaxErrorBodyBytes && !opening.done(); sent += piece.size()) {
        body->send(piece);
        body->waitUntilSent();
    }
    ASSERT_TRUE(opening.finish());
    const auto error = opening.error<APIError>();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), APIError::Kind::Transport);
    // Failing the call is not enough; the connection must be closed as well, or the rest of the
    // body would still be downloaded.
    EXPECT_TRUE(body->waitUntilClientGone());
}

TEST(UboClientChat, ALineWithoutEndPastTheCapIsATransportFailure)
{
    AssistantHarness h;
    auto body = h.streamNextChat();
    const auto stream = await(h.ubo.stream(chatRequest()));
    // The reply is already complete before the oversized line starts, so the test shows that a
    // finished reply does not hide the failure.
    body->sendEvent("[DONE]");
    // The stream is passed as a parameter instead of being captured. The lambda is a temporary
    // that is gone after this statement, and captures would go with it while the coroutine is
    // still suspended; *stream itself outlives the task.
    StartedTask<QList<UboChunk>> reading([](UboChunkStream &s) -> QCoro::Task<QList<UboChunk>> {
        QList<UboChunk> chunks;
        while (std::optional<UboChunk> chunk = co_await s.next())
            chunks.append(*chunk);
        co_return chunks;
    }(*stream));
    const QByteArray piece(1024 * 1024, 'x');
    // No piece contains a line feed, so the parser has to hold them all as one unfinished line
    // until it passes the cap.
    for (qsizetype sent = 0; sent <= UboSSEParser::kDefaultMaxLineBytes && !reading.done();
         sent += piece.size()) {
        body->send(piece);
        body->waitUntilSent();
    }
    ASSERT_TRUE(reading.finish());
    const auto error = reading.error<APIError>();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), APIError::Kind::Transport);
    EXPECT_TRUE(body->waitUntilClientGone());
}

TEST(UboClientChat, ADroppedConnectionEndsTheStreamAfterTheChunksSoFar)
{
    AssistantHarness h;
    auto body = h.streamNextChat();
    const auto stream = await(h.ubo.stream(chatRequest()));
    body->sendEvent(textDelta("t", "Halv"));
    body->drop();
    // The chunk that arrived before the drop is delivered first; the failure comes only with the
    // next call, so the text received so far is kept.
    EXPECT_EQ(await(stream->next()), delta("Halv"));
    const auto error = awaitError<APIError>(stream->next());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), APIError::Kind::Offline);
}

// The end of the body alone does not tell a finished reply from a dropped connection (Qt reports
// some drops as a complete body); the reply's own end does.
TEST(UboClientChat, ABodyThatEndsBeforeTheReplyIsALostConnection)
{
    const UboChunk finish{UboChunk::Finish{}};
    // A finish chunk, an abort chunk or [DONE] marks the reply's end, and one of them is enough.
    // The text case delivers "Halv" and then fails, so a half answer is not mistaken for a whole
    // one.
    const struct {
        const char *name;
        QByteArray body;
        QList<UboChunk> chunks;
        bool lost;
    } cases[] = {
        {"an empty body", "", {}, true},
        {"text without the reply's end", "data: " + textDelta("t", "Halv") + "\n", {delta("Halv")}, true},
        {"a finish chunk without [DONE]", "data: {\"type\":\"finish\"}\n", {finish}, false},
        {"an abort chunk", "data: {\"type\":\"abort\"}\n", {UboChunk{UboChunk::Abort{}}}, false},
        {"[DONE] without a final line feed", "data: [DONE]", {kDone}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AssistantHarness h;
        auto body = h.streamNextChat();
        body->send(c.body);
        body->finish();
        const auto stream = await(h.ubo.stream(chatRequest()));
        QList<UboChunk> chunks;
        std::optional<APIError> failure;
        try {
            // The chunks are gathered outside the try block, so those delivered before a failure
            // can still be compared after it is caught.
            while (std::optional<UboChunk> chunk = await(stream->next()))
                chunks.append(*chunk);
        } catch (const APIError &error) {
            failure = error;
        }
        EXPECT_EQ(chunks, c.chunks);
        EXPECT_EQ(failure.has_value(), c.lost);
        if (failure) {
            EXPECT_EQ(failure->kind(), APIError::Kind::Offline);
        }
    }
}

TEST(UboClientChat, AnAnswerThatFallsSilentEndsInATransportFailure)
{
    AssistantHarness h;
    // The chat request may stay idle for a minute; the answer streams for as long as bytes come.
    HTTPRequest request = h.ubo.makeChatRequest(chatRequest());
    EXPECT_EQ(request.timeout, std::chrono::seconds(60));

    // The same rule on a short idle time: the chunk that came counts, then the silence ends the answer
    // as a failure, never as a cancellation that the chat would keep quiet about.
    request.timeout = std::chrono::seconds(1);
    // The stream is built by hand from the transport's lines, because stream() would make its own
    // request with the 60 second limit and the test would have to wait that long.
    auto body = h.streamNextChat();
    body->sendEvent(textDelta("t", "a"));
    UboChunkStream stream(await(h.ubo.streamTransport()->lines(request)));
    EXPECT_EQ(await(stream.next()), delta("a"));
    const auto error = awaitError<APIError>(stream.next());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), APIError::Kind::Transport);
    EXPECT_TRUE(body->waitUntilClientGone());
}

TEST(UboClientChat, NoAnswerAtAllIsATransportFailure)
{
    // The service lives just long enough to be given a port. Leaving the block destroys it, so
    // nothing listens there and the connection should be refused.
    int port = 0;
    {
        testsupport::FakeService gone;
        port = gone.port();
    }
    AssistantHarness h;
    AppConfig config = h.config();
    config.baseURL = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
    // Each object keeps a pointer to the one before it, so they are declared in this order and
    // destroyed in reverse. They share the harness's tokens and transport; only the base URL
    // differs.
    AuthService auth(config, &h.tokens, h.transport);
    APIClient api(&auth, h.transport);
    UboClient client(&api, h.ubo.streamTransport());
    const auto error = awaitError<APIError>(client.stream(chatRequest()));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), APIError::Kind::Transport);
}

TEST(UboClientChat, CancellingStopsTheDownload)
{
    AssistantHarness h;
    auto body = h.streamNextChat();
    auto cancellation = std::make_shared<RequestCancellation>();
    const auto stream = await(h.ubo.stream(chatRequest(), cancellation));
    body->sendEvent(textDelta("t", "a"));
    EXPECT_EQ(await(stream->next()), delta("a"));
    // next() must already be waiting when cancel() is called, so that the test covers waking a
    // suspended read. It ends with TaskCancelled and not with an APIError, which lets a caller
    // tell a stop by the user from a failure.
    StartedTask<std::optional<UboChunk>> waiting(stream->next());
    cancellation->cancel();
    ASSERT_TRUE(waiting.finish());
    EXPECT_TRUE(waiting.error<TaskCancelled>());
    EXPECT_TRUE(body->waitUntilClientGone());

    // Cancelled before it is sent: nothing goes out.
    h.service.clearRequests();
    // A cancellation stays cancelled once it is used, so passing the same one to a new request
    // ends that request at once.
    EXPECT_TRUE(awaitError<TaskCancelled>(h.ubo.stream(chatRequest(), cancellation)));
    EXPECT_TRUE(h.chatRequests().isEmpty());
}

TEST(UboClientChat, DroppingTheStreamStopsTheDownload)
{
    AssistantHarness h;
    auto body = h.streamNextChat();
    auto stream = await(h.ubo.stream(chatRequest()));
    body->sendEvent(textDelta("t", "a"));
    // Waiting for the bytes to leave makes sure the download is under way before the stream is
    // destroyed.
    ASSERT_TRUE(body->waitUntilSent());
    // The stream owns the download: destroying it without cancelling or reading to the end must
    // close the connection.
    stream.reset();
    EXPECT_TRUE(body->waitUntilClientGone());
}

TEST(UboClientChat, ARedirectToAnotherOriginIsNotFollowed)
{
    AssistantHarness h;
    // A second service on another port of the same host, which already makes it a different
    // origin.
    testsupport::FakeService elsewhere;
    h.signIn(s("a0"), s("r0"));
    h.client.setWorkspaceID(s("ws-1"));
    QUrl target = elsewhere.baseURL();
    target.setPath(AssistantHarness::chatPath());
    // A 307 keeps the method and the body, so following it would send the conversation to the
    // other origin. The call fails instead, and the other service must not have seen a single
    // request.
    h.service.on(QStringLiteral("POST"), AssistantHarness::chatPath(), FakeResponse::redirect(307, target));
    const auto error = awaitError<APIError>(h.ubo.stream(chatRequest()));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), APIError::Kind::Transport);
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

TEST(UboClientChat, ARedirectWithinTheOriginIsFollowed)
{
    AssistantHarness h;
    h.signIn(s("a0"), s("r0"));
    QUrl target = h.service.baseURL();
    // Only the path changes, so the origin is the same and the request may move on with its
    // Authorization header. The streamed answer is registered for the new path alone, so reading
    // [DONE] shows that the redirect was followed.
    target.setPath(AssistantHarness::api(QStringLiteral("ai/chat-v2")));
    h.service.on(QStringLiteral("POST"), AssistantHarness::chatPath(), FakeResponse::redirect(307, target));
    auto body = std::make_shared<FakeStream>();
    h.service.on(QStringLiteral("POST"), target.path(), FakeResponse::streamed(body));
    body->sendEvent("[DONE]");
    body->finish();
    const auto stream = await(h.ubo.stream(chatRequest()));
    EXPECT_EQ(readToEnd(*stream), QList<UboChunk>{kDone});
    const auto moved = h.service.requests(QStringLiteral("POST"), target.path());
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(moved[0].header("Authorization"), QByteArray("Bearer a0"));
}
