#include "service/AppConfig.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

TEST(AppConfig, DefaultsAreIndependentValuesWithTheSameFields)
{
    AppConfig first = AppConfig::defaults();
    const AppConfig second = AppConfig::defaults();
    EXPECT_EQ(first, second);
    first.deviceName = QStringLiteral("changed");
    EXPECT_NE(first.deviceName, AppConfig::defaults().deviceName);
}

TEST(AppConfig, BaseURLIsHttpsWithoutPath)
{
    const QUrl url = AppConfig::defaults().baseURL;
    EXPECT_TRUE(url.isValid());
    EXPECT_EQ(url.scheme(), QStringLiteral("https"));
    EXPECT_TRUE(url.path().isEmpty());
}

TEST(AppConfig, MissingVersionIsSentAsZero)
{
    const QString saved = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QString());
    EXPECT_EQ(AppConfig::defaults().appVersion, QStringLiteral("0"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.1"));
    EXPECT_EQ(AppConfig::defaults().appVersion, QStringLiteral("2.1"));
    QCoreApplication::setApplicationVersion(saved);
}
