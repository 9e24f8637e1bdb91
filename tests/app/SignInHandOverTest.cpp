// The browser's answer to a sign-in reaches the running application as a later launch would hand
// it over: through the local socket, the application delegate and the session to the waiting
// sign-in. A forged answer on the same way is refused and changes nothing.
#include "app/AppDelegate.h"
#include "platform/FileHandOver.h"
#include "service/web-authenticator.h"

#include "support/SessionHarness.h"
#include "support/StartedTask.h"

#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using testsupport::FakeResponse;
using testsupport::ServiceHarness;

namespace {

// A later launch handing the address over, run beside the GUI thread as another process would:
// the running side answers only while the GUI thread turns its event loop.
platform::FileHandOver::ForwardResult launchWith(const QString &socketPath, const QUrl &url)
{
    std::atomic<bool> done = false;
    auto result = platform::FileHandOver::ForwardResult::failed;
    std::thread launch([&] {
        result = platform::FileHandOver(socketPath).forward({url});
        done = true;
    });
    testsupport::runUntil([&] { return done.load(); });
    launch.join();
    return result;
}

} // namespace

TEST(SignInHandOver, TheCallbackOfALaterLaunchCompletesTheWaitingSignIn)
{
    QTemporaryDir dir;
    platform::FileHandOver running(dir.filePath(QStringLiteral("mirvo.sock")));
    ASSERT_TRUE(running.listen());

    testsupport::SessionHarness h;
    h.service.on("POST", ServiceHarness::api(QStringLiteral("auth/exchange")),
                 FakeResponse::json(200, R"({"accessToken":"a1","refreshToken":"r1"})"));
    h.service.on("GET", ServiceHarness::api(QStringLiteral("me")), FakeResponse::empty(500));
    QList<QUrl> opened;
    WebAuthenticator browser([&opened](const QUrl &url) {
        opened.append(url);
        return true;
    });
    h.auth.setAuthenticator(&browser);
    AppSession &session = h.open();

    AppDelegate delegate;
    delegate.signInCallback = [&session](const QUrl &url) { session.deliverSignInCallback(url); };
    QObject::connect(&running, &platform::FileHandOver::urlsReceived,
                     [&delegate](const QList<QUrl> &urls) { delegate.openURLs(urls); });

    testsupport::StartedTask<void> signIn(session.signIn());
    ASSERT_EQ(opened.size(), 1);
    const QString state = QUrlQuery(opened[0]).queryItemValue(QStringLiteral("state"));

    const QUrl forged(QStringLiteral("mirvo://callback?code=forged&state=not-the-one"));
    EXPECT_EQ(launchWith(running.socketPath(), forged), platform::FileHandOver::ForwardResult::delivered);
    EXPECT_TRUE(browser.isWaiting());
    EXPECT_FALSE(signIn.done());
    EXPECT_EQ(h.service.count("POST", ServiceHarness::api(QStringLiteral("auth/exchange"))), 0);

    QUrl answer(QStringLiteral("mirvo://callback"));
    answer.setQuery(QStringLiteral("code=real&state=") + state);
    EXPECT_EQ(launchWith(running.socketPath(), answer), platform::FileHandOver::ForwardResult::delivered);
    ASSERT_TRUE(signIn.finish());
    EXPECT_EQ(session.state(), AppSession::State::signedIn);
    EXPECT_EQ(h.tokens.refreshToken(), QStringLiteral("r1"));
    EXPECT_TRUE(h.service.requests("POST", ServiceHarness::api(QStringLiteral("auth/exchange")))
                    .value(0)
                    .body.contains(R"("code":"real")"));
}
