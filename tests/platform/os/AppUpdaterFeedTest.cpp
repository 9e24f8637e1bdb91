#include "platform/os/Updater.h"

#include <gtest/gtest.h>

using platform::UpdateCheckResult;
using Kind = UpdateCheckResult::Kind;

TEST(AppUpdaterFeedTest, ComparesTheFeedsVersionWithTheRunningOne)
{
    const QVersionNumber current(1, 2, 3);
    const struct {
        const char *body;
        Kind kind;
        const char *version;
        const char *url;
    } cases[] = {
        {R"({"version":"1.2.3","url":"https://x.example/d"})", Kind::upToDate, "", ""},
        {R"({"version":"1.2.0"})", Kind::upToDate, "", ""},
        {R"({"version":"1.10.0","url":"https://x.example/d"})", Kind::newerAvailable, "1.10.0",
         "https://x.example/d"},
        {R"({"version":"2.0","url":"http://x.example/d"})", Kind::newerAvailable, "2.0", ""},
        {R"j({"version":"2.0","url":"javascript:alert(1)"})j", Kind::newerAvailable, "2.0", ""},
        {R"({"version":"2.0.0-beta"})", Kind::failed, "", ""},
        {R"({"version":""})", Kind::failed, "", ""},
        {R"({"version":2})", Kind::failed, "", ""},
        {R"(["1.2.4"])", Kind::failed, "", ""},
        {"<html>", Kind::failed, "", ""},
        {"", Kind::failed, "", ""},
    };
    for (const auto &c : cases) {
        const UpdateCheckResult r = platform::evaluateUpdateFeed(QByteArray(c.body), current);
        EXPECT_EQ(r.kind, c.kind) << c.body;
        EXPECT_EQ(r.version, QString::fromLatin1(c.version)) << c.body;
        EXPECT_EQ(r.url, QUrl(QString::fromLatin1(c.url))) << c.body;
    }
}

TEST(AppUpdaterFeedTest, MessagesForEachOutcome)
{
    EXPECT_EQ(platform::updateCheckMessage({Kind::upToDate, {}, {}}),
              QStringLiteral("Du har den senaste versionen."));
    EXPECT_EQ(platform::updateCheckMessage({Kind::failed, {}, {}}),
              QStringLiteral("Det gick inte att söka efter uppdateringar."));
    EXPECT_EQ(platform::updateCheckMessage({Kind::newerAvailable, QStringLiteral("2.0"), {}}),
              QStringLiteral("Version 2.0 finns att hämta."));
    EXPECT_EQ(platform::updateCheckMessage(
                  {Kind::newerAvailable, QStringLiteral("2.0"), QUrl(QStringLiteral("https://x.example/d"))}),
              QStringLiteral("Version 2.0 finns att hämta på https://x.example/d."));
}
