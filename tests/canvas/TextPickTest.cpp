// The edit-text tool's pick: a paragraph of 2 to 10 lines, else the pressed line.
#include "canvas/TextPick.h"

#include <QTransform>

#include <cmath>

#include <gtest/gtest.h>

namespace {

PDFTextLine line(const QString &text, double x, double y, double width = 200, double size = 12)
{
    PDFTextLine l;
    l.text = text;
    l.x = x;
    l.y = y;
    l.width = width;
    l.height = size * 1.2;
    l.fontName = "Helvetica";
    l.fontSize = size;
    return l;
}

// count lines of 12 pt, 15 pt apart, from y = 600 down.
std::vector<PDFTextLine> paragraph(int count, double x = 72)
{
    std::vector<PDFTextLine> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back(line(QString("rad %1").arg(i + 1), x, 600 - 15 * i));
    return lines;
}

} // namespace

TEST(TextPick, ParagraphsOfTwoToTenLinesArePickedWhole)
{
    for (int count : {2, 3, 10}) {
        std::vector<PDFTextLine> lines = paragraph(count);
        lines.push_back(line("Rubrik", 72, 700, 200, 20)); // a heading above, apart
        const auto picked = TextPick::at(lines, QPointF(100, 600 - 15 * (count - 1) + 5));
        ASSERT_TRUE(picked) << count;
        EXPECT_TRUE(picked->text.startsWith("rad 1\nrad 2")) << count;
        EXPECT_TRUE(picked->text.endsWith(QString("rad %1").arg(count))) << count;
        EXPECT_NEAR(picked->y, 600 - 15 * (count - 1), 1e-9);
        EXPECT_NEAR(picked->y + picked->height, 600 + 14.4, 1e-9);
        EXPECT_FALSE(picked->id.isNull());
    }
}

TEST(TextPick, ALoneLineOrAParagraphOfElevenGivesThePressedLine)
{
    const auto single = TextPick::at({line("Rubrik", 72, 700, 200, 20)}, QPointF(100, 710));
    ASSERT_TRUE(single);
    EXPECT_EQ(single->text, "Rubrik");

    const auto long_ = TextPick::at(paragraph(11), QPointF(100, 600 - 15 * 4 + 5));
    ASSERT_TRUE(long_);
    EXPECT_EQ(long_->text, "rad 5");
    EXPECT_NEAR(long_->height, 14.4, 1e-9);
}

TEST(TextPick, ColumnsSideBySideAndWhiteSpaceStayApart)
{
    std::vector<PDFTextLine> lines = paragraph(1, 72);
    const std::vector<PDFTextLine> right = paragraph(3, 320);
    lines.insert(lines.end(), right.begin(), right.end());
    const auto left = TextPick::at(lines, QPointF(100, 605));
    ASSERT_TRUE(left);
    EXPECT_EQ(left->text, "rad 1");
    EXPECT_FALSE(TextPick::at(lines, QPointF(100, 400)));
}

// The same paragraph set on its side, upside down or turned up: its lines are one below the other
// as they read, and picked in that order; lines of another direction never join it, and a line at
// a slant is picked alone.
TEST(TextPick, AParagraphTurnedIsPickedInItsOwnFrame)
{
    const std::vector<PDFTextLine> upright = paragraph(3);
    for (const int turns : {1, 2, 3}) {
        SCOPED_TRACE(turns);
        // Page space turned by whole quarters about the origin, counter-clockwise.
        const QTransform turn = QTransform().rotate(90.0 * turns);
        std::vector<PDFTextLine> lines;
        for (const PDFTextLine &l : upright) {
            PDFTextLine turned = l;
            const QRectF box = turn.mapRect(QRectF(l.x, l.y, l.width, l.height));
            turned.x = box.x();
            turned.y = box.y();
            turned.width = box.width();
            turned.height = box.height();
            turned.direction = turn.map(QPointF(1, 0));
            lines.push_back(turned);
        }
        // An upright line crossing them does not belong to the paragraph.
        const QRectF middle(lines[1].x, lines[1].y, lines[1].width, lines[1].height);
        lines.push_back(line("tvärs", middle.center().x() - 2, middle.center().y() - 2, 4, 12));
        const QPointF pressed = QRectF(lines[2].x, lines[2].y, lines[2].width, lines[2].height).center();
        const auto picked = TextPick::at(lines, pressed);
        ASSERT_TRUE(picked);
        EXPECT_EQ(picked->text, "rad 1\nrad 2\nrad 3");
        EXPECT_EQ(picked->direction, lines[0].direction);
    }
    std::vector<PDFTextLine> slanted = paragraph(3);
    for (PDFTextLine &l : slanted)
        l.direction = QPointF(M_SQRT1_2, M_SQRT1_2);
    const auto alone = TextPick::at(slanted, QPointF(100, 605));
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->text, "rad 1");
}
