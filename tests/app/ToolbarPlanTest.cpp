// How the toolbar's row gives way, over every width from narrower than the window ever gets to
// wider than everything needs: a step is taken only when the one before cannot fit even at its
// narrowest, a narrower row never gives way less, and whatever is left goes back the other way.
#include "app/ToolbarPlan.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

ToolbarMeasures measures(bool withStrip)
{
    ToolbarMeasures m;
    m.fixed = 30;
    m.pageNavigator = 82;
    m.viewPicker = 50;
    if (withStrip)
        m.strip = ToolbarMeasures::Range{450, 230};
    m.search = {240, 140};
    // With text, without, then one item behind "››" after another.
    m.group = {520, 220, 188, 156, 124, 56, 26};
    m.overflowButton = 22;
    m.spacing = 6;
    return m;
}

// The least width of a step: what it shows, the strip and the search field at their least.
int leastWidth(const ToolbarMeasures &m, int step)
{
    QList<int> items{m.fixed};
    if (step < 4)
        items << m.pageNavigator;
    if (step < 3)
        items << m.viewPicker;
    if (m.strip)
        items << (step == 0 ? m.strip->preferred : m.strip->least);
    items << (step == 0 ? m.search.preferred : m.search.least);
    items << m.group.value(step < 2 ? 0 : step < 5 ? 1 : step - 3);
    if (step >= 3)
        items << m.overflowButton;
    return std::accumulate(items.begin(), items.end(), 0) + int(items.size() - 1) * m.spacing;
}

} // namespace

TEST(ToolbarPlan, EachStepIsTakenOnlyWhenTheOneBeforeCannotFit)
{
    for (const bool withStrip : {true, false}) {
        SCOPED_TRACE(withStrip ? "strip in the toolbar" : "strip in a row of its own");
        const ToolbarMeasures m = measures(withStrip);
        const int lastStep = 3 + int(m.group.size()) - 1;
        std::optional<ToolbarPlan> wider;
        for (int width = 2200; width >= 250; --width) {
            SCOPED_TRACE(width);
            const ToolbarPlan plan = planToolbar(m, width);
            if (plan.step > 0) {
                EXPECT_LT(width, leastWidth(m, plan.step - 1));
            }
            if (plan.step < lastStep || width >= leastWidth(m, lastStep)) {
                EXPECT_GE(width, leastWidth(m, plan.step));
                EXPECT_GE(plan.leftover, 0);
            }
            EXPECT_EQ(plan.overflows(), plan.step >= 3);
            EXPECT_EQ(plan.viewPickerShown, plan.step < 3);
            EXPECT_EQ(plan.pageNavigatorShown, plan.step < 4);
            EXPECT_EQ(plan.groupLevel, plan.step < 2 ? 0 : plan.step < 5 ? 1 : plan.step - 3);

            // Narrowing takes the strip first, giving back fills the search field first.
            EXPECT_GE(plan.searchWidth, m.search.least);
            EXPECT_LE(plan.searchWidth, m.search.preferred);
            if (withStrip) {
                EXPECT_GE(plan.stripWidth, m.strip->least);
                EXPECT_LE(plan.stripWidth, m.strip->preferred);
                if (plan.searchWidth < m.search.preferred) {
                    EXPECT_EQ(plan.stripWidth, m.strip->least);
                }
            }
            if (plan.leftover > 0 && plan.step > 0) {
                EXPECT_EQ(plan.searchWidth, m.search.preferred);
                if (withStrip) {
                    EXPECT_EQ(plan.stripWidth, m.strip->preferred);
                }
            }

            if (wider) {
                // One point less never gives way less.
                EXPECT_GE(plan.step, wider->step);
                if (plan.step == wider->step) {
                    EXPECT_LE(plan.searchWidth, wider->searchWidth);
                    EXPECT_LE(plan.stripWidth, wider->stripWidth);
                }
            }
            wider = plan;
        }
    }
}
