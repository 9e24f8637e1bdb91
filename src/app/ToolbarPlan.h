// How the window toolbar's row gives way as the window gets narrower, in a fixed order: the tab
// strip narrows (to one whole tab and its buttons), then the search field (to its least width),
// then the document group drops its text (icons and tooltips stay), and only then do items go
// behind "››": the page-layout picker, the page navigation, then the group's items one by one (its
// last ones "Skicka" and the sync status). Whatever is left over goes back the other way: the
// search field first, then the strip. A function of the widths alone, so the same window and the
// same tab always give the same row.
#pragma once

#include <QList>

#include <optional>

struct ToolbarMeasures {
    // Items that always show at their width (the sidebar toggle).
    int fixed = 0;
    int pageNavigator = 0;
    int viewPicker = 0;
    // The tab strip's preferred and least width; none while the tabs sit in a row of their own.
    struct Range {
        int preferred = 0;
        int least = 0;
    };
    std::optional<Range> strip;
    Range search;
    // The document group's width at each of its levels: 0 with text, 1 without, and from 2 on
    // with one more of its items behind "››" each.
    QList<int> group;
    int overflowButton = 0;
    // The gap between two items.
    int spacing = 0;
};

struct ToolbarPlan {
    // How many steps the row gave way: 0 none, 1 the strip and search narrowed, 2 the group's text
    // went, 3 the picker went behind "››", 4 the page navigation too, then one per group item.
    int step = 0;
    int stripWidth = 0;
    int searchWidth = 0;
    int groupLevel = 0;
    bool viewPickerShown = true;
    bool pageNavigatorShown = true;
    // The room left beside the items (for the space around the strip).
    int leftover = 0;

    bool overflows() const { return !viewPickerShown || !pageNavigatorShown || groupLevel >= 2; }
    bool operator==(const ToolbarPlan &) const = default;
};

ToolbarPlan planToolbar(const ToolbarMeasures &measures, int width);
