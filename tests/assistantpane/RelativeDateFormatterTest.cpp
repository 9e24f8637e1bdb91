#include "assistantpane/RelativeDateFormatter.h"

#include <gtest/gtest.h>

TEST(RelativeDateFormatter, TellsTheDistanceInSwedishWords)
{
    const QDateTime now = QDateTime::fromString(QStringLiteral("2025-03-10T12:00:00Z"), Qt::ISODate);
    constexpr qint64 minute = 60, hour = 3600, day = 86400;
    const struct {
        qint64 offset; // seconds from now; negative is in the past
        const char *text;
    } cases[] = {
        {0, "nu"},
        {-1, "för 1 sekund sedan"},
        {-30, "för 30 sekunder sedan"},
        {-minute, "för 1 minut sedan"},
        {-59 * minute, "för 59 minuter sedan"},
        {-hour, "för 1 timme sedan"},
        {-3 * hour, "för 3 timmar sedan"},
        {-25 * hour, "igår"},
        {-2 * day, "i förrgår"},
        {-3 * day, "för 3 dagar sedan"},
        {-8 * day, "förra veckan"},
        {-15 * day, "för 2 veckor sedan"},
        {-31 * day, "förra månaden"},
        {-100 * day, "för 3 månader sedan"},
        {-400 * day, "i fjol"},
        {-800 * day, "för 2 år sedan"},
        {30, "om 30 sekunder"},
        {2 * hour, "om 2 timmar"},
        {day, "i morgon"},
        {2 * day, "i övermorgon"},
        {4 * day, "om 4 dagar"},
        {8 * day, "nästa vecka"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RelativeDateFormatter::format(now.addSecs(c.offset), now).toStdString(),
                  std::string(c.text));
    }
}

TEST(RelativeDateFormatter, TheTimeZoneOfTheDateDoesNotMatter)
{
    const QDateTime now = QDateTime::fromString(QStringLiteral("2025-03-10T12:00:00Z"), Qt::ISODate);
    const QDateTime threeHoursAgoInStockholm =
        QDateTime::fromString(QStringLiteral("2025-03-10T10:00:00+01:00"), Qt::ISODate);
    EXPECT_EQ(RelativeDateFormatter::format(threeHoursAgoInStockholm, now),
              QStringLiteral("för 3 timmar sedan"));
}
