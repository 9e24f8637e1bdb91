/*
 * Runs a sign-in against a fake service and checks the places it touches: the login address handed
 * to the browser step, the callback that comes back, the exchange request and the tokens kept
 * afterwards. A test arms the service's answer first, lets signIn() run to its end and then reads
 * what the fakes recorded. The refusal cases check both the kind of error and what must stay
 * untouched. The last test puts a WebAuthenticator in place of the scripted browser, so its
 * callback arrives through the event loop.
 */
#include "app/WebAuthenticator.h"
#include "service/APIError.h"
#include "service/AppSession.h"
#include "service/AuthError.h"
#include "service/JSONReader.h"
#include "service/PKCE.h"

#include "support/service/FakeWebAuthenticator.h"
#include "support/service/ServiceHarness.h"

#include <QRegularExpression>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

using testsupport::await;
using testsupport::awaitError;
using testsupport::FakeResponse;
using testsupport::FakeWebAuthenticator;
using testsupport::ServiceHarness;

namespace {

const QString kExchangePath = ServiceHarness::api(QStringLiteral("auth/exchange"));
const QByteArray kTokens =
    R"({"accessToken":"a1","refreshToken":"r1","expiresIn":3600,"tokenType":"Bearer"})";

// A service harness whose sign-in has a scripted browser step. auth belongs to the base and so
// exists before the constructor body runs; it is given the address of this object's own browser.
struct SignInHarness : ServiceHarness {
    FakeWebAuthenticator browser;
    SignInHarness() { auth.setAuthenticator(&browser); }

    // Must be called before signIn(). One call serves repeated exchanges: the test with two
    // sign-ins arms it once.
    void answerExchange(FakeResponse response)
    {
        service.on(QStringLiteral("POST"), kExchangePath, response);
    }
    QString stateSent() const
    {
        return QUrlQuery(browser.opened.value(0)).queryItemValue(QStringLiteral("state"));
    }
};

// Turns the outcome of a synchronous call into a value to compare. No exception gives nullopt,
// which equals no kind, and an exception of another type is not caught here, so it still fails the
// test.
std::optional<AuthError::Kind> authErrorOf(const std::function<void()> &run)
{
    try {
        run();
    } catch (const AuthError &error) {
        return error.kind();
    }
    return std::nullopt;
}

} // namespace

TEST(SignIn, OpensTheLoginPageWithChallengeAndStateThenExchangesTheCodeAndStoresTheTokens)
{
    SignInHarness h;
    h.answerExchange(FakeResponse::json(200, kTokens));

    await(h.auth.signIn());

    ASSERT_EQ(h.browser.opened.size(), 1);
    EXPECT_EQ(h.browser.schemes, QStringList{QStringLiteral("mirvo")});
    const QUrl login = h.browser.opened[0];
    EXPECT_EQ(login.adjusted(QUrl::RemoveQuery), QUrl(h.service.baseURL().toString() + "/mobile/login"));
    // queryItems() keeps the order of the address, so the indexes below also fix the order of the
    // three parameters.
    const auto items = QUrlQuery(login).queryItems();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].first, QStringLiteral("code_challenge"));
    EXPECT_EQ(items[1],
              (QPair<QString, QString>(QStringLiteral("code_challenge_method"), QStringLiteral("S256"))));
    EXPECT_EQ(items[2].first, QStringLiteral("state"));
    // 43 characters are what 32 bytes take in unpadded base64url: 256 bits at 6 bits a character
    // is 42.7, rounded up. A SHA-256 challenge has exactly this length.
    const QRegularExpression urlSafe43(QStringLiteral("^[A-Za-z0-9_-]{43}$"));
    EXPECT_TRUE(urlSafe43.match(items[0].second).hasMatch());
    EXPECT_TRUE(urlSafe43.match(items[2].second).hasMatch());

    const auto sent = h.service.requests(QStringLiteral("POST"), kExchangePath);
    ASSERT_EQ(sent.size(), 1);
    const JSONReader body = JSONReader::fromBytes(sent[0].body);
    const QString verifier = body.string(QStringLiteral("codeVerifier"));
    EXPECT_TRUE(urlSafe43.match(verifier).hasMatch());
    // The challenge went out with the login page and the verifier only with the exchange.
    // Computing one from the other shows that both belong to the same sign-in.
    EXPECT_EQ(PKCE::challenge(verifier).challenge, items[0].second);
    // The state is readable in the login address. Were it equal to the verifier, the value that
    // must stay private until the exchange would be given away there.
    EXPECT_NE(verifier, items[2].second);
    const QString deviceId = *h.store.peek(TokenStore::kDeviceIdItem);
    // Compared as bytes, so the alphabetical key order, the lack of spaces and the absence of
    // further keys are all part of the expectation. The verifier matched the URL-safe pattern
    // above and needs no JSON escaping.
    EXPECT_EQ(sent[0].body, QByteArray(R"({"appVersion":"1.0","code":"the-code","codeVerifier":")") +
                                verifier.toUtf8() + R"(","deviceId":")" + deviceId.toUtf8() +
                                R"(","deviceName":"test-host","platform":"macos"})");
    EXPECT_EQ(sent[0].header("Content-Type"), QByteArray("application/json"));
    // The code and its verifier are what vouch for this request, so it carries no bearer token and
    // no workspace.
    for (const QByteArray name : {"Authorization", "Accept", "x-workspace-id", "Idempotency-Key"})
        EXPECT_FALSE(sent[0].hasHeader(name)) << name.constData();

    EXPECT_EQ(h.tokens.accessToken(), QStringLiteral("a1"));
    EXPECT_EQ(h.tokens.refreshToken(), QStringLiteral("r1"));
    // Read from the store beneath the token object: a refresh token held only in memory would pass
    // the checks above but fail here.
    EXPECT_EQ(h.store.peek(TokenStore::kRefreshItem), QStringLiteral("r1"));
}

TEST(SignIn, EverySignInDrawsAFreshVerifierAndState)
{
    SignInHarness h;
    h.answerExchange(FakeResponse::json(200, kTokens));
    await(h.auth.signIn());
    await(h.auth.signIn());
    ASSERT_EQ(h.browser.opened.size(), 2);
    EXPECT_NE(h.browser.opened[0], h.browser.opened[1]);
    const auto sent = h.service.requests(QStringLiteral("POST"), kExchangePath);
    ASSERT_EQ(sent.size(), 2);
    // The verifier itself never shows in the login address, so it is compared through the two
    // exchange bodies.
    EXPECT_NE(JSONReader::fromBytes(sent[0].body).string(QStringLiteral("codeVerifier")),
              JSONReader::fromBytes(sent[1].body).string(QStringLiteral("codeVerifier")));
}

TEST(SignIn, CancellingTheBrowserStepPassesThroughAndSendsNothing)
{
    SignInHarness h;
    // Starts from an existing session, so that the test can tell a kept refresh token from one
    // that was never there.
    h.signIn(QStringLiteral("a0"), QStringLiteral("r0"));
    h.browser.error = std::make_exception_ptr(AuthError::cancelled());
    const auto error = awaitError<AuthError>(h.auth.signIn());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), AuthError::Kind::Cancelled);
    // Asked without a method or path, so a request of whatever kind would count.
    EXPECT_TRUE(h.service.requests().isEmpty());
    EXPECT_EQ(h.tokens.refreshToken(), QStringLiteral("r0"));
}

TEST(SignIn, WithoutABrowserTheSignInIsCancelled)
{
    // The plain harness, unlike SignInHarness, sets no authenticator. The missing browser step
    // ends with the same kind of error as a cancelled one.
    ServiceHarness h;
    const auto error = awaitError<AuthError>(h.auth.signIn());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), AuthError::Kind::Cancelled);
    EXPECT_TRUE(h.service.requests().isEmpty());
}

TEST(SignIn, ACallbackThatDoesNotFitIsRefusedBeforeAnyExchange)
{
    // The cases fix two rules. The state is judged before the code, so "state=x" without a code is
    // a mismatch, not a missing code. Of repeated items only the first counts:
    // "code=c&state=x&state=" followed by the right state is refused, and "code=&code=c" is a
    // missing code although a usable one follows.
    const struct {
        const char *name;
        std::function<QString(const QString &state)> query; // from the state that was sent
        AuthError::Kind expected;
    } cases[] = {
        {"foreign state", [](const QString &) { return QStringLiteral("code=c&state=other"); },
         AuthError::Kind::StateMismatch},
        {"state in other letter case",
         [](const QString &s) { return QStringLiteral("code=c&state=") + s.toUpper(); },
         AuthError::Kind::StateMismatch},
        {"no state", [](const QString &) { return QStringLiteral("code=c"); },
         AuthError::Kind::StateMismatch},
        {"state without value", [](const QString &) { return QStringLiteral("code=c&state"); },
         AuthError::Kind::StateMismatch},
        {"wrong state and no code", [](const QString &) { return QStringLiteral("state=x"); },
         AuthError::Kind::StateMismatch},
        {"wrong first state", [](const QString &s) { return QStringLiteral("code=c&state=x&state=") + s; },
         AuthError::Kind::StateMismatch},
        {"no code", [](const QString &s) { return QStringLiteral("state=") + s; },
         AuthError::Kind::MissingCode},
        {"empty code", [](const QString &s) { return QStringLiteral("code=&state=") + s; },
         AuthError::Kind::MissingCode},
        {"code without value", [](const QString &s) { return QStringLiteral("code&state=") + s; },
         AuthError::Kind::MissingCode},
        {"empty first code", [](const QString &s) { return QStringLiteral("code=&code=c&state=") + s; },
         AuthError::Kind::MissingCode},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SignInHarness h;
        // The exchange would succeed if it were reached, so a callback accepted by mistake shows
        // up as a request and a stored token.
        h.answerExchange(FakeResponse::json(200, kTokens));
        const auto query = c.query;
        // The answer is built only when the login page is opened, because the state is drawn anew
        // for each sign-in and cannot be written down beforehand.
        h.browser.answer = [query](const QUrl &login) {
            return QUrl(QStringLiteral("mirvo://callback?") +
                        query(QUrlQuery(login).queryItemValue(QStringLiteral("state"))));
        };
        const auto error = awaitError<AuthError>(h.auth.signIn());
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), c.expected);
        EXPECT_TRUE(h.service.requests().isEmpty());
        EXPECT_EQ(h.tokens.refreshToken(), std::nullopt);
    }
}

TEST(SignIn, CallbackParsingTakesTheFirstItemsDecodedAndIgnoresSchemeAndPath)
{
    // "%2B" becomes a plus sign and "%20" a space, giving "a+b c". The first state, s, matches,
    // and the later state=t is ignored.
    EXPECT_EQ(AuthService::parseCallback(QUrl(QStringLiteral("mirvo://cb?state=s&code=a%2Bb%20c&state=t")),
                                         QStringLiteral("s")),
              QStringLiteral("a+b c"));
    // "%C3%A5" is the UTF-8 form of å, so this matches only if the state is decoded before it is
    // compared.
    EXPECT_EQ(AuthService::parseCallback(QUrl(QStringLiteral("other:/x/y?code=k&state=%C3%A5")),
                                         QString::fromUtf8("å")),
              QStringLiteral("k"));
    EXPECT_EQ(authErrorOf([] {
                  AuthService::parseCallback(QUrl(QStringLiteral("mirvo://cb")), QStringLiteral("s"));
              }),
              AuthError::Kind::StateMismatch);
    // A missing state does not count as equal to an empty expected one.
    EXPECT_EQ(authErrorOf([] { AuthService::parseCallback(QUrl(), QString()); }),
              AuthError::Kind::StateMismatch);
}

TEST(SignIn, ARefusedExchangeLeavesTheTokensAndStartsNoRefresh)
{
    // The message is expected only where the body is the service's JSON. The HTML page of the 500
    // case yields no readable body, and the error then carries just the status.
    const struct {
        int status;
        QByteArray body;
        std::optional<QString> message;
    } cases[] = {
        {401, R"({"message":"Koden har gått ut"})", QStringLiteral("Koden har gått ut")},
        {403, R"({"message":"Nej"})", QStringLiteral("Nej")},
        {500, "<html>fel</html>", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        SignInHarness h;
        h.signIn(QStringLiteral("a0"), QStringLiteral("r0"));
        h.answerExchange(FakeResponse::json(c.status, c.body));
        // A refresh would succeed here. If the 401 of the exchange set one off, as an expired
        // access token might, the tokens would turn into a2 and r2 and the count below would not
        // be 0.
        h.answerRefreshWith(QStringLiteral("a2"), QStringLiteral("r2"));
        const auto error = awaitError<APIError>(h.auth.signIn());
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), APIError::Kind::Http);
        EXPECT_EQ(error->status(), c.status);
        EXPECT_EQ(error->body() ? std::optional<QString>(error->body()->message) : std::nullopt, c.message);
        EXPECT_EQ(h.tokens.accessToken(), QStringLiteral("a0"));
        EXPECT_EQ(h.tokens.refreshToken(), QStringLiteral("r0"));
        EXPECT_EQ(h.store.peek(TokenStore::kRefreshItem), QStringLiteral("r0"));
        EXPECT_EQ(
            h.service.count(QStringLiteral("POST"), ServiceHarness::api(QStringLiteral("auth/refresh"))), 0);
    }
}

// A success that is no token answer (a token missing, a proxy's page, nothing at all) is an
// unreadable answer, which the user reads as such.
TEST(SignIn, AnUnreadableTokenAnswerStoresNothing)
{
    FakeResponse page = FakeResponse::json(200, "<html><body>Proxy</body></html>");
    // The status stays 200, so only the content tells this page from a token answer.
    page.contentType = "text/html";
    for (const FakeResponse &answer : {FakeResponse::json(200, R"({"accessToken":"a1"})"), page,
                                       FakeResponse::empty(200), FakeResponse::empty(204)}) {
        SCOPED_TRACE(answer.body.toStdString() + " " + std::to_string(answer.status));
        SignInHarness h;
        h.answerExchange(answer);
        const auto error = awaitError<APIError>(h.auth.signIn());
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), APIError::Kind::Decoding);
        EXPECT_EQ(AppSession::message(std::make_exception_ptr(*error)),
                  QStringLiteral("Svaret från mirvo gick inte att läsa."));
        EXPECT_EQ(h.tokens.accessToken(), std::nullopt);
        // The first answer does hold an access token, a1. It must not be stored alone when the
        // refresh token is missing.
        EXPECT_EQ(h.store.peek(TokenStore::kAccessItem), std::nullopt);
    }
}

TEST(SignIn, TheDesktopBrowserFlowEndsWithTheCallbackTheApplicationIsHanded)
{
    SignInHarness h;
    h.answerExchange(FakeResponse::json(200, kTokens));
    // The browser "answers" later, as the desktop hands the application the callback address.
    WebAuthenticator *browser = nullptr;
    QList<QUrl> opened;
    WebAuthenticator desktop([&](const QUrl &login) {
        opened.append(login);
        // The zero timer delivers the callback from the event loop, after this function has
        // returned true. The address is captured by value, since the reference may be gone by
        // then.
        QTimer::singleShot(0, [&browser, login] {
            browser->deliverCallback(FakeWebAuthenticator::callbackFor(login, QStringLiteral("xyz")));
        });
        return true;
    });
    // The opener needs the address of the object it is passed to, so the pointer is filled in
    // after construction. That is early enough, as the opener runs only once signIn() starts.
    browser = &desktop;
    h.auth.setAuthenticator(&desktop);

    await(h.auth.signIn());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(JSONReader::fromBytes(h.service.requests(QStringLiteral("POST"), kExchangePath).value(0).body)
                  .string(QStringLiteral("code")),
              QStringLiteral("xyz"));
    EXPECT_EQ(h.tokens.refreshToken(), QStringLiteral("r1"));
    EXPECT_FALSE(desktop.isWaiting());
}
