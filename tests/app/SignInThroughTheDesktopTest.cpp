// Sign-in as it completes on a Linux desktop: starting it makes the desktop hand "mirvo:" addresses
// to the mirvo binary; the browser's answer then goes through xdg-open, which starts mirvo with the
// address, and that launch hands it to the running application, whose waiting sign-in completes.
// Every step but the browser is the real program, in a desktop of the test's own.
#include "platform/FileHandOver.h"
#include "platform/SchemeHandlerRegistration.h"
#include "service/web-authenticator.h"

#include "support/PrivateDesktop.h"
#include "support/SessionHarness.h"
#include "support/StartedTask.h"

#include <QFileInfo>
#include <QProcess>
#include <QUrlQuery>

#include <gtest/gtest.h>

using testsupport::FakeResponse;
using testsupport::ServiceHarness;

TEST(SignInThroughTheDesktop, TheBrowsersAnswerReachesTheWaitingSignInThroughXdgOpen)
{
    testsupport::PrivateDesktop desktop;
    // xdg-open hands addresses to applications only when it sees a display.
    desktop.setVariable("DISPLAY", QByteArray(":98"));
    platform::FileHandOver running;
    ASSERT_TRUE(running.listen());

    testsupport::SessionHarness h;
    h.service.on("POST", ServiceHarness::api(QStringLiteral("auth/exchange")),
                 FakeResponse::json(200, R"({"accessToken":"a1","refreshToken":"r1"})"));
    h.service.on("GET", ServiceHarness::api(QStringLiteral("me")), FakeResponse::empty(500));
    QList<QUrl> opened;
    WebAuthenticator browser(
        [&opened](const QUrl &url) {
            opened.append(url);
            return true;
        },
        [](const QString &scheme) {
            platform::SchemeHandlerRegistration(scheme, QStringLiteral(MIRVO_BINARY)).ensureRegistered();
        });
    h.auth.setAuthenticator(&browser);
    AppSession &session = h.open();
    QObject::connect(&running, &platform::FileHandOver::urlsReceived, [&session](const QList<QUrl> &urls) {
        for (const QUrl &url : urls)
            session.deliverSignInCallback(url);
    });

    testsupport::StartedTask<void> signIn(session.signIn());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(platform::SchemeHandlerRegistration::userEntryPath()));

    QUrl answer(QStringLiteral("mirvo://callback"));
    answer.setQuery(QStringLiteral("code=real&state=") +
                    QUrlQuery(opened[0]).queryItemValue(QStringLiteral("state")));
    QProcess xdgOpen;
    xdgOpen.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    xdgOpen.start(QStringLiteral("xdg-open"), {answer.toString(QUrl::FullyEncoded)});
    // The running side answers the second launch only while this thread turns its event loop.
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return xdgOpen.state() == QProcess::NotRunning && signIn.done(); }, std::chrono::seconds(60)))
        << xdgOpen.readAllStandardError().toStdString();
    EXPECT_EQ(xdgOpen.exitCode(), 0) << xdgOpen.readAllStandardError().toStdString();

    EXPECT_TRUE(signIn.succeeded());
    EXPECT_EQ(session.state(), AppSession::State::signedIn);
    EXPECT_EQ(h.tokens.refreshToken(), QStringLiteral("r1"));
    EXPECT_TRUE(h.service.requests("POST", ServiceHarness::api(QStringLiteral("auth/exchange")))
                    .value(0)
                    .body.contains(R"("code":"real")"));
}
