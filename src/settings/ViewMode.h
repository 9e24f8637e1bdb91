// How a tab shows its document: continuous pages or the page overview. The raw value is the
// persisted form and, translated, the display title.
#pragma once

#include "settings/RawValue.h"

#include <QHashFunctions>

enum class ViewMode {
    scroll, // the pages one below the other
    grid,   // the page overview
};

// scroll, grid: the order of pickers and menus.
template <> QList<ViewMode> allCases<ViewMode>();

QString rawValue(ViewMode mode);
QString displayTitle(ViewMode mode);
// The symbol name a picker shows for the mode.
QString systemImage(ViewMode mode);

inline size_t qHash(ViewMode mode, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(mode), seed);
}
