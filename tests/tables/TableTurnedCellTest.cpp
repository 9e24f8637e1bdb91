// A header cell turned by a quarter, on one to three lines, read either way round: its lines follow
// each other in their own reading direction (read upwards, the first line stands on the left; read
// downwards, on the right), however long each line is and so wherever its middle stands.
#include "TableWords.h"

#include "tables/PageText.h"
#include "tables/TableReader.h"

#include <gtest/gtest.h>

namespace {

// Characters 5 wide and 10 high along a line from (x, y), in page space (y up).
void upright(std::vector<platform::PdfTextChar> &out, const char *text, double x, double y, int line)
{
    const QString s = QString::fromUtf8(text);
    for (qsizetype i = 0; i < s.size(); ++i) {
        platform::PdfTextChar c;
        c.code = s[i].unicode();
        c.box = QRectF(x + 5 * double(i), y, 5, 10);
        c.origin = QPointF(c.box.left(), y + 2);
        c.fontSize = 10;
        c.line = line;
        out.push_back(c);
    }
}

// A line turned a quarter: read upwards from (x, y) (its baseline on the right of its box), or
// downwards from (x, y) (its baseline on the left), x the left of its box.
void turned(std::vector<platform::PdfTextChar> &out, const char *text, double x, double y, bool upwards, int line)
{
    const QString s = QString::fromUtf8(text);
    for (qsizetype i = 0; i < s.size(); ++i) {
        platform::PdfTextChar c;
        c.code = s[i].unicode();
        const double along = 5 * double(i);
        c.box = upwards ? QRectF(x, y + along, 10, 5) : QRectF(x, y - along - 5, 10, 5);
        c.origin = upwards ? QPointF(x + 8, y + along) : QPointF(x + 2, y - along);
        c.direction = upwards ? QPointF(0, 1) : QPointF(0, -1);
        c.fontSize = 10;
        c.line = line;
        out.push_back(c);
    }
}

} // namespace

TEST(TableTurnedCells, TheLinesOfATurnedCellFollowTheirOwnReadingDirection)
{
    const char *lines[] = {"Andel", "vakanser", "procent"};
    for (const bool upwards : {true, false}) {
        for (std::size_t count = 1; count <= 3; ++count) {
            SCOPED_TRACE(testing::Message() << count << " lines read " << (upwards ? "upwards" : "downwards"));
            std::vector<platform::PdfTextChar> chars;
            int line = 0;
            upright(chars, "Enhet", 50, 700, line++);
            // The turned cell over the second column: its lines 12 apart, each standing on the
            // header's bottom (starting there read upwards, ending there read downwards).
            for (std::size_t k = 0; k < count; ++k) {
                const double x = upwards ? 150 + 12 * double(k) : 150 + 12 * double(count - 1 - k);
                const double length = 5 * double(QString::fromUtf8(lines[k]).size());
                turned(chars, lines[k], x, upwards ? 700 : 700 + length, upwards, line++);
            }
            upright(chars, "Antal", 230, 700, line++);
            const char *rows[][3] = {{"Centrum", "4,2", "38"}, {"Norrbya", "9,5", "21"}, {"Kvarnen", "3,1", "31"}};
            for (std::size_t r = 0; r < 3; ++r) {
                const double y = 685 - 15 * double(r);
                upright(chars, rows[r][0], 50, y, line);
                upright(chars, rows[r][1], 150, y, line);
                upright(chars, rows[r][2], 230, y, line++);
            }
            const std::optional<tables::Reading> reading = tablewords::readCharacters(chars);
            ASSERT_TRUE(reading);
            ASSERT_EQ(reading->tables.size(), 1u);
            QStringList header;
            for (std::size_t k = 0; k < count; ++k)
                header << QString::fromUtf8(lines[k]);
            const QList<QStringList> read = tables::texts(reading->tables.front());
            EXPECT_EQ(read.value(0), (QStringList{"Enhet", header.join(QLatin1Char(' ')), "Antal"}))
                << tablewords::shown(read);
        }
    }
}
