/*
 * Exercises AppSession from construction to sign-out, with a scripted HTTP service, browser step
 * and token store in place of real ones. A typical case scripts the answers, builds the session,
 * awaits an operation such as restore, signIn or selectWorkspace, then compares the session's
 * state, user and error text with the requests the service recorded. Session and harness share one
 * client and token store, while the chosen workspace goes through QSettings. Tokens and workspace
 * therefore have to be in place before the session is built, because its constructor already reads
 * them.
 */
#include "service/AppSession.h"

#include "service/APIError.h"
#include "service/AuthError.h"
#include "service/JSONCoding.h"
#include "service/TaskCancelled.h"

#include "support/StartedTask.h"
#include "support/service/SessionHarness.h"

#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testsupport::await;
using testsupport::FakeResponse;
using testsupport::ServiceHarness;
using testsupport::StartedTask;

namespace {

// The same strings are used to script an answer and to look up the recorded request afterwards, so
// both sides must be built through ServiceHarness::api.
const QString kMePath = ServiceHarness::api(QStringLiteral("me"));
const QString kExchangePath = ServiceHarness::api(QStringLiteral("auth/exchange"));
const QString kLogoutPath = ServiceHarness::api(QStringLiteral("auth/logout"));
const QString kRefreshPath = ServiceHarness::api(QStringLiteral("auth/refresh"));
// The pair a1/r1 differs from the a0/r0 that the tests put in place by hand, so an assertion can
// tell tokens obtained by a sign-in from tokens that were there before.
const QByteArray kTokens = R"({"accessToken":"a1","refreshToken":"r1"})";

// QString::arg puts the id in every %1, so "w-2" gives id w-2, slug s-w-2 and a name ending in
// w-2. The list of workspaces is fixed and marks none as current, whatever the id, so the active
// workspace can be read from the "workspace" object alone.
QByteArray meJSON(const QString &workspaceId)
{
    return QStringLiteral(R"({"userId":"u-1","email":"anna@example.se","name":"Anna Berg",
      "workspace":{"id":"%1","slug":"s-%1","name":"Arbetsyta %1","color":"#336699","icon":"briefcase","permissions":[]},
      "organization":{"id":"o-1","name":"Berg Group","packageId":"p"},
      "workspaces":[
        {"id":"w-1","name":"Berg AB","slug":"s-w-1","organizationId":"o-1","organizationName":"Berg Group","isCurrent":false,"color":"#1","icon":"i"},
        {"id":"w-2","name":"Berg Fast","slug":"s-w-2","organizationId":"o-1","organizationName":"Berg Group","isCurrent":false,"color":"#2","icon":"i"}]})")
        .arg(workspaceId)
        .toUtf8();
}

// Keeps "nothing stored" apart from "an empty id stored": QSettings gives an invalid QVariant for
// a missing key, which becomes nullopt, while a stored empty string would come back as a value.
std::optional<QString> storedWorkspace()
{
    const QVariant value = QSettings().value(AppSession::kWorkspaceKey);
    return value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// Writes the key that AppSession reads in its constructor, so call it before building the session.
// A temporary QSettings is enough, since other instances in the same process see the change at
// once.
void storeWorkspace(const QString &id)
{
    QSettings().setValue(AppSession::kWorkspaceKey, id);
}

// Takes the name of the shared harness inside this unnamed namespace, so the tests below get the
// shared one plus two helpers for the request that loads the user.
struct SessionHarness : testsupport::SessionHarness {
    // The answer stays in force for repeated requests. An answer queued with once() is used first
    // and this one after it, which is how a test scripts a failure followed by success.
    void answerMe(const QString &workspaceId)
    {
        service.on("GET", kMePath, FakeResponse::json(200, meJSON(workspaceId)));
    }
    // The index counts the user requests in arrival order from 0. An index past the end gives a
    // default request, which reads like a request sent without the header, so a test that expects
    // nullopt should check the number of requests too.
    std::optional<QByteArray> workspaceSent(int index) const
    {
        return service.requests("GET", kMePath).value(index).header("x-workspace-id");
    }
};

// Every account operation reports its failure through the session, never by throwing.
class OfflineTransport : public HTTPTransport {
public:
    QCoro::Task<HTTPResponse> send(HTTPRequest) override
    {
        throw APIError::offline();
        // Unreachable, but needed: co_return makes the function a coroutine, so the exception is
        // kept in the task and thrown where it is awaited. Without it the throw would leave the
        // plain call before a task existed.
        co_return HTTPResponse();
    }
};

} // namespace

// The constructor picks the first state from the token store alone: signedOut without a refresh
// token, loading with one. The stored workspace reaches the client here too, before the first
// request could go out without it.
TEST(AppSession, StartsLoadingWithARefreshTokenAndTakesTheStoredWorkspace)
{
    SessionHarness h;
    {
        // The inner scope destroys this session before tokens are added, so the second one is
        // built afresh on the same client and has to read the store again.
        AppSession session(&h.client);
        EXPECT_EQ(session.state(), AppSession::State::signedOut);
        EXPECT_EQ(h.client.workspaceID(), std::nullopt);
    }
    h.signIn(QStringLiteral("a0"), QStringLiteral("r0"));
    storeWorkspace(QStringLiteral("w-2"));
    AppSession session(&h.client);
    EXPECT_EQ(session.state(), AppSession::State::loading);
    EXPECT_EQ(h.client.workspaceID(), QStringLiteral("w-2"));
    EXPECT_EQ(session.me(), std::nullopt);
    EXPECT_FALSE(session.isSigningIn());
    EXPECT_EQ(session.errorMessage(), std::nullopt);
    EXPECT_EQ(session.config(), h.config());
}

// A workspace left over without a refresh token belongs to nobody who is signed in. restore()
// removes it from the settings and the client, and settles this locally without a request.
TEST(AppSession, RestoreWithoutRefreshTokenSignsOutAndForgetsTheWorkspace)
{
    SessionHarness h;
    storeWorkspace(QStringLiteral("w-1"));
    AppSession session(&h.client);
    await(session.restore());
    EXPECT_EQ(session.state(), AppSession::State::signedOut);
    EXPECT_EQ(storedWorkspace(), std::nullopt);
    EXPECT_EQ(h.client.workspaceID(), std::nullopt);
    EXPECT_TRUE(h.service.requests().isEmpty());
}

TEST(AppSession, RestoreLoadsTheUserInTheStoredWorkspace)
{
    SessionHarness h;
    h.signIn(QStringLiteral("a0"), QStringLiteral("r0"));
    storeWorkspace(QStringLiteral("w-2"));
    h.answerMe(QStringLiteral("w-2"));
    AppSession session(&h.client);
    // Connected after construction, so it sees just the changes made by restore(). The expected
    // count of 1 is the step from loading to signedIn; an extra state in between would make it 2.
    QSignalSpy states(&session, &AppSession::stateChanged);
    await(session.restore());
    EXPECT_EQ(session.state(), AppSession::State::signedIn);
    ASSERT_TRUE(session.me());
    EXPECT_EQ(session.me()->workspace.id, QStringLiteral("w-2"));
    EXPECT_EQ(h.workspaceSent(0), QByteArray("w-2"));
    EXPECT_EQ(h.service.requests("GET", kMePath).value(0).header("Authorization"), QByteArray("Bearer a0"));
    EXPECT_EQ(states.count(), 1);
}

// A failed load is not a sign-out: the session becomes signedIn with no user and an error text.
// Code that sees signedIn must still check me() before using it.
TEST(AppSession, ARestoreThatCannotLoadTheUserStaysSignedInWithTheErrorText)
{
    {
        SCOPED_TRACE("service error");
        SessionHarness h;
        h.signIn(QStringLiteral("a0"), QStringLiteral("r0"));
        h.service.on("GET", kMePath, FakeResponse::empty(500));
        AppSession session(&h.client);
        await(session.restore());
        EXPECT_EQ(session.state(), AppSession::State::signedIn);
        EXPECT_EQ(session.me(), std::nullopt);
        EXPECT_EQ(session.errorMessage(), QStringLiteral("Något gick fel (500). Försök igen."));
    }
    {
        SCOPED_TRACE("offline");
        // Built by hand because both the auth service and the client need the failing transport.
        // Each object takes a pointer to an earlier one, so the order of declaration matters:
        // destruction runs backwards and the session goes first, the store last.
        testsupport::FakeSecureStore store;
        TokenStore tokens(&store);
        await(
            tokens.save(AuthTokens{QStringLiteral("a0"), QStringLiteral("r0"), std::nullopt, std::nullopt}));
        const auto offline = std::make_shared<OfflineTransport>();
        AuthService auth(AppConfig::defaults(), &tokens, offline);
        APIClient client(&auth, offline);
        AppSession session(&client);
        await(session.restore());
        EXPECT_EQ(session.state(), AppSession::State::signedIn);
        EXPECT_EQ(session.me(), std::nullopt);
        EXPECT_EQ(session.errorMessage(), QStringLiteral("Ingen internetanslutning."));
        // Being offline says nothing about whether the token is still good, so it is kept and a
        // later attempt can use it.
        EXPECT_EQ(tokens.refreshToken(), QStringLiteral("r0"));

        // Signing out while offline still forgets everything.
        await(session.signOut());
        EXPECT_EQ(session.state(), AppSession::State::signedOut);
        EXPECT_EQ(tokens.refreshToken(), std::nullopt);
        // Checked in the store as well as through TokenStore: a refresh token left behind in the
        // store would bring the next start back to loading.
        EXPECT_EQ(store.peek(TokenStore::kRefreshItem), std::nullopt);
        EXPECT_EQ(store.peek(TokenStore::kAccessItem), std::nullopt);
    }
}

// The 401 on the user request leads to a refresh, and the refused refresh ends the session. The
// refresh answer carries a message, yet errorMessage() stays empty: an expired session is shown as
// signed out and not as a failure.
TEST(AppSession, AnExpiredSessionSignsOutSilentlyAndForgetsTheWorkspace)
{
    SessionHarness h;
    h.signIn(QStringLiteral("a0"), QStringLiteral("r0"));
    storeWorkspace(QStringLiteral("w-1"));
    h.service.on("GET", kMePath, FakeResponse::empty(401));
    h.service.on("POST", kRefreshPath, FakeResponse::json(401, R"({"message":"utgången"})"));
    AppSession session(&h.client);
    await(session.restore());
    EXPECT_EQ(session.state(), AppSession::State::signedOut);
    EXPECT_EQ(session.errorMessage(), std::nullopt);
    EXPECT_EQ(storedWorkspace(), std::nullopt);
    EXPECT_EQ(h.client.workspaceID(), std::nullopt);
    EXPECT_EQ(h.tokens.refreshToken(), std::nullopt);
}

// The failing request is not one of the session's own operations. The contacts call gets a 401,
// its refresh a 403, and the session still has to follow, because the tokens it relied on are
// gone.
TEST(AppSession, AnyRequestWhoseRefreshIsRejectedSignsTheSessionOut)
{
    SessionHarness h;
    AppSession &session = h.openSignedIn(meJSON(QStringLiteral("w-1")));
    ASSERT_EQ(session.state(), AppSession::State::signedIn);

    h.service.on("GET", ServiceHarness::api(QStringLiteral("contacts")), FakeResponse::empty(401));
    h.service.on("POST", kRefreshPath, FakeResponse::empty(403));
    // The caller gets an APIError, and the state is checked right after it without a further wait,
    // so the session must have signed out by the time the error has reached the caller.
    EXPECT_TRUE(testsupport::awaitError<APIError>(session.api()->contacts(std::nullopt, 1, 20)));
    EXPECT_EQ(session.state(), AppSession::State::signedOut);
    EXPECT_EQ(session.me(), std::nullopt);
}

// A 403 may concern the workspace and not the user, so the session drops the workspace and asks
// again. Traced: the first request carries w-9 and is refused, the second has no workspace header
// and is answered with w-1.
TEST(AppSession, AForbiddenWorkspaceIsForgottenOnceAndTheUserLoadedWithoutIt)
{
    SessionHarness h;
    h.signIn(QStringLiteral("a0"), QStringLiteral("r0"));
    storeWorkspace(QStringLiteral("w-9"));
    h.service.once("GET", kMePath, FakeResponse::json(403, R"({"message":"Ingen åtkomst"})"));
    h.answerMe(QStringLiteral("w-1"));
    AppSession session(&h.client);
    await(session.restore());
    EXPECT_EQ(session.state(), AppSession::State::signedIn);
    ASSERT_TRUE(session.me());
    EXPECT_EQ(session.me()->workspace.id, QStringLiteral("w-1"));
    EXPECT_EQ(session.errorMessage(), std::nullopt);
    // The user now is in w-1, but that was the service's choice and not one made through
    // selectWorkspace, so it is not written to the settings.
    EXPECT_EQ(storedWorkspace(), std::nullopt);
    ASSERT_EQ(h.service.count("GET", kMePath), 2);
    EXPECT_EQ(h.workspaceSent(0), QByteArray("w-9"));
    EXPECT_EQ(h.workspaceSent(1), std::nullopt);
}

// Here the refusal is permanent. After the first 403 the workspace is gone, so the second has
// nothing left to drop and counts as an ordinary error; this is what keeps the retry from looping.
TEST(AppSession, A403WithoutWorkspaceIsAnErrorAndNotRetried)
{
    SessionHarness h;
    h.signIn(QStringLiteral("a0"), QStringLiteral("r0"));
    storeWorkspace(QStringLiteral("w-9"));
    h.service.on("GET", kMePath, FakeResponse::json(403, R"({"message":"Ingen åtkomst"})"));
    AppSession session(&h.client);
    await(session.restore());
    // Once with the workspace, once without; the second refusal is shown.
    EXPECT_EQ(h.service.count("GET", kMePath), 2);
    EXPECT_EQ(session.errorMessage(), QStringLiteral("Ingen åtkomst"));
    EXPECT_EQ(session.state(), AppSession::State::signedIn);
    EXPECT_EQ(session.me(), std::nullopt);
}

TEST(AppSession, SignInRunsTheBrowserStepThenLoadsTheUser)
{
    SessionHarness h;
    h.service.on("POST", kExchangePath, FakeResponse::json(200, kTokens));
    h.answerMe(QStringLiteral("w-1"));
    AppSession session(&h.client);
    QList<AppSession::State> states;
    // The handler reads the state while the signal is being delivered, so the list also proves
    // that the new value is set before stateChanged is emitted. The initial signedOut is missing
    // from it because connecting emits nothing.
    QObject::connect(&session, &AppSession::stateChanged, [&] { states.append(session.state()); });
    QList<bool> signingIn;
    QObject::connect(&session, &AppSession::isSigningInChanged,
                     [&] { signingIn.append(session.isSigningIn()); });

    await(session.signIn());
    EXPECT_EQ(states, (QList<AppSession::State>{AppSession::State::loading, AppSession::State::signedIn}));
    EXPECT_EQ(signingIn, (QList<bool>{true, false}));
    ASSERT_TRUE(session.me());
    EXPECT_EQ(session.me()->email, QStringLiteral("anna@example.se"));
    EXPECT_EQ(h.tokens.refreshToken(), QStringLiteral("r1"));
    // The user request carries the new access token, so the tokens from the exchange must be saved
    // before the user is loaded.
    EXPECT_EQ(h.service.requests("GET", kMePath).value(0).header("Authorization"), QByteArray("Bearer a1"));
}

// The exchange succeeds, then the user request and its refresh are both refused. This late failure
// follows the rule for an expired session, signed out without a text, and must still reset
// isSigningIn().
TEST(AppSession, AFreshSignInThatExpiresWhileLoadingTheUserEndsSignedOut)
{
    SessionHarness h;
    h.service.on("POST", kExchangePath, FakeResponse::json(200, kTokens));
    h.service.on("GET", kMePath, FakeResponse::empty(401));
    h.service.on("POST", kRefreshPath, FakeResponse::empty(401));
    AppSession session(&h.client);
    await(session.signIn());
    EXPECT_EQ(session.state(), AppSession::State::signedOut);
    EXPECT_FALSE(session.isSigningIn());
    EXPECT_EQ(session.errorMessage(), std::nullopt);
}

TEST(AppSession, AFailedSignInShowsItsTextButACancelledOneShowsNothing)
{
    // A row with a browserError stops at the browser step; its exchange answer would give good
    // tokens, so a session that went on regardless would be caught. With nullptr the browser step
    // succeeds and the exchange answer decides. An expected nullopt means that no text is shown.
    const struct {
        const char *name;
        std::exception_ptr browserError;
        FakeResponse exchange;
        std::optional<QString> expected;
    } cases[] = {
        {"cancelled", std::make_exception_ptr(AuthError::cancelled()), FakeResponse::json(200, kTokens),
         std::nullopt},
        {"state mismatch", std::make_exception_ptr(AuthError::stateMismatch()),
         FakeResponse::json(200, kTokens), QStringLiteral("Inloggningen misslyckades. Försök igen.")},
        {"exchange refused", nullptr, FakeResponse::json(400, R"({"message":"Ogiltig kod"})"),
         QStringLiteral("Ogiltig kod")},
        {"unreadable tokens", nullptr, FakeResponse::json(200, R"({"accessToken":"a"})"),
         QStringLiteral("Svaret från mirvo gick inte att läsa.")},
        // The exchange answered and its connection dropped mid-body, on a machine that is online.
        {"tokens cut short", nullptr, FakeResponse::dropped(),
         QStringLiteral("Svaret från mirvo gick inte att läsa.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SessionHarness h;
        h.browser.error = c.browserError;
        h.service.on("POST", kExchangePath, c.exchange);
        AppSession session(&h.client);
        // An earlier failure's text is cleared when the sign-in starts.
        h.service.on("GET", kMePath, FakeResponse::empty(500));
        await(session.refreshMe());
        // Guards the check below: without an earlier text, the cancelled row would pass even if
        // signIn() did not clear the old one.
        ASSERT_TRUE(session.errorMessage());

        await(session.signIn());
        EXPECT_EQ(session.errorMessage(), c.expected);
        EXPECT_EQ(session.state(), AppSession::State::signedOut);
        EXPECT_FALSE(session.isSigningIn());
        // The "unreadable tokens" row answers 200 with an access token but no refresh token. Such
        // a half answer must not leave a refresh token behind or sign the session in.
        EXPECT_EQ(h.tokens.refreshToken(), std::nullopt);
    }
}

TEST(AppSession, ASecondSignInWhileOneRunsOpensNoSecondBrowser)
{
    SessionHarness h;
    // Keeps the browser step pending until release(), so the first sign-in is certain to be still
    // running when the second is started.
    h.browser.hold = true;
    h.service.on("POST", kExchangePath, FakeResponse::json(200, kTokens));
    h.answerMe(QStringLiteral("w-1"));
    AppSession session(&h.client);
    StartedTask<void> first(session.signIn());
    EXPECT_TRUE(session.isSigningIn());
    StartedTask<void> second(session.signIn());
    ASSERT_TRUE(second.finish());
    EXPECT_EQ(h.browser.opened.size(), 1);
    // The second call returns while the first still waits, and must leave the flag alone on its
    // way out; it belongs to the sign-in that is running.
    EXPECT_TRUE(session.isSigningIn());

    h.browser.release();
    ASSERT_TRUE(first.finish());
    EXPECT_EQ(session.state(), AppSession::State::signedIn);
    EXPECT_EQ(h.service.count("POST", kExchangePath), 1);
}

// Each row gives the starting state, the result, how many browser steps are opened and the text
// left behind. The result says whether the session has left signedOut, not whether a user was
// loaded: "still loading" gives true at once, and so does a sign-in whose user request answers
// 500, with the error text set.
TEST(AppSession, EnsureSignedInSignsInOnlyWhenSignedOut)
{
    const struct {
        const char *name;
        std::function<void(SessionHarness &)> arrange;
        AppSession::State before;
        bool result;
        int browserSteps;
        std::optional<QString> error;
    } cases[] = {
        {"already signed in",
         [](SessionHarness &h) {
             h.answerMe(QStringLiteral("w-1"));
             h.signIn(QStringLiteral("a0"), QStringLiteral("r0"));
         },
         AppSession::State::signedIn, true, 0, std::nullopt},
        {"still loading", [](SessionHarness &h) { h.signIn(QStringLiteral("a0"), QStringLiteral("r0")); },
         AppSession::State::loading, true, 0, std::nullopt},
        {"signed out, sign-in completes",
         [](SessionHarness &h) {
             h.service.on("POST", kExchangePath, FakeResponse::json(200, kTokens));
             h.answerMe(QStringLiteral("w-1"));
         },
         AppSession::State::signedOut, true, 1, std::nullopt},
        {"signed out, the browser step is cancelled",
         [](SessionHarness &h) { h.browser.error = std::make_exception_ptr(AuthError::cancelled()); },
         AppSession::State::signedOut, false, 1, std::nullopt},
        {"signed out, the exchange is refused",
         [](SessionHarness &h) {
             h.service.on("POST", kExchangePath, FakeResponse::json(400, R"({"message":"Ogiltig kod"})"));
         },
         AppSession::State::signedOut, false, 1, QStringLiteral("Ogiltig kod")},
        {"signed out, tokens obtained but the user cannot be loaded",
         [](SessionHarness &h) {
             h.service.on("POST", kExchangePath, FakeResponse::json(200, kTokens));
             h.service.on("GET", kMePath, FakeResponse::empty(500));
         },
         AppSession::State::signedOut, true, 1, QStringLiteral("Något gick fel (500). Försök igen.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SessionHarness h;
        // Has to come before open(), because the constructor picks the starting state from the
        // tokens that arrange puts in place.
        c.arrange(h);
        AppSession &session = h.open();
        // Tokens alone give loading; a finished restore() is what turns the first row into
        // signedIn.
        if (c.before == AppSession::State::signedIn)
            await(session.restore());
        ASSERT_EQ(session.state(), c.before);
        // Taken after restore(), whose own request would otherwise be counted against
        // ensureSignedIn() in the check for rows that need no browser step.
        const int requestsBefore = int(h.service.requests().size());

        EXPECT_EQ(await(session.ensureSignedIn()), c.result);
        EXPECT_EQ(h.browser.opened.size(), c.browserSteps);
        EXPECT_EQ(session.errorMessage(), c.error);
        EXPECT_EQ(session.state() != AppSession::State::signedOut, c.result);
        if (c.browserSteps == 0) {
            EXPECT_EQ(h.service.requests().size(), requestsBefore);
        }
    }
}

// ensureSignedIn() does not join a sign-in that is already running. It answers false straight
// away, even though that sign-in may succeed a moment later, so a caller that gets false may have
// to ask again.
TEST(AppSession, EnsureSignedInWhileASignInRunsGivesFalseAtOnce)
{
    SessionHarness h;
    h.browser.hold = true;
    h.service.on("POST", kExchangePath, FakeResponse::json(200, kTokens));
    h.answerMe(QStringLiteral("w-1"));
    AppSession &session = h.open();
    StartedTask<void> running(session.signIn());

    StartedTask<bool> ensured(session.ensureSignedIn());
    // Checked before the browser is released, so the answer cannot have come from the first
    // sign-in completing.
    ASSERT_TRUE(ensured.done());
    EXPECT_FALSE(ensured.value());
    EXPECT_EQ(h.browser.opened.size(), 1);

    h.browser.release();
    ASSERT_TRUE(running.finish());
    EXPECT_TRUE(await(session.ensureSignedIn()));
    EXPECT_EQ(h.browser.opened.size(), 1);
}

// The object passed in must reach the authenticator unchanged, both directly through signIn() and
// by way of ensureSignedIn(). The cancelled browser step leaves the session signed out after the
// first call, so the second one has to open the browser again.
TEST(AppSession, TheBrowserStepBelongsToWhatStartedTheSignIn)
{
    SessionHarness h;
    h.browser.error = std::make_exception_ptr(AuthError::cancelled());
    AppSession &session = h.open();
    QObject pane;
    await(session.signIn(&pane));
    EXPECT_FALSE(await(session.ensureSignedIn(&session)));
    ASSERT_EQ(h.browser.origins.size(), 2);
    EXPECT_EQ(h.browser.origins[0], &pane);
    EXPECT_EQ(h.browser.origins[1], &session);
}

TEST(AppSession, CookiesTheServiceSetsReachNoLaterRequest)
{
    SessionHarness h;
    // Takes the response by value, so the caller's copy is unchanged. Path=/ makes the cookie
    // match every path on the host; a transport that kept cookies would send it with the requests
    // that follow.
    const auto withCookie = [](FakeResponse response, const QByteArray &cookie) {
        response.headers.append({QByteArray("Set-Cookie"), cookie + "; Path=/"});
        return response;
    };
    h.service.on("POST", kExchangePath, withCookie(FakeResponse::json(200, kTokens), "exchange=1"));
    h.service.once("GET", kMePath,
                   withCookie(FakeResponse::json(200, meJSON(QStringLiteral("w-1"))), "me=1"));
    h.service.once("GET", kMePath, withCookie(FakeResponse::empty(401), "rejected=1"));
    h.service.on("GET", kMePath, FakeResponse::json(200, meJSON(QStringLiteral("w-1"))));
    h.answerRefreshWith(QStringLiteral("a2"), QStringLiteral("r2"));
    h.service.on("POST", kLogoutPath, withCookie(FakeResponse::empty(204), "logout=1"));
    AppSession &session = h.open();

    await(session.signIn());
    await(session.refreshMe()); // 401, refresh, repeat
    await(session.signOut());
    // The logout is sent in the background after signOut() has returned. Waiting for it fixes its
    // place before the last request and makes the total below exact.
    ASSERT_TRUE(testsupport::runUntil([&] { return h.service.count("POST", kLogoutPath) == 1; }));
    await(h.client.send(HTTPMethod::Get, QStringLiteral("me")));

    const auto requests = h.service.requests();
    // The seven are the exchange and the user request of the sign-in; the user request refused
    // with 401, the refresh and the repeat; the logout; and the direct request at the end.
    ASSERT_EQ(requests.size(), 7);
    for (const auto &request : requests) {
        SCOPED_TRACE(request.target.toStdString());
        EXPECT_FALSE(request.hasHeader("Cookie"));
    }
}

TEST(AppSession, SignOutTellsTheServiceAndForgetsEverything)
{
    SessionHarness h;
    h.service.on("POST", kLogoutPath, FakeResponse::empty(500));
    AppSession &session = h.openSignedIn(meJSON(QStringLiteral("w-2")));
    // The scripted answer still names w-2, but the id that was chosen is the one stored, which
    // gives the sign-out something to remove.
    await(session.selectWorkspace(QStringLiteral("w-1")));
    ASSERT_EQ(storedWorkspace(), QStringLiteral("w-1"));

    // Number of owners of the shared transport while nothing is running. When it is back at this
    // value at the end, nothing started by the sign-out still holds the transport.
    const long idle = h.transport.use_count();
    await(session.signOut());
    EXPECT_EQ(session.state(), AppSession::State::signedOut);
    EXPECT_EQ(session.me(), std::nullopt);
    EXPECT_EQ(h.client.workspaceID(), std::nullopt);
    EXPECT_EQ(storedWorkspace(), std::nullopt);
    EXPECT_EQ(h.tokens.refreshToken(), std::nullopt);
    EXPECT_EQ(h.store.peek(TokenStore::kRefreshItem), std::nullopt);
    // The service hears of it in the background; its failure changes nothing.
    ASSERT_TRUE(testsupport::runUntil([&] { return h.service.count("POST", kLogoutPath) == 1; }));
    // The body has the old refresh token although the store is already empty, so the token must be
    // read before it is cleared.
    EXPECT_EQ(h.service.requests("POST", kLogoutPath)[0].body, QByteArray(R"({"refreshToken":"r0"})"));
    EXPECT_TRUE(testsupport::runUntil([&] { return h.transport.use_count() == idle; }));
}

// The comparison is with the workspace of the loaded user, not with the stored choice: nothing is
// stored here and the client has no workspace id, yet w-1 counts as active and no request is sent.
TEST(AppSession, ChoosingTheActiveWorkspaceDoesNothing)
{
    SessionHarness h;
    AppSession &session = h.openSignedIn(meJSON(QStringLiteral("w-1")));
    h.service.clearRequests();
    await(session.selectWorkspace(QStringLiteral("w-1")));
    EXPECT_TRUE(h.service.requests().isEmpty());
    EXPECT_EQ(storedWorkspace(), std::nullopt);
    EXPECT_EQ(h.client.workspaceID(), std::nullopt);
}

TEST(AppSession, ChoosingAnotherWorkspaceStoresItAndReloadsTheUserThere)
{
    SessionHarness h;
    AppSession &session = h.openSignedIn(meJSON(QStringLiteral("w-1")));
    h.service.clearRequests();
    h.answerMe(QStringLiteral("w-2"));
    QSignalSpy meChanges(&session, &AppSession::meChanged);
    await(session.selectWorkspace(QStringLiteral("w-2")));
    EXPECT_EQ(storedWorkspace(), QStringLiteral("w-2"));
    EXPECT_EQ(h.client.workspaceID(), QStringLiteral("w-2"));
    // The reload itself already carries w-2, so the client must be switched before the user is
    // requested. A reload sent under the old id would ask about the wrong workspace.
    EXPECT_EQ(h.workspaceSent(0), QByteArray("w-2"));
    EXPECT_EQ(session.me()->workspace.id, QStringLiteral("w-2"));
    EXPECT_EQ(meChanges.count(), 1);

    // The same answer again changes nothing and wakes nobody.
    await(session.refreshMe());
    EXPECT_EQ(meChanges.count(), 1);
}

// A switch whose user cannot be loaded there did not happen: requests stay in the workspace the
// window shows, and the text says why.
TEST(AppSession, AWorkspaceSwitchWhoseUserCannotBeLoadedKeepsTheWorkspaceInUse)
{
    // Status 200 with an HTML body: the request succeeds as HTTP and fails when the answer is read
    // as JSON.
    FakeResponse page = FakeResponse::json(200, "<html><body>Proxy</body></html>");
    page.contentType = "text/html";
    const struct {
        const char *name;
        FakeResponse answer;
        QString shown;
    } cases[] = {
        {"a page", page, QStringLiteral("Svaret från mirvo gick inte att läsa.")},
        {"503", FakeResponse::empty(503), QStringLiteral("Något gick fel (503). Försök igen.")},
        {"dropped", FakeResponse::dropped(), QStringLiteral("Svaret från mirvo gick inte att läsa.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SessionHarness h;
        AppSession &session = h.openSignedIn(meJSON(QStringLiteral("w-1")));
        h.answerMe(QStringLiteral("w-2"));
        await(session.selectWorkspace(QStringLiteral("w-2")));
        ASSERT_EQ(h.client.workspaceID(), QStringLiteral("w-2"));
        // Used for the next user request alone; later ones fall back to the w-2 answer. The switch
        // to w-1 therefore fails, and client, settings and user must all agree on w-2 afterwards.
        h.service.once("GET", kMePath, c.answer);
        await(session.selectWorkspace(QStringLiteral("w-1")));
        EXPECT_EQ(session.errorMessage(), c.shown);
        EXPECT_EQ(session.state(), AppSession::State::signedIn);
        ASSERT_TRUE(session.me());
        EXPECT_EQ(session.me()->workspace.id, QStringLiteral("w-2"));
        EXPECT_EQ(h.client.workspaceID(), QStringLiteral("w-2"));
        EXPECT_EQ(storedWorkspace(), QStringLiteral("w-2"));
        // The next request goes where the window says.
        await(session.refreshMe());
        EXPECT_EQ(h.service.requests("GET", kMePath).constLast().header("x-workspace-id"), QByteArray("w-2"));
    }
}

TEST(AppSession, ALateAnswerOfAnOlderWorkspaceSwitchIsDropped)
{
    SessionHarness h;
    h.signIn(QStringLiteral("a0"), QStringLiteral("r0"));
    AppSession session(&h.client);
    h.service.once("GET", kMePath, FakeResponse::json(200, meJSON(QStringLiteral("w-1"))).after(400ms));
    h.service.once("GET", kMePath, FakeResponse::json(200, meJSON(QStringLiteral("w-2"))));

    StartedTask<void> older(session.selectWorkspace(QStringLiteral("w-1")));
    // Answers are handed out in order of arrival. Waiting here makes sure that the older request
    // takes the slow w-1 answer; otherwise the newer switch might get it.
    ASSERT_TRUE(h.service.waitForRequests(1));
    StartedTask<void> newer(session.selectWorkspace(QStringLiteral("w-2")));
    ASSERT_TRUE(newer.finish());
    // The older task must also end normally, without an exception and without writing its
    // workspace over the newer one.
    ASSERT_TRUE(older.finish());
    ASSERT_TRUE(session.me());
    EXPECT_EQ(session.me()->workspace.id, QStringLiteral("w-2"));
    EXPECT_EQ(storedWorkspace(), QStringLiteral("w-2"));
}

// Its answer would be dropped, so the older request for the user is called off at once.
TEST(AppSession, ANewerRequestForTheUserOrASignOutCancelsTheOneInFlight)
{
    for (const bool bySignOut : {false, true}) {
        SCOPED_TRACE(bySignOut ? "sign-out" : "newer workspace switch");
        SessionHarness h;
        h.signIn(QStringLiteral("a0"), QStringLiteral("r0"));
        h.service.on("POST", kLogoutPath, FakeResponse::empty(204));
        AppSession session(&h.client);
        h.service.once("GET", kMePath, FakeResponse::json(200, meJSON(QStringLiteral("w-1"))).after(30s));
        // Answers the newer switch in the first round. In the sign-out round no second user
        // request is made and it stays unused.
        h.service.once("GET", kMePath, FakeResponse::json(200, meJSON(QStringLiteral("w-2"))));

        StartedTask<void> older(session.selectWorkspace(QStringLiteral("w-1")));
        ASSERT_TRUE(h.service.waitForRequests(1));
        if (bySignOut)
            await(session.signOut());
        else
            await(session.selectWorkspace(QStringLiteral("w-2")));
        // Without the cancellation this would wait for the 30 s answer.
        ASSERT_TRUE(older.finish());
        // A request the session calls off itself is not a failure to show, so the older task must
        // end without leaving a text.
        EXPECT_EQ(session.errorMessage(), std::nullopt);
        EXPECT_EQ(session.state(), bySignOut ? AppSession::State::signedOut : AppSession::State::signedIn);
    }
}

TEST(AppSession, AStoreWithoutARefreshTokenSendsNoBearerToken)
{
    SessionHarness h;
    // The refresh token could not be read; the access token could.
    h.store.put(TokenStore::kAccessItem, QStringLiteral("a-old"));
    await(h.tokens.load());
    h.answerMe(QStringLiteral("w-1"));
    AppSession &session = h.open();
    await(session.restore());
    EXPECT_EQ(session.state(), AppSession::State::signedOut);
    await(h.client.send(HTTPMethod::Get, QStringLiteral("me")));
    // The single request is the direct one above, so restore() sent none. That request must go out
    // without the old access token: an access token with no refresh token beside it is not used.
    ASSERT_EQ(h.service.count("GET", kMePath), 1);
    EXPECT_FALSE(h.service.requests("GET", kMePath)[0].hasHeader("Authorization"));
}

// Covers a good answer and a 500. Once signed out, neither may change the session: the good one
// must not bring the user back, and the failed one must not set an error text.
TEST(AppSession, AnAnswerArrivingAfterASignOutIsDropped)
{
    for (bool failing : {false, true}) {
        SCOPED_TRACE(failing);
        SessionHarness h;
        h.signIn(QStringLiteral("a0"), QStringLiteral("r0"));
        h.service.on(
            "GET", kMePath,
            (failing ? FakeResponse::empty(500) : FakeResponse::json(200, meJSON(QStringLiteral("w-1"))))
                .after(300ms));
        AppSession session(&h.client);
        StartedTask<void> restore(session.restore());
        // Makes sure the request has reached the service, so that the sign-out really happens
        // while its answer is pending.
        ASSERT_TRUE(h.service.waitForRequests(1));
        await(session.signOut());
        ASSERT_TRUE(restore.finish());
        EXPECT_EQ(session.state(), AppSession::State::signedOut);
        EXPECT_EQ(session.me(), std::nullopt);
        EXPECT_EQ(session.errorMessage(), std::nullopt);
        EXPECT_EQ(storedWorkspace(), std::nullopt);
    }
}

TEST(AppSession, MessageGivesEveryErrorAUserText)
{
    const QString fallback = QStringLiteral("Något gick fel. Försök igen.");
    // Where an error carries technical detail, as the transport and foreign rows do, the expected
    // text leaves it out. A message from the service is shown as it is, and a status without a
    // message has its number put into the text. A null pointer is allowed and gives the fallback.
    const struct {
        const char *name;
        std::exception_ptr error;
        QString expected;
    } cases[] = {
        {"service message",
         std::make_exception_ptr(APIError::http(409, APIErrorBody{QStringLiteral("Finns redan"), {}, {}})),
         QStringLiteral("Finns redan")},
        {"status only", std::make_exception_ptr(APIError::http(502)),
         QStringLiteral("Något gick fel (502). Försök igen.")},
        {"transport", std::make_exception_ptr(APIError::transport(QStringLiteral("Connection refused"))),
         QStringLiteral("Kunde inte nå mirvo. Försök igen.")},
        {"expired", std::make_exception_ptr(APIError::sessionExpired()),
         QStringLiteral("Du har loggats ut. Logga in igen.")},
        {"offline", std::make_exception_ptr(APIError::offline()),
         QStringLiteral("Ingen internetanslutning.")},
        {"sign-in cancelled", std::make_exception_ptr(AuthError::cancelled()),
         QStringLiteral("Inloggningen avbröts.")},
        {"missing code", std::make_exception_ptr(AuthError::missingCode()),
         QStringLiteral("Inloggningen misslyckades. Försök igen.")},
        {"task cancelled", std::make_exception_ptr(TaskCancelled()), fallback},
        {"decoding",
         std::make_exception_ptr(DecodingError(DecodingError::Kind::DataCorrupted, {}, QStringLiteral("x"))),
         fallback},
        {"foreign", std::make_exception_ptr(std::runtime_error("secret detail")), fallback},
        {"nothing", nullptr, fallback},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AppSession::message(c.error), c.expected);
    }
}

// The answer follows the store behind the client: one that does not persist loses the tokens when
// the application ends. The second harness keeps the default and shows the opposite result.
TEST(AppSession, TellsWhetherASignInOutlivesTheApplication)
{
    SessionHarness h;
    h.store.persistent = false;
    AppSession session(&h.client);
    EXPECT_FALSE(session.signInPersists());
    SessionHarness kept;
    AppSession keeping(&kept.client);
    EXPECT_TRUE(keeping.signInPersists());
}

TEST(AppSession, CallbacksGoToTheWaitingSignIn)
{
    SessionHarness h;
    AppSession session(&h.client);
    const QUrl callback(QStringLiteral("mirvo://callback?code=c&state=s"));
    // The session passes the URL on whole, query included, and returns what the authenticator says
    // about having taken it.
    EXPECT_FALSE(session.deliverSignInCallback(callback)); // the fake browser takes none
    EXPECT_EQ(h.browser.delivered, QList<QUrl>{callback});
}

// Built from the configuration: the keychain is read in restore(), so the session starts loading;
// the test processes have no keychain, so nothing is stored and the session ends signed out.
TEST(AppSession, BuiltFromTheConfigurationItSettlesInRestore)
{
    storeWorkspace(QStringLiteral("ws-1"));
    AppConfig config = AppConfig::defaults();
    config.deviceName = QStringLiteral("arbetsdator");
    // The session owns the authenticator and gets no client from outside, so the test reaches the
    // client through api().
    AppSession session(config, std::make_unique<testsupport::FakeWebAuthenticator>());
    // Differs from a session built on a ready client, which starts signedOut when no refresh token
    // is known: here the tokens have not been read yet, so the session cannot tell.
    EXPECT_EQ(session.state(), AppSession::State::loading);
    EXPECT_EQ(session.config(), config);
    EXPECT_EQ(session.api()->workspaceID(), QStringLiteral("ws-1"));

    await(session.restore(), 60s);
    EXPECT_EQ(session.state(), AppSession::State::signedOut);
    EXPECT_EQ(storedWorkspace(), std::nullopt);
}
