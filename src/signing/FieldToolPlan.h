// How the field tool row gives way as it gets narrower, in a fixed order: first the party picker cuts
// the name (down to its colour dot and a few letters), then the buttons drop their text one by one
// in the order given (icon and tooltip stay), and last the row's messages are cut with "…". Room
// left over goes back the other way: to the messages first, then to the picker. A function of the
// widths alone, so the same row at the same width always looks the same.
#pragma once

#include <QList>

struct FieldToolMeasures {
    struct Range {
        int preferred = 0;
        int least = 0;
    };
    Range picker;
    // The buttons in the order they drop their text: each one's width with it (preferred) and
    // without it (least).
    QList<Range> buttons;
    // The messages, in the row's order: each whole and cut to its least.
    QList<Range> messages;
    // Whatever else the row takes: gaps, the divider, links, its margins.
    int fixed = 0;
};

struct FieldToolPlan {
    int pickerWidth = 0;
    // How many buttons, from the first in giving-way order, show only their icon.
    int iconOnly = 0;
    QList<int> messageWidths;
    // The room left beside the items; below 0 when even the least of everything does not fit.
    int leftover = 0;

    bool operator==(const FieldToolPlan &) const = default;
};

FieldToolPlan planFieldTools(const FieldToolMeasures &measures, int width);
