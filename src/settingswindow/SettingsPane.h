// The tabs of the settings window, in tab order. The raw value is the tab's title (translated when
// shown) and its identity: fromRaw accepts exactly the five titles, letter case included.
#pragma once

#include "settings/RawValue.h"

#include <QHashFunctions>

enum class SettingsPane {
    general,
    account,
    display,
    annotations,
    tools,
};

// general, account, display, annotations, tools.
template <> QList<SettingsPane> allCases<SettingsPane>();

QString rawValue(SettingsPane pane);
QString displayTitle(SettingsPane pane);
// The symbol name of the tab's icon.
QString systemImage(SettingsPane pane);

inline size_t qHash(SettingsPane pane, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(pane), seed);
}
