/*
 * Runs the API client against a fake HTTP service and checks both what goes over the wire and what
 * the caller gets back. A typical test builds its own harness, stores a token pair, scripts the
 * fake's answers, awaits a client call and then reads the requests the fake recorded. The pair
 * a0/r0 is the one signed in with and a1/r1 the one a refresh hands out, so the Authorization
 * header shows which side of a refresh a request belongs to. Answers have to be scripted before
 * the call, since an unscripted path is answered 404. Uploads go to a full URL of their own
 * instead of a path under the API root.
 */
#include "service/APIClient.h"
#include "service/FileReadError.h"
#include "service/JSONReader.h"
#include "service/ServiceAnswer.h"
#include "service/TaskCancelled.h"

#include "support/StartedTask.h"
#include "support/TestEnvironment.h"
#include "support/service/ServiceHarness.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testsupport::await;
using testsupport::awaitError;
using testsupport::FakeResponse;
using testsupport::ServiceHarness;
using testsupport::StartedTask;

namespace {

// The fake is scripted and queried by full path, while the client takes paths relative to the API
// root; that is why "me" appears in both forms below.
const QString kMe = ServiceHarness::api(QStringLiteral("me"));
const QString kRefresh = ServiceHarness::api(QStringLiteral("auth/refresh"));

// Hands on the client's task without awaiting it. QCoro tasks start at once, so a test can have
// several of these calls under way before it awaits the first.
QCoro::Task<QByteArray> getMe(APIClient &client)
{
    return client.send(HTTPMethod::Get, QStringLiteral("me"));
}

} // namespace

// Three calls with the same session and workspace: a GET, a POST with body and key, and a bare
// POST. What they share must be on all three, the rest only where the call gave it.
TEST(APIClient, HeadersOnEveryCall)
{
    ServiceHarness h;
    h.signIn(QStringLiteral("a0"), QStringLiteral("r0"));
    h.client.setWorkspaceID(QStringLiteral("ws-1"));
    h.service.on(QStringLiteral("GET"), kMe, FakeResponse::json(200, R"({"ok":true})"));
    h.service.on(QStringLiteral("POST"), ServiceHarness::api(QStringLiteral("documents")),
                 FakeResponse::json(201, "{}"));

    EXPECT_EQ(await(getMe(h.client)), QByteArray(R"({"ok":true})"));
    await(h.client.send(HTTPMethod::Post, QStringLiteral("documents"), {}, QByteArray(R"({"name":"Avtal"})"),
                        QStringLiteral("key-1")));
    // A POST without a body shows that Content-Type follows the body and not the method.
    await(h.client.send(HTTPMethod::Post, QStringLiteral("documents")));

    const auto sent = h.service.requests();
    // An ASSERT, because the indexing below would run past the end of a shorter list.
    ASSERT_EQ(sent.size(), 3);
    for (const auto &request : sent) {
        SCOPED_TRACE(request.target.toStdString());
        EXPECT_EQ(request.header("Accept"), QByteArray("application/json"));
        EXPECT_EQ(request.header("Authorization"), QByteArray("Bearer a0"));
        EXPECT_EQ(request.header("x-workspace-id"), QByteArray("ws-1"));
    }
    EXPECT_FALSE(sent[0].hasHeader("Content-Type"));
    EXPECT_FALSE(sent[0].hasHeader("Idempotency-Key"));
    EXPECT_EQ(sent[1].method, QStringLiteral("POST"));
    EXPECT_EQ(sent[1].body, QByteArray(R"({"name":"Avtal"})"));
    EXPECT_EQ(sent[1].header("Content-Type"), QByteArray("application/json"));
    EXPECT_EQ(sent[1].header("Idempotency-Key"), QByteArray("key-1"));
    EXPECT_FALSE(sent[2].hasHeader("Content-Type"));
    EXPECT_TRUE(sent[2].body.isEmpty());
}

// With no workspace set, the header is left out altogether rather than sent empty. The same goes
// for the key and the content type of a call that passes neither key nor body.
TEST(APIClient, NoWorkspaceNoTokenNoHeaders)
{
    ServiceHarness h;
    h.service.on(QStringLiteral("DELETE"), ServiceHarness::api(QStringLiteral("documents/d1/signers/s1")),
                 FakeResponse::empty(204));
    h.signIn(QStringLiteral("a0"), QStringLiteral("r0"));
    await(h.client.send(HTTPMethod::Delete, QStringLiteral("documents/d1/signers/s1")));
    const auto sent = h.service.requests();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].method, QStringLiteral("DELETE"));
    EXPECT_FALSE(sent[0].hasHeader("x-workspace-id"));
    EXPECT_FALSE(sent[0].hasHeader("Idempotency-Key"));
    EXPECT_FALSE(sent[0].hasHeader("Content-Type"));
}

// The colons and the suffix must arrive byte for byte: a service recognises a repeated operation
// by an identical key, so an altered one would count as a new operation.
TEST(APIClient, IdempotencyKeyPassesThroughUnchanged)
{
    ServiceHarness h;
    h.signIn(QStringLiteral("a0"), QStringLiteral("r0"));
    const QString key = QStringLiteral("7d9f0c1e-2b3a-4c5d-8e9f-0a1b2c3d4e5f:addSigner:2");
    const QString path = ServiceHarness::api(QStringLiteral("documents/d1/signers"));
    h.service.on(QStringLiteral("POST"), path, FakeResponse::json(200, "{}"));
    await(h.client.send(HTTPMethod::Post, QStringLiteral("documents/d1/signers"), {}, QByteArray("{}"), key));
    EXPECT_EQ(h.service.requests(QStringLiteral("POST"), path).at(0).header("Idempotency-Key"), key.toUtf8());
}

// Compares the raw request target, so the order of the query items and their exact
// percent-encoding both count.
TEST(APIClient, URLsUnderTheAPIRootWithSortedEncodedQuery)
{
    ServiceHarness h;
    struct Case {
        QString path;
        APIQuery query;
        QString target;
    };
    // The first case passes status, perPage, search, page and expects page, perPage, status:
    // sorted by name, with the valueless search dropped. When nothing is left, as in the second
    // case, there is no question mark either. A plus must become %2B, since many servers read a
    // bare plus as a space, while the comma stays as it is. In the last case the slash inside the
    // identifier becomes %2F, so it does not start a new path segment.
    const Case cases[] = {
        {QStringLiteral("documents"),
         {{"status", QStringLiteral("DRAFT,PENDING")},
          {"perPage", QStringLiteral("20")},
          {"search", std::nullopt},
          {"page", QStringLiteral("1")}},
         QStringLiteral("/api/mobile/v1/documents?page=1&perPage=20&status=DRAFT,PENDING")},
        {QStringLiteral("documents"), {{"search", std::nullopt}}, QStringLiteral("/api/mobile/v1/documents")},
        {QStringLiteral("contacts"),
         {{"search", QStringLiteral("+46 70-123 45 67")}},
         QStringLiteral("/api/mobile/v1/contacts?search=%2B46%2070-123%2045%2067")},
        {QStringLiteral("contacts"),
         {{"search", QStringLiteral("a&b=c#d?é")}},
         QStringLiteral("/api/mobile/v1/contacts?search=a%26b%3Dc%23d%3F%C3%A9")},
        {QStringLiteral("documents/") + encodePathSegment(QStringLiteral("a/b c")) +
             QStringLiteral("/signers"),
         {},
         QStringLiteral("/api/mobile/v1/documents/a%2Fb%20c/signers")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        // The list would otherwise keep growing, and index 0 would still be the first case's
        // request.
        h.service.clearRequests();
        awaitError<APIError>(h.client.send(HTTPMethod::Get, c.path, c.query)); // the fake answers 404
        ASSERT_EQ(h.service.requests().size(), 1);
        EXPECT_EQ(h.service.requests().at(0).target, c.target);
    }
}

// The full course of a renewal: PATCH with a0 is answered 401, one refresh brings a1, and the
// PATCH goes out again with a1. The caller sees only the final answer.
TEST(APIClient, OneRefreshAndOneRepeatAfter401)
{
    ServiceHarness h;
    h.signIn(QStringLiteral("a0"), QStringLiteral("r0"));
    h.client.setWorkspaceID(QStringLiteral("ws-1"));
    const QString path = ServiceHarness::api(QStringLiteral("documents/d1"));
    // The single 401 is used up before the standing answer scripted next, so the first attempt
    // fails and the repeat succeeds.
    h.service.unauthorizedOnce(QStringLiteral("PATCH"), path);
    h.service.on(QStringLiteral("PATCH"), path, FakeResponse::json(200, R"({"id":"d1"})"));
    h.answerRefreshWith(QStringLiteral("a1"), QStringLiteral("r1"));

    EXPECT_EQ(await(h.client.send(HTTPMethod::Patch, QStringLiteral("documents/d1"), {},
                                  QByteArray(R"({"name":"x"})"), QStringLiteral("k-1"))),
              QByteArray(R"({"id":"d1"})"));
    EXPECT_EQ(h.service.count(QStringLiteral("POST"), kRefresh), 1);
    const auto attempts = h.service.requests(QStringLiteral("PATCH"), path);
    ASSERT_EQ(attempts.size(), 2);
    EXPECT_EQ(attempts[0].header("Authorization"), QByteArray("Bearer a0"));
    EXPECT_EQ(attempts[1].header("Authorization"), QByteArray("Bearer a1"));
    // Apart from the token, the repeat must be the same request. Keeping the idempotency key
    // matters most, as it lets the service treat both attempts as one operation.
    for (const QByteArray name : {"x-workspace-id", "Idempotency-Key", "Content-Type", "Accept"})
        EXPECT_EQ(attempts[1].header(name), attempts[0].header(name)) << name.constData();
    EXPECT_EQ(attempts[1].body, attempts[0].body);
    EXPECT_EQ(h.sessionExpiredCalls, 0);
}

// Covers both moments of a cancel: while the answer is awaited, and before anything has been sent.
TEST(APIClient, ACallerCancelsItsRequest)
{
    ServiceHarness h;
    h.signIn(QStringLiteral("a0"), QStringLiteral("r0"));
    const QString contacts = ServiceHarness::api(QStringLiteral("contacts"));
    // The answer is put off for 30 seconds, so the search can end early only through the cancel.
    h.service.on(QStringLiteral("GET"), contacts, FakeResponse::json(200, R"({"data":[]})").after(30s));

    // A newer search replaces the one in flight.
    auto older = std::make_shared<RequestCancellation>();
    StartedTask<ContactList> search(h.client.contacts(QStringLiteral("an"), 1, 20, older));
    // Cancelling before the request has arrived would test the second situation below instead of
    // this one.
    ASSERT_TRUE(h.service.waitForRequests(1));
    older->cancel();
    ASSERT_TRUE(search.finish());
    EXPECT_TRUE(search.error<TaskCancelled>());

    // Cancelled before it is sent: nothing goes out.
    h.service.clearRequests();
    // Reuses the object cancelled above: a cancellation stays in force, and a new call given it
    // ends with TaskCancelled straight away.
    EXPECT_TRUE(awaitError<TaskCancelled>(
        h.client.send(HTTPMethod::Get, QStringLiteral("me"), {}, std::nullopt, std::nullopt, older)));
    EXPECT_TRUE(h.service.requests().isEmpty());
}

// The refresh belongs to all callers, so one of them leaving must not stop it. That caller's own
// request, however, is not sent again.
TEST(APIClient, ACallerThatGoesAwayDuringTheSharedRefreshGetsNoRepeatWhileTheRefreshCompletes)
{
    ServiceHarness h;
    h.signIn(QStringLiteral("a0"), QStringLiteral("r0"));
    h.service.unauthorizedOnce(QStringLiteral("GET"), kMe);
    h.service.on(QStringLiteral("GET"), kMe, FakeResponse::json(200, "{}"));
    // The delay keeps the refresh open long enough for the cancel to fall in the middle of it.
    h.answerRefreshWith(QStringLiteral("a1"), QStringLiteral("r1"), 300ms);

    auto cancellation = std::make_shared<RequestCancellation>();
    StartedTask<QByteArray> call(
        h.client.send(HTTPMethod::Get, QStringLiteral("me"), {}, std::nullopt, std::nullopt, cancellation));
    ASSERT_TRUE(h.service.waitForRequests(2)); // the first attempt and the refresh
    cancellation->cancel();
    ASSERT_TRUE(call.finish());
    EXPECT_TRUE(call.error<TaskCancelled>());
    // Read straight after the cancelled call has ended, so the refresh must have stored its new
    // token by then.
    EXPECT_EQ(h.tokens.accessToken(), QStringLiteral("a1"));
    EXPECT_EQ(h.service.count(QStringLiteral("GET"), kMe), 1);
    EXPECT_EQ(h.sessionExpiredCalls, 0);
}

// A refresh for each rejected call would be wasteful, and where refresh tokens work only once it
// would end the session. Calls rejected meanwhile have to wait for the one already running.
TEST(APIClient, ConcurrentRejectedCallsShareExactlyOneRefresh)
{
    ServiceHarness h;
    h.signIn(QStringLiteral("a0"), QStringLiteral("r0"));
    // One 401 for each first attempt; the three repeats then get the standing 200.
    for (int i = 0; i < 3; ++i)
        h.service.unauthorizedOnce(QStringLiteral("GET"), kMe);
    h.service.on(QStringLiteral("GET"), kMe, FakeResponse::json(200, "{}"));
    // Holds the refresh open for 200 ms so that the other rejections come in while it runs.
    h.answerRefreshWith(QStringLiteral("a1"), QStringLiteral("r1"), 200ms);

    // All three are started before the first await; awaiting each in turn would make them run one
    // after the other and leave nothing to share.
    auto first = getMe(h.client);
    auto second = getMe(h.client);
    auto third = getMe(h.client);
    await(std::move(first));
    await(std::move(second));
    await(std::move(third));

    EXPECT_EQ(h.service.count(QStringLiteral("POST"), kRefresh), 1);
    const auto calls = h.service.requests(QStringLiteral("GET"), kMe);
    // Three rejected attempts and three repeats. Exactly three of the six carry a1, so no call was
    // repeated with the old token or sent a third time.
    ASSERT_EQ(calls.size(), 6);
    int withNewToken = 0;
    for (const auto &call : calls)
        withNewToken += call.header("Authorization") == QByteArray("Bearer a1");
    EXPECT_EQ(withNewToken, 3);
    EXPECT_FALSE(h.auth.isRefreshing());
}

// The rejected request carried a0 while the store already holds a1. Such a 401 says nothing about
// a1, so the call is repeated with it and no refresh is spent.
TEST(APIClient, A401AfterAnotherCallRenewedTheTokenRepeatsAtOnce)
{
    ServiceHarness h;
    h.signIn(QStringLiteral("a0"), QStringLiteral("r0"));
    FakeResponse late401 = FakeResponse::empty(401);
    // The late answer leaves time to change the tokens while the request is still open.
    late401.delay = 300ms;
    h.service.once(QStringLiteral("GET"), kMe, late401);
    h.service.on(QStringLiteral("GET"), kMe, FakeResponse::json(200, "{}"));
    auto call = getMe(h.client);
    ASSERT_TRUE(h.service.waitForRequests(1));
    h.signIn(QStringLiteral("a1"), QStringLiteral("r1")); // as a finished refresh of another call leaves it
    await(std::move(call));
    EXPECT_EQ(h.service.count(QStringLiteral("POST"), kRefresh), 0);
    const auto calls = h.service.requests(QStringLiteral("GET"), kMe);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[1].header("Authorization"), QByteArray("Bearer a1"));
}

// A 403 from the refresh means the service has refused the refresh token, so the session is over:
// tokens gone, hook called once, and the caller told to sign in again.
TEST(APIClient, RefusedRefreshClearsTokensCallsTheHookOnceAndExpiresTheSession)
{
    ServiceHarness h;
    h.signIn(QStringLiteral("a0"), QStringLiteral("r0"));
    h.service.on(QStringLiteral("GET"), kMe, FakeResponse::empty(401));
    h.service.on(QStringLiteral("POST"), kRefresh, FakeResponse::json(403, R"({"message":"revoked"})"));
    const auto error = awaitError<APIError>(getMe(h.client));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), APIError::Kind::SessionExpired);
    EXPECT_EQ(error->description(), QStringLiteral("Du har loggats ut. Logga in igen."));
    EXPECT_EQ(h.sessionExpiredCalls, 1);
    // With no new token there is nothing to repeat the call with, so the first attempt stays the
    // only one.
    EXPECT_EQ(h.service.count(QStringLiteral("GET"), kMe), 1);
    EXPECT_EQ(h.tokens.accessToken(), std::nullopt);
    EXPECT_EQ(h.tokens.refreshToken(), std::nullopt);
    // The store behind the tokens must be emptied too, or the refused refresh token would still be
    // found there later.
    EXPECT_EQ(h.store.peek(TokenStore::kRefreshItem), std::nullopt);
}

// Nobody has signed in here, so the request goes out without an Authorization header. A 401 then
// leads straight to the end of the session, as there is no refresh token to try.
TEST(APIClient, A401WithoutAnyTokensEndsTheSession)
{
    ServiceHarness h;
    h.service.on(QStringLiteral("GET"), kMe, FakeResponse::empty(401));
    const auto error = awaitError<APIError>(getMe(h.client));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), APIError::Kind::SessionExpired);
    EXPECT_EQ(h.sessionExpiredCalls, 1);
    EXPECT_FALSE(h.service.requests().at(0).hasHeader("Authorization"));
    EXPECT_EQ(h.service.count(QStringLiteral("POST"), kRefresh), 0);
}

// The standing 401 also rejects the repeat made with a1. The call must stop there: GET, refresh,
// GET, error. Refreshing on every 401 would go round without end.
TEST(APIClient, ARepeatAnswered401ExpiresWithoutSecondRefreshOrHook)
{
    ServiceHarness h;
    h.signIn(QStringLiteral("a0"), QStringLiteral("r0"));
    h.service.on(QStringLiteral("GET"), kMe, FakeResponse::empty(401));
    h.answerRefreshWith(QStringLiteral("a1"), QStringLiteral("r1"));
    const auto error = awaitError<APIError>(getMe(h.client));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), APIError::Kind::SessionExpired);
    EXPECT_EQ(h.service.count(QStringLiteral("GET"), kMe), 2);
    EXPECT_EQ(h.service.count(QStringLiteral("POST"), kRefresh), 1);
    // Unlike after a refused refresh, the hook stays silent here, although the caller gets the
    // same kind of error.
    EXPECT_EQ(h.sessionExpiredCalls, 0);
}

// A 503 from the refresh says nothing about the tokens. The caller gets that error with its status
// and message, and the session is kept so that a later call can try again.
TEST(APIClient, OtherRefreshErrorsPassUnchanged)
{
    ServiceHarness h;
    h.signIn(QStringLiteral("a0"), QStringLiteral("r0"));
    h.service.on(QStringLiteral("GET"), kMe, FakeResponse::empty(401));
    h.service.on(QStringLiteral("POST"), kRefresh, FakeResponse::json(503, R"({"message":"Underhåll"})"));
    const auto error = awaitError<APIError>(getMe(h.client));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), APIError::Kind::Http);
    EXPECT_EQ(error->status(), 503);
    EXPECT_EQ(error->description(), QStringLiteral("Underhåll"));
    EXPECT_EQ(h.sessionExpiredCalls, 0);
    EXPECT_EQ(h.service.count(QStringLiteral("GET"), kMe), 1);
    // The old refresh token is still in place, unlike after the 403 above.
    EXPECT_EQ(h.tokens.refreshToken(), QStringLiteral("r0"));
}

TEST(APIClient, StatusesBecomeHTTPErrorsWithTheirBodies)
{
    ServiceHarness h;
    h.signIn(QStringLiteral("a0"), QStringLiteral("r0"));
    // An empty message stands for an answer whose body could not be read as an error body; text is
    // the description expected in either case.
    struct Case {
        int status;
        QByteArray body;
        std::optional<QString> message;
        QString text;
    };
    // HTML and an empty body fall back to the general text with the status in it, and extra fields
    // such as requestId do no harm. In the last case the issue has no path, which makes the whole
    // body unreadable: its message "m" is lost too, and the text for 400 is used.
    const Case cases[] = {
        {500, R"({"message":"Internt fel"})", QStringLiteral("Internt fel"), QStringLiteral("Internt fel")},
        {502, "<html>Bad gateway</html>", std::nullopt, QStringLiteral("Något gick fel (502). Försök igen.")},
        {500, "", std::nullopt, QStringLiteral("Något gick fel (500). Försök igen.")},
        {403, R"({"message":"Ingen åtkomst","code":"FORBIDDEN"})", QStringLiteral("Ingen åtkomst"),
         QStringLiteral("Ingen åtkomst")},
        {409, R"({"message":"Finns redan","code":"DUPLICATE_EXTERNAL_ID"})", QStringLiteral("Finns redan"),
         QStringLiteral("Finns redan")},
        {404, R"({"message":"Saknas","requestId":"x"})", QStringLiteral("Saknas"), QStringLiteral("Saknas")},
        {422, R"({"message":"Ogiltigt","issues":[{"path":"email","code":"invalid","message":"Fel"}]})",
         QStringLiteral("Ogiltigt"), QStringLiteral("Ogiltigt")},
        {400, R"({"message":"m","issues":[{"code":"c","message":"m"}]})", std::nullopt,
         QStringLiteral("Något gick fel (400). Försök igen.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        h.service.clearRequests();
        // Scripted for one request only, so each case uses up its own answer before the next one
        // is set.
        h.service.once(QStringLiteral("GET"), kMe, FakeResponse::json(c.status, c.body));
        const auto error = awaitError<APIError>(getMe(h.client));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), APIError::Kind::Http);
        EXPECT_EQ(error->status(), c.status);
        EXPECT_EQ(error->body().has_value(), c.message.has_value());
        if (c.message && error->body()) {
            EXPECT_EQ(error->body()->message, *c.message);
        }
        EXPECT_EQ(error->description(), c.text);
        EXPECT_EQ(h.service.requests().size(), 1); // nothing but 401 is repeated
    }
}

// The repeat's connection drops after the answer began: the network is there, the answer is lost.
TEST(APIClient, ADroppedRepeatAfterTheRefreshIsALostAnswer)
{
    // The sequence is a 401, a successful refresh, and then a repeat whose connection is dropped.
    ServiceHarness h;
    h.signIn(QStringLiteral("a0"), QStringLiteral("r0"));
    h.service.unauthorizedOnce(QStringLiteral("GET"), kMe);
    h.service.on(QStringLiteral("GET"), kMe, FakeResponse::dropped());
    h.answerRefreshWith(QStringLiteral("a1"), QStringLiteral("r1"));
    const auto error = awaitError<APIError>(getMe(h.client));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), APIError::Kind::Offline);
    // The kind is Offline here as well; this flag is what marks the answer as lost, and the text
    // accordingly speaks of an answer that could not be read.
    EXPECT_TRUE(error->isConnectionLost());
    EXPECT_EQ(error->description(), QStringLiteral("Svaret från mirvo gick inte att läsa."));
}

// Following the redirect could take the token and the workspace to a foreign host. The client
// reports a transport error instead and does not contact the second service.
TEST(APIClient, ARedirectToAnotherHostNeverCarriesTheToken)
{
    ServiceHarness h;
    testsupport::FakeService elsewhere;
    h.signIn(QStringLiteral("a0"), QStringLiteral("r0"));
    h.client.setWorkspaceID(QStringLiteral("ws-1"));
    QUrl target = elsewhere.baseURL();
    target.setPath(QStringLiteral("/collect"));
    h.service.on(QStringLiteral("GET"), kMe, FakeResponse::redirect(302, target));
    const auto error = awaitError<APIError>(getMe(h.client));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), APIError::Kind::Transport);
    EXPECT_EQ(error->description(), QStringLiteral("Kunde inte nå mirvo. Försök igen."));
    // No request at all may arrive there, not even one stripped of its headers.
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

// Three ways to fail, namely a wrong type, a missing field and bytes that are not JSON, must all
// end as the same kind of error and not as an exception from the reader.
TEST(ServiceAnswer, DecodingFailuresBecomeAPIErrors)
{
    const auto readId = [](const QJsonValue &value) {
        return JSONReader(value).string(QStringLiteral("id"));
    };
    EXPECT_EQ(ServiceAnswer::decode(R"({"id":"d1"})", readId), QStringLiteral("d1"));
    for (const QByteArray &bad : {QByteArray(R"({"id":5})"), QByteArray("{}"), QByteArray("not json")}) {
        SCOPED_TRACE(bad.constData());
        try {
            ServiceAnswer::decode(bad, readId);
            // Reached only if decode returned, which would mean that bad input had been accepted.
            ADD_FAILURE() << "decoded";
        } catch (const APIError &error) {
            EXPECT_EQ(error.kind(), APIError::Kind::Decoding);
            // The detail tells the failure for diagnosis, while the description shown to the user
            // is the same for all three.
            EXPECT_FALSE(error.detail().isEmpty());
            EXPECT_EQ(error.description(), QStringLiteral("Svaret från mirvo gick inte att läsa."));
        }
    }
}

namespace {

// Returns the full path under the test root. The file is closed when the function returns, so its
// bytes are written out before an upload reads them; an older file of the same name is replaced.
QString writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = testsupport::testRoot() + QLatin1Char('/') + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

} // namespace

// Token and workspace are both set, so their absence from the upload is the client's doing and not
// just a lack of values.
TEST(APIClientUpload, PutsTheFileWithOnlyItsContentType)
{
    ServiceHarness h;
    h.signIn(QStringLiteral("a0"), QStringLiteral("r0"));
    h.client.setWorkspaceID(QStringLiteral("ws-1"));
    // The bytes after the second percent sign are not valid UTF-8, so any detour through text
    // would change the body and fail the comparison.
    const QByteArray pdf = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<<>>\nendobj\ntrailer\n<<>>\n%%EOF\n";
    const QString path = writeFile(QStringLiteral("upload.pdf"), pdf);
    h.service.on(QStringLiteral("PUT"), QStringLiteral("/bucket/key.pdf"), FakeResponse::empty(200));
    QUrl url = h.service.baseURL();
    url.setPath(QStringLiteral("/bucket/key.pdf"));
    // The escape %2B has to reach the host unchanged: a signature is checked against the exact
    // characters, and a decoded plus would no longer match.
    url.setQuery(QStringLiteral("X-Signature=abc%2Bdef"));

    await(h.client.uploadFile(path, url, QStringLiteral("application/pdf")));
    const auto sent = h.service.requests();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].method, QStringLiteral("PUT"));
    EXPECT_EQ(sent[0].target, QStringLiteral("/bucket/key.pdf?X-Signature=abc%2Bdef"));
    EXPECT_EQ(sent[0].body, pdf);
    EXPECT_EQ(sent[0].header("Content-Type"), QByteArray("application/pdf"));
    for (const QByteArray name : {"Authorization", "x-workspace-id", "Idempotency-Key", "Accept"})
        EXPECT_FALSE(sent[0].hasHeader(name)) << name.constData();
}

TEST(APIClientUpload, AddressRules)
{
    struct Case {
        const char *url;
        bool allowed;
    };
    for (const Case &c :
         {Case{"https://uploads.example.com/k?sig=1", true}, Case{"http://127.0.0.1:9000/k", true},
          Case{"http://localhost:9000/k", true}, Case{"http://[::1]:9000/k", true},
          Case{"http://uploads.example.com/k", false}, Case{"http://10.0.0.1/k", false},
          Case{"file:///tmp/k", false}, Case{"ftp://127.0.0.1/k", false}, Case{"data:,x", false},
          Case{"https:///nohost", false}, Case{"/relative/k", false}}) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(APIClient::isAllowedTransferURL(QUrl(QString::fromLatin1(c.url))), c.allowed);
    }

    ServiceHarness h;
    // The file does exist, so the error below can only come from the address.
    const QString path = writeFile(QStringLiteral("refused.pdf"), "%PDF-1.4\n");
    const auto error = awaitError<APIError>(h.client.uploadFile(
        path, QUrl(QStringLiteral("http://uploads.example.com/k")), QStringLiteral("application/pdf")));
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, APIError::decoding(QStringLiteral("Bad upload URL")));
}

// The storage host answers in its own format, not the API's. The client therefore builds the error
// body itself: a fixed message for the user, with the start of the raw answer as the code.
TEST(APIClientUpload, RefusalCarriesTheStartOfTheHostAnswer)
{
    ServiceHarness h;
    const QString path = writeFile(QStringLiteral("denied.pdf"), "%PDF-1.4\n");
    QByteArray xml = "<?xml version=\"1.0\"?><Error><Code>AccessDenied</Code><Message>";
    // The opening part is 62 bytes and the closing tags 18, so 220 x's bring the answer to 300
    // bytes, well over the 200 that are kept.
    xml += QByteArray(300 - xml.size() - 18, 'x') + "</Message></Error>";
    ASSERT_EQ(xml.size(), 300);
    h.service.on(QStringLiteral("PUT"), QStringLiteral("/k"), FakeResponse::json(403, xml));
    QUrl url = h.service.baseURL();
    url.setPath(QStringLiteral("/k"));
    const auto error =
        awaitError<APIError>(h.client.uploadFile(path, url, QStringLiteral("application/pdf")));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->status(), 403);
    ASSERT_TRUE(error->body());
    EXPECT_EQ(error->body()->message, QStringLiteral("Uppladdningen misslyckades."));
    // The first 200 bytes are the 62 of the opening part and 138 x's; the closing tags are cut
    // off.
    EXPECT_EQ(error->body()->code, QString::fromUtf8(xml.left(200)));
    EXPECT_EQ(error->description(), QStringLiteral("Uppladdningen misslyckades."));

    // Cut inside a two-byte character: not valid UTF-8, so no code.
    h.service.on(QStringLiteral("PUT"), QStringLiteral("/k"),
                 FakeResponse::json(500, QByteArray(199, 'a') + "\xC3\xA9"));
    // The answer is 199 bytes of "a" and a two-byte character, 201 in all. Cutting at 200 leaves
    // only the first half of that character.
    const auto cut = awaitError<APIError>(h.client.uploadFile(path, url, QStringLiteral("application/pdf")));
    ASSERT_TRUE(cut);
    ASSERT_TRUE(cut->body());
    EXPECT_EQ(cut->body()->code, std::nullopt);
}

// The file error reaches the caller as its own type, not as an APIError, so a local fault is not
// mistaken for one of the service or the network.
TEST(APIClientUpload, AMissingFileSendsNothing)
{
    ServiceHarness h;
    QUrl url = h.service.baseURL();
    url.setPath(QStringLiteral("/k"));
    EXPECT_TRUE(awaitError<FileReadError>(h.client.uploadFile(
        testsupport::testRoot() + QStringLiteral("/gone.pdf"), url, QStringLiteral("application/pdf"))));
    // The file must be found unreadable before the request starts; otherwise the host could
    // receive an empty upload.
    EXPECT_TRUE(h.service.requests().isEmpty());
}
