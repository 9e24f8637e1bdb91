#include "app/ToolbarPlan.h"

#include <algorithm>

namespace {

// The width the shown items take with the strip and the search field at the given widths.
int usedWidth(const ToolbarMeasures &m, const ToolbarPlan &plan)
{
    int items = 0;
    int width = 0;
    const auto add = [&](int itemWidth) {
        width += itemWidth;
        ++items;
    };
    add(m.fixed);
    if (plan.pageNavigatorShown)
        add(m.pageNavigator);
    if (plan.viewPickerShown)
        add(m.viewPicker);
    if (m.strip)
        add(plan.stripWidth);
    add(plan.searchWidth);
    add(m.group.value(plan.groupLevel));
    if (plan.overflows())
        add(m.overflowButton);
    return width + std::max(0, items - 1) * m.spacing;
}

// The plan of one step, the strip and the search field as wide as the room lets them be: narrowed
// strip first, search second, and given back in the other order.
ToolbarPlan fitted(const ToolbarMeasures &m, ToolbarPlan plan, int width)
{
    const ToolbarMeasures::Range strip = m.strip.value_or(ToolbarMeasures::Range{});
    const int stripLeast = std::min(strip.least, strip.preferred);
    const int searchLeast = std::min(m.search.least, m.search.preferred);
    plan.stripWidth = stripLeast;
    plan.searchWidth = searchLeast;
    int room = width - usedWidth(m, plan);
    const int searchGrows = std::clamp(room, 0, m.search.preferred - searchLeast);
    plan.searchWidth += searchGrows;
    room -= searchGrows;
    if (m.strip) {
        const int stripGrows = std::clamp(room, 0, strip.preferred - stripLeast);
        plan.stripWidth += stripGrows;
        room -= stripGrows;
    }
    plan.leftover = room;
    return plan;
}

} // namespace

ToolbarPlan planToolbar(const ToolbarMeasures &measures, int width)
{
    const int groupLevels = std::max<int>(2, int(measures.group.size()));
    // Each step as it comes: every later one gives way further than the one before.
    ToolbarPlan plan;
    const int steps = 3 + groupLevels;
    for (int step = 0; step < steps; ++step) {
        plan.step = step;
        plan.groupLevel = step < 2 ? 0 : step < 5 ? 1 : step - 3;
        plan.viewPickerShown = step < 3;
        plan.pageNavigatorShown = step < 4;
        if (step == 0) {
            // Nothing gives way: everything at its preferred width.
            plan.stripWidth = measures.strip ? measures.strip->preferred : 0;
            plan.searchWidth = measures.search.preferred;
            plan.leftover = width - usedWidth(measures, plan);
            if (plan.leftover >= 0)
                return plan;
            continue;
        }
        const ToolbarPlan candidate = fitted(measures, plan, width);
        if (candidate.leftover >= 0 || step == steps - 1)
            return candidate;
    }
    return plan;
}
