/*
 * Checks the sizes, opacities and click targets that WelcomeHeaderGeometry computes from the
 * visible height and the scroll offset. The header starts at half the visible height and shrinks
 * point for point with the scroll until it is 112 high; progress runs from 0 to 1 over that
 * distance, and the other values follow from it.
 */
#include "welcome/WelcomeHeaderGeometry.h"

#include <gtest/gtest.h>

namespace {

// One input pair and the values expected from it. The rows below fill it by position, so the order
// of the fields matters.
struct HeaderCase {
    double visibleHeight;
    double scroll;
    double expandedHeight;
    double height;
    double progress;
    double expandedOpacity;
    double compactOpacity;
    bool expandedClicks;
    double dividerOpacity;
};

class WelcomeHeaderGeometryTest : public ::testing::TestWithParam<HeaderCase> {};

} // namespace

TEST_P(WelcomeHeaderGeometryTest, CollapsesWithTheScrollOffset)
{
    const HeaderCase c = GetParam();
    const WelcomeHeaderGeometry g = WelcomeHeaderGeometry::compute(c.visibleHeight, c.scroll);
    EXPECT_DOUBLE_EQ(g.expandedHeight, c.expandedHeight);
    EXPECT_DOUBLE_EQ(g.height, c.height);
    EXPECT_NEAR(g.progress, c.progress, 1e-9);
    // Looser than the progress check because the table rounds: 0.2 / 0.45 is written as 0.4444.
    EXPECT_NEAR(g.expandedOpacity(), c.expandedOpacity, 1e-3);
    EXPECT_NEAR(g.compactOpacity(), c.compactOpacity, 1e-3);
    // Exactly one of the two buttons can be clicked.
    EXPECT_EQ(g.expandedTakesClicks(), c.expandedClicks);
    EXPECT_NE(g.compactTakesClicks(), c.expandedClicks);
    // Compared exactly, since the divider does not fade: it is 0 at scroll 187 and 1 at 188.
    EXPECT_EQ(g.bottomDividerOpacity(), c.dividerOpacity);
}

// For a height of 600 the header goes from 300 to 112, a distance of 188. Scroll 94 gives height
// 206 and progress 0.5, where clicks pass to the compact button; at 93 they are still with the
// expanded one. The expanded opacity is 1 - p / 0.45 and the compact one (p - 0.3) / 0.45, both
// held between 0 and 1, so around p = 0.45 to 0.5 only the compact one shows.
INSTANTIATE_TEST_SUITE_P(
    Table, WelcomeHeaderGeometryTest,
    ::testing::Values(
        // H, scroll → E, h, p, expanded opacity, compact opacity, expanded clickable, divider
        HeaderCase{600, 0, 300, 300, 0, 1, 0, true, 0},
        HeaderCase{600, 94, 300, 206, 0.5, 0, 0.4444, false, 0},
        HeaderCase{600, 93, 300, 207, 93.0 / 188, 0, (93.0 / 188 - 0.3) / 0.45, true, 0},
        HeaderCase{600, 188, 300, 112, 1, 0, 1, false, 1},
        HeaderCase{600, 187, 300, 113, 187.0 / 188, 0, 1, false, 0},
        HeaderCase{600, 1000, 300, 112, 1, 0, 1, false, 1},
        // Pulling past the top leaves the header expanded.
        HeaderCase{600, -40, 300, 300, 0, 1, 0, true, 0},
        HeaderCase{600, 47, 300, 253, 0.25, 1 - 0.25 / 0.45, 0, true, 0},
        // Half the height at or below 112: always 112 high, never collapsing.
        HeaderCase{224, 0, 112, 112, 0, 1, 0, true, 0}, HeaderCase{200, 80, 112, 112, 0, 1, 0, true, 0},
        HeaderCase{0, 0, 112, 112, 0, 1, 0, true, 0}));

TEST(WelcomeHeaderBorderTest, ShrinksFromExpandedToCompact)
{
    const WelcomeHeaderGeometry expanded = WelcomeHeaderGeometry::compute(600, 0);
    EXPECT_DOUBLE_EQ(expanded.borderCornerRadius(), 12);
    EXPECT_DOUBLE_EQ(expanded.borderLineWidth(), 2);
    EXPECT_DOUBLE_EQ(expanded.borderHorizontalInset(), 32);
    EXPECT_DOUBLE_EQ(expanded.borderVerticalInset(), 32);
    EXPECT_DOUBLE_EQ(expanded.expandedScale(), 1);

    // Half of the 188 to scroll, so each value lies midway between its two ends: the vertical
    // inset is (32 + 18) / 2 = 25 and the scale (1 + 0.94) / 2 = 0.97.
    const WelcomeHeaderGeometry half = WelcomeHeaderGeometry::compute(600, 94);
    EXPECT_DOUBLE_EQ(half.borderCornerRadius(), 11);
    EXPECT_DOUBLE_EQ(half.borderLineWidth(), 1.75);
    EXPECT_DOUBLE_EQ(half.borderHorizontalInset(), 24);
    EXPECT_DOUBLE_EQ(half.borderVerticalInset(), 25);
    EXPECT_DOUBLE_EQ(half.expandedScale(), 0.97);

    const WelcomeHeaderGeometry compact = WelcomeHeaderGeometry::compute(600, 188);
    EXPECT_DOUBLE_EQ(compact.borderCornerRadius(), 10);
    EXPECT_DOUBLE_EQ(compact.borderLineWidth(), 1.5);
    EXPECT_DOUBLE_EQ(compact.borderHorizontalInset(), 16);
    EXPECT_DOUBLE_EQ(compact.borderVerticalInset(), 18);
    EXPECT_DOUBLE_EQ(compact.expandedScale(), 0.94);
}
