// The windows' colour scheme as the user chose it: follow the system, light or dark. The raw value
// is the persisted form and, translated, the label of the choice.
#pragma once

#include "settings/RawValue.h"

#include <QHashFunctions>

enum class AppearanceMode {
    system, // no preference: the system's appearance
    light,
    dark,
};

// system, light, dark.
template <> QList<AppearanceMode> allCases<AppearanceMode>();

QString rawValue(AppearanceMode mode);
QString displayTitle(AppearanceMode mode);

inline size_t qHash(AppearanceMode mode, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(mode), seed);
}
