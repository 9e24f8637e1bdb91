// The edit-text tool's pick: a paragraph of 2 to 10 lines, else the pressed line.
#include "canvas/TextPick.h"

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
