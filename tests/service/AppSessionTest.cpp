#include "service/app-session.h"

#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(AppSession, WithoutStoredTokensRestoreSignsOutLocallyAndForgetsTheWorkspace)
{
    QSettings().setValue(QStringLiteral("mirvo.workspaceId"), QStringLiteral("ws-1"));
    AppSession session(AppConfig::defaults());
    EXPECT_EQ(session.state(), AppSession::State::signedOut);
    QSignalSpy spy(&session, &AppSession::stateChanged);

    QCoro::waitFor(session.restore());

    EXPECT_EQ(session.state(), AppSession::State::signedOut);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(QSettings().contains(QStringLiteral("mirvo.workspaceId")));
}

TEST(AppSession, KeepsTheConfigurationItWasGiven)
{
    AppConfig config = AppConfig::defaults();
    config.deviceName = QStringLiteral("arbetsdator");
    const AppSession session(config);
    EXPECT_EQ(session.config(), config);
}
