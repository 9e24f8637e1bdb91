/*
 * Looks up a view mode's stored string, translated title and symbol name in one table. The mode's
 * number picks the row, so rows must follow the enumeration's order, and a new mode needs both a
 * row and an entry in allCases.
 */
#include "settings/ViewMode.h"

namespace {

struct ModeFacts {
    RawName name;
    QString symbol;
};

// Indexed by the enumeration's value.
const ModeFacts kModes[] = {
    {{QStringLiteral("Kontinuerlig"), QT_TRANSLATE_NOOP("ViewMode", "Kontinuerlig")},
     QStringLiteral("doc.text")},
    {{QStringLiteral("Sidöversikt"), QT_TRANSLATE_NOOP("ViewMode", "Sidöversikt")},
     QStringLiteral("rectangle.grid.2x2")},
};

} // namespace

template <> QList<ViewMode> allCases<ViewMode>()
{
    return {ViewMode::scroll, ViewMode::grid};
}

QString rawValue(ViewMode mode)
{
    return kModes[static_cast<int>(mode)].name.raw;
}

QString displayTitle(ViewMode mode)
{
    return translatedTitle("ViewMode", kModes[static_cast<int>(mode)].name);
}

QString systemImage(ViewMode mode)
{
    return kModes[static_cast<int>(mode)].symbol;
}
