// A table set on its side without /Rotate (its content turned, the page upright): when most of a
// page's text runs up or down, the page is read turned as a person turns it, and the table reads as
// it does set upright, turned either way, with an upright page number in the margin.
#include "TableInvariants.h"
#include "TableWords.h"

#include "tables/DisplayedPage.h"
#include "tables/PageText.h"
#include "tables/TableReader.h"

#include <gtest/gtest.h>

namespace {

// A line of characters 5 wide and 10 high from (x, y) as the turned page reads it, set on the
// upright page turned back by turns quarter turns.
void setTurned(std::vector<platform::PdfTextChar> &out, const char *text, double x, double y, int turns, int line)
{
    const auto back = [turns](QPointF p) { return DisplayedPage::alongReading(p, -turns); };
    const QString s = QString::fromUtf8(text);
    for (qsizetype i = 0; i < s.size(); ++i) {
        platform::PdfTextChar c;
        c.code = s[i].unicode();
        const QRectF box(x + 5 * double(i), y, 5, 10);
        c.box = QRectF(back(box.topLeft()), back(box.bottomRight())).normalized();
        c.origin = back(QPointF(box.left(), y + 2));
        c.direction = back(QPointF(1, 0));
        c.fontSize = 10;
        c.line = line;
        out.push_back(c);
    }
}

// Characters 5 wide and 10 high set upright on the page (a page number) from the point of the
// turned page where it stands, at, when the page's text is set turns quarter turns.
void setUpright(std::vector<platform::PdfTextChar> &out, const char *text, QPointF at, int turns, int line)
{
    const QPointF start = DisplayedPage::alongReading(at, -turns);
    const QString s = QString::fromUtf8(text);
    for (qsizetype i = 0; i < s.size(); ++i) {
        platform::PdfTextChar c;
        c.code = s[i].unicode();
        c.box = QRectF(start.x() + 5 * double(i), start.y(), 5, 10);
        c.origin = QPointF(c.box.left(), start.y() + 2);
        c.direction = QPointF(1, 0);
        c.fontSize = 10;
        c.line = line;
        out.push_back(c);
    }
}

} // namespace

TEST(TableSidewaysPage, ATableSetOnItsSideReadsAsSetUpright)
{
    const QList<QStringList> grid = {{"Region", "Besök", "Lån", "Återlämnade"},
                                     {"Norr", "4210", "6845", "6102"},
                                     {"Mitt", "5980", "8120", "7744"},
                                     {"Syd", "6415", "8930", "8810"}};
    for (const int turns : {0, 1, 3}) {
        SCOPED_TRACE(testing::Message() << "set " << turns << " quarter turns");
        std::vector<platform::PdfTextChar> chars;
        int line = 0;
        for (qsizetype r = 0; r < grid.size(); ++r) {
            for (qsizetype c = 0; c < grid[r].size(); ++c) {
                const QByteArray text = grid[r][c].toUtf8();
                setTurned(chars, text.constData(), 50 + 90 * double(c), 500 - 16 * double(r), turns, line);
            }
            ++line;
        }
        // The page number, upright in the page's margin.
        setTurned(chars, "12", -300, -300, 0, line);
        const std::optional<tables::Reading> reading = tablewords::readCharacters(chars);
        ASSERT_TRUE(reading);
        ASSERT_EQ(reading->tables.size(), 1u);
        const QList<QStringList> read = tables::texts(reading->tables.front());
        EXPECT_EQ(read, grid) << tablewords::shown(read);
    }
}

// The sweep: 3 to 12 rows under a caption, turned either way, the page number upright in the
// margin beside a row, beside the last row or under the table. The table reads whole; the caption
// and the page number are text outside it, and nothing is lost.
TEST(TableSidewaysPage, EveryRowReadsWithACaptionAndAnUprightPageNumber)
{
    const char *const regions[] = {"Norr", "Mitt", "Syd", "Väst", "Öst", "Län"};
    for (const int turns : {1, 3}) {
        for (int rows = 3; rows <= 12; ++rows) {
            const double pitch = 16, top = 500;
            const double lastRow = top - pitch * rows;
            const std::pair<const char *, QPointF> numbers[] = {
                {"beside a row", QPointF(20, top - pitch * (rows / 2) - 3)},
                {"beside the last row", QPointF(20, lastRow - 3)},
                {"under the table", QPointF(200, lastRow - 60)},
            };
            for (const auto &[where, at] : numbers) {
                SCOPED_TRACE(testing::Message() << "set " << turns << " quarter turns, " << rows
                                                << " rows, page number " << where);
                QList<QStringList> grid = {{"Region", "Besök", "Lån", "Förändring (%)"}};
                for (int r = 1; r < rows; ++r)
                    grid.append({QString::fromUtf8(regions[r % 6]) + QStringLiteral(" %1").arg(r),
                                 QString::number(4000 + 137 * r), QString::number(6000 + 71 * r),
                                 QStringLiteral("%1,%2").arg(r % 7).arg(r % 10)});
                std::vector<platform::PdfTextChar> chars;
                int line = 0;
                setTurned(chars, "Tabell 1: Besök och lån per region", 120, top + 24, turns, line++);
                for (qsizetype r = 0; r < grid.size(); ++r) {
                    for (qsizetype c = 0; c < grid[r].size(); ++c) {
                        const QByteArray text = grid[r][c].toUtf8();
                        setTurned(chars, text.constData(), 50 + 90 * double(c), top - pitch * double(r),
                                  turns, line);
                    }
                    ++line;
                }
                setUpright(chars, "7", at, turns, line);
                const std::optional<tables::Reading> reading = tablewords::readCharacters(chars);
                ASSERT_TRUE(reading);
                tableinvariants::expectNothingLost(*reading);
                ASSERT_EQ(reading->tables.size(), 1u);
                const QList<QStringList> read = tables::texts(reading->tables.front());
                EXPECT_EQ(read, grid) << tablewords::shown(read);
            }
        }
    }
}
