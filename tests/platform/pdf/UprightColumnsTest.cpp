// Upright CJK glyphs placed one under the other read as a column only where they touch along it
// and stand further apart across it; horizontal CJK text never does, however tightly its lines
// are set. In a column, a Latin word turned into it parts from its neighbours only across a gap
// wider than half an em.
#include "platform/pdf/text/PageTextReader.h"
#include "platform/pdf/text/UprightColumns.h"

#include <QStringList>

#include <algorithm>

#include <gtest/gtest.h>

using platform::PageTextReader;
using platform::PdfTextChar;
using platform::UprightColumns;

namespace {

constexpr double kColumnSize = 20;

// Rows × columns wide glyphs of kColumnSize, their em boxes gapDown apart along each column and
// the columns gapAcross apart (shares of the size), the first column rightmost.
std::vector<UprightColumns::Glyph> wideGrid(int rows, int columns, double gapDown, double gapAcross)
{
    std::vector<UprightColumns::Glyph> glyphs;
    for (int c = 0; c < columns; ++c) {
        const double left = 500 - c * (1 + gapAcross) * kColumnSize;
        for (int r = 0; r < rows; ++r) {
            const double top = 700 - r * (1 + gapDown) * kColumnSize;
            UprightColumns::Glyph g{left, top - kColumnSize, left + kColumnSize, top, 0, kColumnSize, true, false};
            g.baseline = g.minY + platform::textTuning::kCjkDescent * kColumnSize;
            glyphs.push_back(g);
        }
    }
    return glyphs;
}

int readingDown(const std::vector<bool> &down)
{
    return int(std::count(down.begin(), down.end(), true));
}

// p turned by quarter turns about the origin, counter-clockwise.
QPointF turnedBy(QPointF p, int quarterTurns)
{
    return PageTextReader::alongLine(p, -quarterTurns);
}

PdfTextChar columnGlyph(char32_t code, QRectF box, QPointF origin, QPointF direction, int order, int quarterTurns)
{
    PdfTextChar c;
    c.code = code;
    c.fontSize = kColumnSize;
    c.box = QRectF(turnedBy(box.topLeft(), quarterTurns), turnedBy(box.bottomRight(), quarterTurns)).normalized();
    c.origin = turnedBy(origin, quarterTurns);
    c.direction = turnedBy(direction, quarterTurns);
    c.line = order;
    c.order = order;
    return c;
}

// A column of upright glyphs from the top at x, with a Latin word turned into it gap ems after
// before and before after; the whole turned by quarterTurns.
std::vector<PdfTextChar> columnWithWord(const QString &before, const QString &word, const QString &after, double gap,
                                        int quarterTurns)
{
    std::vector<PdfTextChar> chars;
    const double x = 400;
    double top = 700;
    int order = 0;
    const auto upright = [&](const QString &text) {
        for (const QChar q : text) {
            const QRectF box(x, top - kColumnSize, kColumnSize, kColumnSize);
            chars.push_back(
                columnGlyph(q.unicode(), box,
                            QPointF(x, top - kColumnSize + platform::textTuning::kCjkDescent * kColumnSize),
                            QPointF(1, 0), order++, quarterTurns));
            top -= kColumnSize;
        }
    };
    upright(before);
    top -= gap * kColumnSize;
    for (const QChar q : word) {
        const double advance = 0.6 * kColumnSize;
        const QRectF box(x + 0.1 * kColumnSize, top - advance, 0.8 * kColumnSize, advance);
        chars.push_back(columnGlyph(q.unicode(), box, QPointF(x + 0.3 * kColumnSize, top), QPointF(0, -1),
                                    order, quarterTurns));
        ++order;
        top -= advance;
    }
    top -= gap * kColumnSize;
    upright(after);
    return chars;
}

QStringList lineTextsOf(const std::vector<PdfTextChar> &chars)
{
    QStringList texts;
    for (const platform::PageTextLine &line : PageTextReader::read(chars))
        texts << line.text();
    return texts;
}

} // namespace

TEST(UprightColumns, GlyphsReadDownWhereTheyTouchAlongTheirColumn)
{
    for (double gapDown = -0.3; gapDown <= 0.6 + 1e-9; gapDown += 0.05) {
        const std::vector<bool> down = UprightColumns::of(wideGrid(4, 3, gapDown, 0.5));
        const bool touching = gapDown <= platform::textTuning::kColumnTouching + 1e-9;
        EXPECT_EQ(readingDown(down), touching ? 12 : 0) << gapDown;
    }
}

TEST(UprightColumns, RowsSetSolidNeverReadDown)
{
    for (double gapDown = -0.3; gapDown <= 0.6 + 1e-9; gapDown += 0.05)
        EXPECT_EQ(readingDown(UprightColumns::of(wideGrid(4, 6, gapDown, 0))), 0) << gapDown;
}

TEST(UprightColumns, AGlyphAloneOrOnlyNarrowOnesStayOnTheirRow)
{
    EXPECT_EQ(readingDown(UprightColumns::of(wideGrid(1, 1, 0, 1))), 0);
    std::vector<UprightColumns::Glyph> narrow = wideGrid(4, 2, 0, 1);
    for (UprightColumns::Glyph &g : narrow)
        g.wide = false;
    EXPECT_EQ(readingDown(UprightColumns::of(narrow)), 0);
}

// The glyph after a word turned into the column touches that word, not another upright glyph.
TEST(UprightColumns, AWordTurnedIntoTheColumnHoldsItsNeighbours)
{
    for (const int quarterTurns : {0, 1, 2, 3}) {
        const QStringList texts =
            lineTextsOf(columnWithWord(QStringLiteral("対応"), QStringLiteral("BSD"), QStringLiteral("版"), 0,
                                       quarterTurns));
        EXPECT_EQ(texts, QStringList{QStringLiteral("対応BSD版")}) << quarterTurns;
    }
}

TEST(UprightColumns, AWordInAColumnPartsOnlyAcrossMoreThanHalfAnEm)
{
    for (double gap = 0.05; gap <= 0.95 + 1e-9; gap += 0.05) {
        for (const int quarterTurns : {0, 1, 2, 3}) {
            const QStringList texts = lineTextsOf(
                columnWithWord(QStringLiteral("資料は"), QStringLiteral("PDF"), QStringLiteral("で送付"), gap,
                               quarterTurns));
            const bool apart = gap > 0.5 + 1e-9;
            EXPECT_EQ(texts, QStringList{apart ? QStringLiteral("資料は PDF で送付") : QStringLiteral("資料はPDFで送付")})
                << gap << " " << quarterTurns;
        }
    }
}
