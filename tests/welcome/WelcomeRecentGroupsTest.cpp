/*
 * Covers recent files from stored URLs to cards: loading them with their modification dates,
 * sorting dates into periods, grouping under headings, and the name and thumbnail a card shows.
 * The period and group tests use a fixed moment and made-up paths, so they depend on neither the
 * clock nor the disk. The loading and thumbnail tests write real files into a temporary directory,
 * and the thumbnail ones wait for the card's signal before they look at the image.
 */
#include "WelcomeTestPdf.h"

#include "settings/RecentFile.h"
#include "welcome/RecentFileCard.h"
#include "welcome/RecentFileThumbnail.h"
#include "support/PageViewTesting.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Period = RecentFile::Period;

// A fixed moment in the middle of a local day.
const QDateTime kNow(QDate(2026, 3, 15), QTime(12, 0));

// Counts calendar days rather than spans of 24 hours, so the given local time holds across a clock
// change. A negative count gives a later day: -1 is 16 March.
QDateTime daysBefore(int days, QTime time = QTime(12, 0))
{
    return QDateTime(kNow.date().addDays(-days), time);
}

struct PeriodCase {
    const char *name;
    QDateTime date;
    Period period;
};

class WelcomeRecentPeriodTest : public ::testing::TestWithParam<PeriodCase> {};

// The file need not exist, as the date is handed over here and not read from disk.
RecentFile file(const QString &name, const QDateTime &date)
{
    return {QUrl::fromLocalFile(QStringLiteral("/docs/") + name), date};
}

} // namespace

TEST_P(WelcomeRecentPeriodTest, SortsTheDateIntoItsAgeGroup)
{
    EXPECT_EQ(RecentFile::period(GetParam().date, kNow), GetParam().period);
}

// Periods go by whole days, not by elapsed hours. Seven days before is 8 March, in the week even
// at midnight; 7 March at 23:59 is already in the month, though only about seven and a half days
// have passed. The month reaches back 31 days, to 12 February, and 11 February is older. A later
// time today is still today, while a date on a coming day goes into the week.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, WelcomeRecentPeriodTest,
    ::testing::Values(PeriodCase{"StartOfToday", daysBefore(0, QTime(0, 0)), Period::today},
                      PeriodCase{"EarlierToday", daysBefore(0, QTime(8, 30)), Period::today},
                      PeriodCase{"LaterToday", daysBefore(0, QTime(23, 59, 59)), Period::today},
                      PeriodCase{"LastMinuteOfYesterday", daysBefore(1, QTime(23, 59, 59)), Period::week},
                      PeriodCase{"SevenDaysBefore", daysBefore(7, QTime(0, 0)), Period::week},
                      PeriodCase{"EightDaysBefore", daysBefore(8, QTime(23, 59)), Period::month},
                      PeriodCase{"ThirtyOneDaysBefore", daysBefore(31), Period::month},
                      PeriodCase{"ThirtyTwoDaysBefore", daysBefore(32, QTime(23, 59)), Period::older},
                      PeriodCase{"ALongTimeAgo", daysBefore(400), Period::older},
                      PeriodCase{"Tomorrow", daysBefore(-1, QTime(0, 0)), Period::week},
                      PeriodCase{"NextYear", daysBefore(-365), Period::week}),
    [](const ::testing::TestParamInfo<PeriodCase> &info) { return std::string(info.param.name); });

TEST(WelcomeRecentGroupsTest, HeadingsInPeriodOrderWithTheStoredOrderInside)
{
    // The periods are mixed on purpose, so that neither the order of the groups nor that of the
    // files inside them comes out right by accident. future.pdf has the newest date but must stay
    // last in its week group.
    const QList<RecentFile> files = {
        file("old.pdf", daysBefore(90)),
        file("week-a.pdf", daysBefore(2)),
        file("today-a.pdf", daysBefore(0)),
        file("week-b.pdf", daysBefore(7)),
        file("today-b.pdf", daysBefore(0, QTime(1, 0))),
        file("future.pdf", daysBefore(-3)),
    };
    const QList<RecentFileGroup> groups = groupRecentFiles(files, kNow);
    // Stops the test here on a wrong count, because the lines below index the groups.
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0], (RecentFileGroup{Period::today, {files[2], files[4]}}));
    // Stored order (newest opened first), whatever the modification dates.
    EXPECT_EQ(groups[1], (RecentFileGroup{Period::week, {files[1], files[3], files[5]}}));
    // No files of the last month: no group, not even a heading.
    EXPECT_EQ(groups[2], (RecentFileGroup{Period::older, {files[0]}}));
}

TEST(WelcomeRecentGroupsTest, AllTodayGivesOneGroupAndNoFilesNone)
{
    const QList<RecentFile> files = {file("a.pdf", daysBefore(0)), file("b.pdf", daysBefore(0))};
    // A single group keeps the whole list in its order; empty periods add nothing.
    EXPECT_EQ(groupRecentFiles(files, kNow), (QList<RecentFileGroup>{{Period::today, files}}));
    EXPECT_TRUE(groupRecentFiles({}, kNow).isEmpty());
}

TEST(WelcomeRecentGroupsTest, Titles)
{
    QStringList titles;
    for (const Period period : RecentFile::allPeriods())
        titles.append(RecentFile::title(period));
    // This pins the order of allPeriods, newest to oldest, together with the texts.
    EXPECT_EQ(titles, (QStringList{"Idag", "Senaste veckan", "Senaste månaden", "Äldre"}));
}

TEST(WelcomeRecentLoadTest, KeepsFilesWithADateInOrderAndSkipsTheRest)
{
    QTemporaryDir dir;
    const auto make = [&](const QString &name, const QDateTime &modified) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
        // The bytes must be written out before the time is set; a buffered write on closing would
        // move the modification time to now.
        f.flush();
        EXPECT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
        return QUrl::fromLocalFile(f.fileName());
    };
    const QDateTime older = QDateTime::currentDateTime().addDays(-40);
    const QDateTime newer = QDateTime::currentDateTime().addSecs(-60);
    const QUrl b = make("b.pdf", older);
    const QUrl a = make("a.pdf", newer);
    // Only the path is made, not the file, so load has no date to find for it.
    const QUrl gone = QUrl::fromLocalFile(dir.filePath("gone.pdf"));

    // The older file comes first, so a load that sorted by date would fail. The missing file and
    // the web address are left out without disturbing the order of the others.
    const QList<RecentFile> loaded = RecentFile::load({b, gone, a, QUrl("https://example.org/x.pdf")});
    ASSERT_EQ(loaded.size(), 2);
    EXPECT_EQ(loaded[0].url, b);
    // Compared in whole seconds, as a file system may keep times more coarsely than QDateTime
    // does.
    EXPECT_EQ(loaded[0].date.toSecsSinceEpoch(), older.toSecsSinceEpoch());
    EXPECT_EQ(loaded[1].url, a);
    EXPECT_EQ(loaded[1].date.toSecsSinceEpoch(), newer.toSecsSinceEpoch());
}

// Only what follows the last dot goes, whatever its case: "Avtal v2.final.pdf" keeps ".final", and
// a name without a dot stays whole.
TEST(WelcomeRecentCardTest, NameDropsOnlyTheLastExtension)
{
    const struct {
        const char *path;
        const char *name;
    } cases[] = {
        {"/d/Avtal.pdf", "Avtal"}, {"/d/Avtal v2.final.pdf", "Avtal v2.final"}, {"/d/Rapport.PDF", "Rapport"},
        {"/d/README", "README"},   {"/d/Smörgåsbord.pdf", "Smörgåsbord"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RecentFileCard::displayName(QUrl::fromLocalFile(c.path)), QString::fromUtf8(c.name))
            << c.path;
}

// The page is scaled to fit 192 × 248 with its proportions kept, and the tighter side decides.
// Upright, 612 × 792 is bound by its height: 248 / 792 gives 191.6 × 248. On its side it is 792 ×
// 612 and bound by its width: 192 / 792 gives 192 × 148.4. A small page is enlarged, as 96 × 124
// doubles to fill the box. An angle halfway between two quarters goes to the higher one, so 45
// counts as 90 and 135 as 180.
TEST(WelcomeRecentCardTest, ThumbnailFitsTheRenderBoxSwappedForQuarterTurns)
{
    const struct {
        QSizeF crop;
        int rotation;
        QSizeF expected;
    } cases[] = {
        {{612, 792}, 0, {612 * 248.0 / 792, 248}},
        {{612, 792}, 90, {192, 612 * 192.0 / 792}},
        {{612, 792}, 180, {612 * 248.0 / 792, 248}},
        {{612, 792}, 270, {192, 612 * 192.0 / 792}},
        {{612, 792}, -90, {192, 612 * 192.0 / 792}},
        // Turned as the page is drawn: to the nearest quarter turn.
        {{612, 792}, 44, {612 * 248.0 / 792, 248}},
        {{612, 792}, 45, {192, 612 * 192.0 / 792}},
        {{612, 792}, 135, {612 * 248.0 / 792, 248}},
        {{612, 792}, 450, {192, 612 * 192.0 / 792}},
        {{612, 792}, -100, {192, 612 * 192.0 / 792}},
        {{96, 124}, 0, {192, 248}},
        {{1000, 100}, 0, {192, 19.2}},
    };
    for (const auto &c : cases) {
        const QSizeF size = recentThumbnailSize(c.crop, c.rotation);
        EXPECT_NEAR(size.width(), c.expected.width(), 1e-9) << c.rotation;
        EXPECT_NEAR(size.height(), c.expected.height(), 1e-9) << c.rotation;
    }
    EXPECT_NEAR(recentThumbnailSize({612, 792}, 0).width(), 191.6, 0.05);
    EXPECT_NEAR(recentThumbnailSize({612, 792}, 90).height(), 148.4, 0.05);
    // A page without width gives an empty size instead of a scale from a division by zero.
    EXPECT_TRUE(recentThumbnailSize({0, 792}, 0).isEmpty());
}

namespace {

// The thumbnail a card of url shows once it has loaded one (null when it gets none).
QImage cardThumbnail(const QUrl &url, double *ratio = nullptr)
{
    RecentFileCard card(url);
    // Connected after the card is built, so the signal has to come from a later turn of the event
    // loop; one sent from the constructor would be missed.
    QSignalSpy loaded(&card, &RecentFileCard::thumbnailLoaded);
    // The signal is awaited even where no thumbnail is expected, so a card must also announce a
    // load that failed.
    EXPECT_TRUE(testsupport::waitUntil([&] { return loaded.count() > 0; }));
    if (ratio)
        *ratio = card.devicePixelRatioF();
    return card.thumbnail();
}

} // namespace

// The card's box of 96 × 124 points at the screen's pixel ratio: the sizes below are for a ratio
// of 2.
TEST(WelcomeRecentThumbnailTest, RendersTheFirstPageAtTheScreensPixelRatio)
{
    QTemporaryDir dir;
    const struct {
        const char *name;
        double width;
        double height;
        int rotate;
        QSize pixels;
    } cases[] = {
        {"letter.pdf", 612, 792, 0, {192, 248}},
        {"turned.pdf", 612, 792, 90, {192, 148}},
        {"upside.pdf", 612, 792, 180, {192, 248}},
        {"wide.pdf", 842, 595, 0, {192, 136}},
    };
    for (const auto &c : cases) {
        const QString path = dir.filePath(c.name);
        ASSERT_TRUE(writeWelcomeTestPdf(path, c.width, c.height, c.rotate, QColor(200, 0, 0)));
        double ratio = 0;
        const QImage image = cardThumbnail(QUrl::fromLocalFile(path), &ratio);
        ASSERT_FALSE(image.isNull()) << c.name;
        // The table's sizes hold for a ratio of 2, so ratio / 2 converts them: at ratio 1 the
        // letter page is 96 × 124. One pixel of slack covers rounding, as the wide page's height
        // is 595 × 192 / 842 = 135.7.
        EXPECT_NEAR(image.width(), c.pixels.width() * ratio / 2, 1) << c.name;
        EXPECT_NEAR(image.height(), c.pixels.height() * ratio / 2, 1) << c.name;
        // The image carries the ratio, so it is painted at its size in points and not at its pixel
        // count.
        EXPECT_DOUBLE_EQ(image.devicePixelRatio(), ratio);
        // The filled band is drawn: some pixel is red, the corner is paper white.
        EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white)) << c.name;
        // Every second pixel each way is enough to find a filled band, and the search ends at the
        // first hit. White paper also has a high red value, so the low green is what tells the
        // band from it.
        bool red = false;
        for (int y = 0; y < image.height() && !red; y += 2)
            for (int x = 0; x < image.width() && !red; x += 2)
                red = image.pixelColor(x, y).red() > 150 && image.pixelColor(x, y).green() < 80;
        EXPECT_TRUE(red) << c.name;
    }
}

// Three ways to have no page: a PDF name on plain text, a path with no file, and an address that
// is not local. In each the card must finish loading and hold a null image.
TEST(WelcomeRecentThumbnailTest, NoThumbnailForWhatIsNoReadablePdf)
{
    QTemporaryDir dir;
    QFile text(dir.filePath("notes.pdf"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("plain text, not a PDF\n");
    // Closed first so that the text is on disk when the card reads it; otherwise the file might
    // still look empty.
    text.close();
    EXPECT_TRUE(cardThumbnail(QUrl::fromLocalFile(text.fileName())).isNull());
    EXPECT_TRUE(cardThumbnail(QUrl::fromLocalFile(dir.filePath("missing.pdf"))).isNull());
    EXPECT_TRUE(cardThumbnail(QUrl("https://example.org/a.pdf")).isNull());
}
