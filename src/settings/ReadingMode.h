// The colour treatment of a tab's pages. The raw value is the persisted form and, translated,
// the display title. (`default` is a C++ keyword, so the plain mode is called `standard`.)
#pragma once

#include "settings/RawValue.h"

#include <QHashFunctions>

enum class ReadingMode {
    standard, // pages as they are
    night,    // inverted colours
    sepia,    // sepia tone
};

// standard, night, sepia: the order of pickers and menus.
template <> QList<ReadingMode> allCases<ReadingMode>();

QString rawValue(ReadingMode mode);
QString displayTitle(ReadingMode mode);

inline size_t qHash(ReadingMode mode, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(mode), seed);
}
