/*
 * Tests how AuthService trades the refresh token for new tokens, makes and keeps a device id, and
 * signs out. Each case puts tokens in place, scripts the refresh or logout answers, and then
 * compares three things: what the caller gets, what the token store holds in memory and in its
 * backing store, and what the service received. The rules that run through the cases are that
 * concurrent callers share one refresh, that a refusal clears the tokens while other failures keep
 * them, and that a sign-out wins over a refresh still under way.
 */
#include "service/APIError.h"
#include "service/AuthError.h"
#include "service/JSONReader.h"
#include "service/TaskCancelled.h"

#include "support/service/ServiceHarness.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testsupport::await;
using testsupport::awaitError;
using testsupport::FakeResponse;
using testsupport::ServiceHarness;

namespace {

const QString kRefreshPath = ServiceHarness::api(QStringLiteral("auth/refresh"));
const QString kLogoutPath = ServiceHarness::api(QStringLiteral("auth/logout"));

} // namespace

TEST(AuthService, RefreshPostsSortedBodyWithoutTokenAndSavesTheAnswer)
{
    ServiceHarness h;
    h.signIn(QStringLiteral("a0"), QStringLiteral("r0"));
    h.answerRefreshWith(QStringLiteral("a1"), QStringLiteral("r1"));

    EXPECT_EQ(await(h.auth.refreshAccessToken()), QStringLiteral("a1"));
    EXPECT_EQ(h.tokens.accessToken(), QStringLiteral("a1"));
    EXPECT_EQ(h.tokens.refreshToken(), QStringLiteral("r1"));
    EXPECT_EQ(h.store.peek(TokenStore::kRefreshItem), QStringLiteral("r1"));
    EXPECT_FALSE(h.auth.isRefreshing());

    const auto sent = h.service.requests(QStringLiteral("POST"), kRefreshPath);
    ASSERT_EQ(sent.size(), 1);
    // The id is random, so the expected body has to be built from the stored one. The refresh must
    // have created and saved it by now, or there would be no value to dereference.
    const QString deviceId = *h.store.peek(TokenStore::kDeviceIdItem);
    EXPECT_EQ(sent[0].body, QByteArray(R"({"deviceId":")") + deviceId.toUtf8() + R"(","refreshToken":"r0"})");
    EXPECT_EQ(sent[0].header("Content-Type"), QByteArray("application/json"));
    // The refresh token in the body is what identifies the caller. The access token may have
    // expired by the time of a refresh, so it is not sent along.
    for (const QByteArray name : {"Authorization", "Accept", "x-workspace-id", "Idempotency-Key"})
        EXPECT_FALSE(sent[0].hasHeader(name)) << name.constData();
}

TEST(AuthService, DeviceIdIsALowerCaseUUIDMadeOnceAndKept)
{
    ServiceHarness h;
    const QString first = await(h.auth.deviceID());
    // The fixed 4 is the UUID version for random ids, and 8, 9, a or b is the digit that marks the
    // variant. Upper-case digits or surrounding braces would not match.
    EXPECT_TRUE(QRegularExpression(
                    QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))
                    .match(first)
                    .hasMatch())
        << first.toStdString();
    EXPECT_EQ(await(h.auth.deviceID()), first);
    // Clearing the tokens leaves the device id in place, so the same device keeps its id across
    // sign-outs.
    h.tokens.clear();
    EXPECT_EQ(await(h.auth.deviceID()), first);
}

TEST(AuthService, AStoreThatRefusesWritesGetsANewDeviceIdEachTimeAndTheSaveFails)
{
    ServiceHarness h;
    h.signIn(QStringLiteral("a0"), QStringLiteral("r0"));
    h.answerRefreshWith(QStringLiteral("a1"), QStringLiteral("r1"));
    // Set after signIn() so that a0/r0 are in place first. From here on neither a device id nor
    // new tokens can be stored, which makes each refresh create another id.
    h.store.refuseAll = true;
    EXPECT_TRUE(awaitError<testsupport::SecureStoreRefused>(h.auth.refreshAccessToken()));
    EXPECT_TRUE(awaitError<testsupport::SecureStoreRefused>(h.auth.refreshAccessToken()));
    const auto sent = h.service.requests(QStringLiteral("POST"), kRefreshPath);
    ASSERT_EQ(sent.size(), 2);
    const auto deviceOf = [](const testsupport::RecordedRequest &request) {
        return JSONReader::fromBytes(request.body).string(QStringLiteral("deviceId"));
    };
    EXPECT_NE(deviceOf(sent[0]), deviceOf(sent[1]));
    // The service did issue a1, but the save failed, so the token in memory must stay the same as
    // before the attempt.
    EXPECT_EQ(h.tokens.accessToken(), QStringLiteral("a0"));
}

TEST(AuthService, RefreshWithoutRefreshTokenIsRejectedAndSendsNothing)
{
    ServiceHarness h;
    const auto error = awaitError<AuthError>(h.auth.refreshAccessToken());
    ASSERT_TRUE(error);
    // The same kind as a refusal by the service, although this one is found locally, so callers
    // can handle both in one place.
    EXPECT_EQ(error->kind(), AuthError::Kind::RefreshRejected);
    EXPECT_TRUE(h.service.requests().isEmpty());
}

// Both 401 and 403 mean that the refresh token is no longer accepted. Keeping it would just repeat
// the refusal, so both tokens go, from memory and from the store.
TEST(AuthService, RefusedRefreshClearsTheTokens)
{
    for (int status : {401, 403}) {
        SCOPED_TRACE(status);
        ServiceHarness h;
        h.signIn(QStringLiteral("a0"), QStringLiteral("r0"));
        h.service.on(QStringLiteral("POST"), kRefreshPath,
                     FakeResponse::json(status, R"({"message":"nej"})"));
        const auto error = awaitError<AuthError>(h.auth.refreshAccessToken());
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), AuthError::Kind::RefreshRejected);
        EXPECT_EQ(h.tokens.accessToken(), std::nullopt);
        EXPECT_EQ(h.tokens.refreshToken(), std::nullopt);
        EXPECT_EQ(h.store.peek(TokenStore::kAccessItem), std::nullopt);
        EXPECT_EQ(h.store.peek(TokenStore::kRefreshItem), std::nullopt);
    }
}

TEST(AuthService, OtherRefreshFailuresKeepTheTokens)
{
    ServiceHarness h;
    h.signIn(QStringLiteral("a0"), QStringLiteral("r0"));
    h.service.once(QStringLiteral("POST"), kRefreshPath,
                   FakeResponse::json(500, R"({"message":"Serverfel"})"));
    // A 200 answer without a refresh token counts as unreadable as a whole. Its a1 must not
    // replace a0, or the pair would no longer belong together.
    h.service.once(QStringLiteral("POST"), kRefreshPath, FakeResponse::json(200, R"({"accessToken":"a1"})"));
    h.service.once(QStringLiteral("POST"), kRefreshPath, FakeResponse::dropped());

    const auto http = awaitError<APIError>(h.auth.refreshAccessToken());
    ASSERT_TRUE(http);
    EXPECT_EQ(http->kind(), APIError::Kind::Http);
    EXPECT_EQ(http->status(), 500);
    ASSERT_TRUE(http->body());
    EXPECT_EQ(http->body()->message, QStringLiteral("Serverfel"));

    const auto unreadable = awaitError<APIError>(h.auth.refreshAccessToken());
    ASSERT_TRUE(unreadable);
    EXPECT_EQ(unreadable->kind(), APIError::Kind::Decoding);

    const auto offline = awaitError<APIError>(h.auth.refreshAccessToken());
    ASSERT_TRUE(offline);
    EXPECT_EQ(offline->kind(), APIError::Kind::Offline);

    // Three calls, three requests: a failed refresh is not repeated on its own.
    EXPECT_EQ(h.service.count(QStringLiteral("POST"), kRefreshPath), 3);
    EXPECT_EQ(h.tokens.accessToken(), QStringLiteral("a0"));
    EXPECT_EQ(h.tokens.refreshToken(), QStringLiteral("r0"));
}

TEST(AuthService, ConcurrentCallersShareOneRefresh)
{
    ServiceHarness h;
    h.signIn(QStringLiteral("a0"), QStringLiteral("r0"));
    h.answerRefreshWith(QStringLiteral("a1"), QStringLiteral("r1"), 200ms);
    // The tasks start when called, not when awaited. The 200 ms delay keeps the first refresh open
    // while the other two join it, so isRefreshing() is already true and a single request serves
    // all three.
    auto first = h.auth.refreshAccessToken();
    auto second = h.auth.refreshAccessToken();
    auto third = h.auth.refreshAccessToken();
    EXPECT_TRUE(h.auth.isRefreshing());
    EXPECT_EQ(await(std::move(first)), QStringLiteral("a1"));
    EXPECT_EQ(await(std::move(second)), QStringLiteral("a1"));
    EXPECT_EQ(await(std::move(third)), QStringLiteral("a1"));
    EXPECT_FALSE(h.auth.isRefreshing());
    EXPECT_EQ(h.service.count(QStringLiteral("POST"), kRefreshPath), 1);

    // Once it has ended, the next caller starts a new one.
    h.answerRefreshWith(QStringLiteral("a2"), QStringLiteral("r2"));
    EXPECT_EQ(await(h.auth.refreshAccessToken()), QStringLiteral("a2"));
    EXPECT_EQ(h.service.count(QStringLiteral("POST"), kRefreshPath), 2);
}

TEST(AuthService, ConcurrentCallersShareOneFailure)
{
    ServiceHarness h;
    h.signIn(QStringLiteral("a0"), QStringLiteral("r0"));
    h.service.on(QStringLiteral("POST"), kRefreshPath, FakeResponse::json(403, "{}").after(100ms));
    auto first = h.auth.refreshAccessToken();
    auto second = h.auth.refreshAccessToken();
    EXPECT_TRUE(awaitError<AuthError>(std::move(first)));
    // The shared failure has to reach each waiting caller. The first one receiving it must not use
    // it up or leave the second waiting.
    EXPECT_TRUE(awaitError<AuthError>(std::move(second)));
    EXPECT_EQ(h.service.count(QStringLiteral("POST"), kRefreshPath), 1);
}

TEST(AuthService, SignOutClearsAtOnceAndTellsTheServiceWithoutWaiting)
{
    ServiceHarness h;
    h.signIn(QStringLiteral("a0"), QStringLiteral("r0"));
    h.service.on(QStringLiteral("POST"), kLogoutPath, FakeResponse::empty(204).after(300ms));
    // An ordinary call, not an awaited task: the tokens are gone when it returns, while the logout
    // takes another 300 ms to be answered. The request still carries r0, so the token is read
    // before it is cleared.
    h.auth.signOut();
    EXPECT_EQ(h.tokens.accessToken(), std::nullopt);
    EXPECT_EQ(h.tokens.refreshToken(), std::nullopt);
    ASSERT_TRUE(h.service.waitForRequests(1));
    const auto sent = h.service.requests(QStringLiteral("POST"), kLogoutPath);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].body, QByteArray(R"({"refreshToken":"r0"})"));
    EXPECT_FALSE(sent[0].hasHeader("Authorization"));
    EXPECT_EQ(h.store.peek(TokenStore::kRefreshItem), std::nullopt);
}

TEST(AuthService, SignOutWithoutRefreshTokenSendsNothing)
{
    ServiceHarness h;
    h.auth.signOut();
    // Proving that nothing is sent takes a wait; false means that no request arrived within 200
    // ms.
    EXPECT_FALSE(h.service.waitForRequests(1, 200ms));
}

TEST(AuthService, SignOutWhileOfflineStillClears)
{
    ServiceHarness h;
    h.signIn(QStringLiteral("a0"), QStringLiteral("r0"));
    h.service.stop();
    h.auth.signOut();
    EXPECT_EQ(h.tokens.refreshToken(), std::nullopt);
    // The condition is never true, so this runs the event loop for the full 200 ms and gives the
    // background logout time to fail while the test is still there to notice.
    testsupport::runUntil([] { return false; }, 200ms); // the failed announcement ends quietly
}

TEST(AuthService, ARefreshEndingAfterSignOutStoresNothing)
{
    ServiceHarness h;
    h.signIn(QStringLiteral("a0"), QStringLiteral("r0"));
    h.answerRefreshWith(QStringLiteral("a1"), QStringLiteral("r1"), 300ms);
    auto refreshing = h.auth.refreshAccessToken();
    ASSERT_TRUE(h.service.waitForRequests(1));
    h.auth.signOut();

    // The waiting caller gets TaskCancelled and not a rejected refresh, so it can tell that the
    // user signed out. The late a1/r1 must not be stored, or the user would be signed in again.
    EXPECT_TRUE(awaitError<TaskCancelled>(std::move(refreshing)));
    EXPECT_EQ(h.tokens.accessToken(), std::nullopt);
    EXPECT_EQ(h.tokens.refreshToken(), std::nullopt);
    EXPECT_EQ(h.store.peek(TokenStore::kAccessItem), std::nullopt);
    EXPECT_EQ(h.store.peek(TokenStore::kRefreshItem), std::nullopt);
    EXPECT_FALSE(h.auth.isRefreshing());

    // The service hears about both the old refresh token and the one it issued too late.
    ASSERT_TRUE(h.service.waitForRequests(3));
    testsupport::runUntil([] { return false; }, 100ms); // let the announcements end
    QList<QByteArray> bodies;
    for (const auto &request : h.service.requests(QStringLiteral("POST"), kLogoutPath))
        bodies.append(request.body);
    EXPECT_TRUE(bodies.contains(QByteArray(R"({"refreshToken":"r0"})")));
    EXPECT_TRUE(bodies.contains(QByteArray(R"({"refreshToken":"r1"})")));
}
