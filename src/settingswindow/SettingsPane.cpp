/*
 * Keeps the name and icon of each tab in one table and answers the lookups by using the pane's
 * numeric value as the index. The table rows must therefore follow the enumeration: account is 1
 * and reads the second row.
 */
#include "settingswindow/SettingsPane.h"

namespace {

struct PaneFacts {
    RawName name;
    QString symbol;
};

// Indexed by the enumeration's value.
const PaneFacts kPanes[] = {
    {{QStringLiteral("Allmänt"), QT_TRANSLATE_NOOP("SettingsPane", "Allmänt")}, QStringLiteral("gearshape")},
    {{QStringLiteral("Konto"), QT_TRANSLATE_NOOP("SettingsPane", "Konto")},
     QStringLiteral("person.crop.circle")},
    {{QStringLiteral("Visning"), QT_TRANSLATE_NOOP("SettingsPane", "Visning")},
     QStringLiteral("rectangle.on.rectangle")},
    {{QStringLiteral("Markering"), QT_TRANSLATE_NOOP("SettingsPane", "Markering")},
     QStringLiteral("pencil.and.outline")},
    {{QStringLiteral("Verktyg"), QT_TRANSLATE_NOOP("SettingsPane", "Verktyg")},
     QStringLiteral("wrench.and.screwdriver")},
};

} // namespace

template <> QList<SettingsPane> allCases<SettingsPane>()
{
    // SettingsView uses a pane's position in this list as its tab index, so this order decides the
    // tab order.
    return {SettingsPane::general, SettingsPane::account, SettingsPane::display, SettingsPane::annotations,
            SettingsPane::tools};
}

QString rawValue(SettingsPane pane)
{
    return kPanes[static_cast<int>(pane)].name.raw;
}

QString displayTitle(SettingsPane pane)
{
    return translatedTitle("SettingsPane", kPanes[static_cast<int>(pane)].name);
}

QString systemImage(SettingsPane pane)
{
    return kPanes[static_cast<int>(pane)].symbol;
}
