// Where the tab strip sits: in the window toolbar or in a row of its own under it. The raw value
// is the persisted form and, translated, the label of the choice.
#pragma once

#include "settings/RawValue.h"

#include <QHashFunctions>

enum class TabBarStyle {
    toolbar, // the tabs sit in the window's toolbar
    bar,     // the tabs sit in a row of their own
};

// toolbar, bar.
template <> QList<TabBarStyle> allCases<TabBarStyle>();

QString rawValue(TabBarStyle style);
QString displayTitle(TabBarStyle style);

inline size_t qHash(TabBarStyle style, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(style), seed);
}
