// The browser's answer to a sign-in reaches the running application as a later launch would hand
// it over: through the local socket, the application delegate and the session to the waiting
// sign-in. A forged answer on the same way is refused and changes nothing. On a desktop the later
// launch is started by xdg-open, which finds mirvo through the scheme registration made when the
// sign-in started.
#include "app/AppDelegate.h"
#include "app/WebAuthenticator.h"
#include "platform/os/FileHandOver.h"
#include "platform/os/SchemeHandlerRegistration.h"

#include "support/PrivateDesktop.h"
#include "support/StartedTask.h"
#include "support/service/SessionHarness.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using testsupport::FakeResponse;
using testsupport::ServiceHarness;

namespace {

const QString kExchangePath = ServiceHarness::api(QStringLiteral("auth/exchange"));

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

// A session over the fake service whose browser step records the login page it is asked to open,
// with the application's delegate passing handed-over addresses on to it.
struct DesktopSignIn {
    testsupport::SessionHarness h;
    QList<QUrl> opened;
    WebAuthenticator browser;
    AppDelegate delegate;
    AppSession *session = nullptr;

    explicit DesktopSignIn(WebAuthenticator::SchemeRegistrar registrar = {})
        : browser(
              [this](const QUrl &url) {
                  opened.append(url);
                  return true;
              },
              std::move(registrar))
    {
        h.service.on("POST", kExchangePath,
                     FakeResponse::json(200, R"({"accessToken":"a1","refreshToken":"r1"})"));
        h.service.on("GET", ServiceHarness::api(QStringLiteral("me")), FakeResponse::empty(500));
        h.auth.setAuthenticator(&browser);
        session = &h.open();
        delegate.signInCallback = [this](const QUrl &url) { session->deliverSignInCallback(url); };
    }

    void listenOn(platform::FileHandOver &running)
    {
        QObject::connect(&running, &platform::FileHandOver::urlsReceived,
                         [this](const QList<QUrl> &urls) { delegate.openURLs(urls); });
    }

    // The browser's answer with the state of the login page it opened.
    QUrl answer(const QString &code) const
    {
        QUrl url(QStringLiteral("mirvo://callback"));
        url.setQuery(QStringLiteral("code=") + code + QStringLiteral("&state=") +
                     QUrlQuery(opened.value(0)).queryItemValue(QStringLiteral("state")));
        return url;
    }

    void expectSignedInWithCode(const QByteArray &code) const
    {
        EXPECT_EQ(session->state(), AppSession::State::signedIn);
        EXPECT_EQ(h.tokens.refreshToken(), QStringLiteral("r1"));
        EXPECT_TRUE(
            h.service.requests("POST", kExchangePath).value(0).body.contains(R"("code":")" + code + '"'));
    }
};

} // namespace

TEST(SignInHandOver, TheCallbackOfALaterLaunchCompletesTheWaitingSignIn)
{
    QTemporaryDir dir;
    platform::FileHandOver running(dir.filePath(QStringLiteral("mirvo.sock")));
    ASSERT_TRUE(running.listen());
    DesktopSignIn s;
    s.listenOn(running);

    testsupport::StartedTask<void> signIn(s.session->signIn());
    ASSERT_EQ(s.opened.size(), 1);

    const QUrl forged(QStringLiteral("mirvo://callback?code=forged&state=not-the-one"));
    EXPECT_EQ(launchWith(running.socketPath(), forged), platform::FileHandOver::ForwardResult::delivered);
    EXPECT_TRUE(s.browser.isWaiting());
    EXPECT_FALSE(signIn.done());
    EXPECT_EQ(s.h.service.count("POST", kExchangePath), 0);

    EXPECT_EQ(launchWith(running.socketPath(), s.answer(QStringLiteral("real"))),
              platform::FileHandOver::ForwardResult::delivered);
    ASSERT_TRUE(signIn.finish());
    s.expectSignedInWithCode("real");
}

// Every step but the browser is the real program, in a desktop of the test's own.
TEST(SignInHandOver, OnADesktopXdgOpenStartsMirvoWhichHandsTheAnswerOver)
{
    testsupport::PrivateDesktop desktop;
    // xdg-open hands addresses to applications only when it sees a display.
    desktop.setVariable("DISPLAY", QByteArray(":98"));
    platform::FileHandOver running; // where a second launch of mirvo looks for the running one
    ASSERT_TRUE(running.listen());
    DesktopSignIn s([](const QString &scheme) {
        platform::SchemeHandlerRegistration(scheme, QStringLiteral(MIRVO_BINARY)).ensureRegistered();
    });
    s.listenOn(running);

    testsupport::StartedTask<void> signIn(s.session->signIn());
    ASSERT_EQ(s.opened.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(platform::SchemeHandlerRegistration::userEntryPath()));

    QProcess xdgOpen;
    xdgOpen.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    xdgOpen.start(QStringLiteral("xdg-open"),
                  {s.answer(QStringLiteral("real")).toString(QUrl::FullyEncoded)});
    // mirvo's launch is answered only while this thread turns its event loop.
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return xdgOpen.state() == QProcess::NotRunning && signIn.done(); }, std::chrono::seconds(60)))
        << xdgOpen.readAllStandardError().toStdString();
    EXPECT_EQ(xdgOpen.exitCode(), 0) << xdgOpen.readAllStandardError().toStdString();
    EXPECT_TRUE(signIn.succeeded());
    s.expectSignedInWithCode("real");
}
