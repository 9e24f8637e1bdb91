// The in-place line editor's size and place over the canvas.
#include "pagetools/InlineEditFrame.h"

#include <gtest/gtest.h>

namespace {

PDFTextLine lineOf(double height, double fontSize)
{
    PDFTextLine line;
    line.text = "Rad";
    line.height = height;
    line.fontSize = fontSize;
    line.colorR = 0.2f;
    line.colorG = 0.4f;
    line.colorB = 0.6f;
    return line;
}

} // namespace

// Font 10 at scale 2 is shown at 20 in a frame of at least 60 × 30; a wider, flatter line keeps
// its width and takes the minimum height.
TEST(InlineEditFrame, FrameGrowsToTheMinimumsOfTheScaledFont)
{
    struct Case {
        QSizeF line, frame;
    };
    for (const Case &c : {Case{{10, 5}, {60, 30}}, Case{{200, 24}, {200, 30}}, Case{{300, 40}, {300, 40}},
                          Case{{59.9, 30.1}, {60, 30.1}}}) {
        const InlineEditFrame e =
            InlineEditFrame::forLine(lineOf(12, 10), 2.0, QRectF(QPointF(5, 7), c.line));
        EXPECT_DOUBLE_EQ(e.fontSize, 20);
        EXPECT_EQ(e.frame.size(), c.frame) << c.line.width() << "x" << c.line.height();
        EXPECT_EQ(e.frame.topLeft(), QPointF(5, 7));
    }
}

TEST(InlineEditFrame, MultiLineWhenTheBoxIsTallerThanItsFont)
{
    EXPECT_FALSE(InlineEditFrame::forLine(lineOf(12, 10), 1, {}).multiLine); // 12 ≤ 18
    EXPECT_FALSE(InlineEditFrame::forLine(lineOf(18, 10), 1, {}).multiLine); // not greater
    EXPECT_TRUE(InlineEditFrame::forLine(lineOf(40, 12), 1, {}).multiLine);  // 40 > 21.6
    // The scale does not enter the rule.
    EXPECT_FALSE(InlineEditFrame::forLine(lineOf(12, 10), 4, {}).multiLine);
}

// A line whose box reaches x 100 and, counted from the canvas's bottom, y 524 in a canvas 800 high
// puts the editor's top-left corner 100 from the left and 276 from the top.
TEST(InlineEditFrame, TopLeftLiesOnTheLinesTopLeft)
{
    const double canvasHeight = 800, maxYFromBottom = 524;
    const QRectF lineInView(100, canvasHeight - maxYFromBottom, 150, 20);
    const InlineEditFrame e = InlineEditFrame::forLine(lineOf(12, 10), 1.5, lineInView);
    EXPECT_EQ(e.frame.topLeft(), QPointF(100, 276));
    EXPECT_EQ(e.textColor, QColor::fromRgbF(0.2f, 0.4f, 0.6f));
    EXPECT_EQ(e.textColor.alpha(), 255);
}
