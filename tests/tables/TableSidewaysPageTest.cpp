// A table set on its side without /Rotate (its content turned, the page upright): when most of a
// page's text runs up or down, the page is read turned as a person turns it, and the table reads as
// it does set upright, turned either way, with an upright page number in the margin.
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
