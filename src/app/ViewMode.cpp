/*
 * Looks up each view mode's stored name, translated title and symbol name in one table, with the
 * mode's numeric value as the row index.
 */
#include "app/ViewMode.h"

#include <QCoreApplication>

namespace {

struct ModeFacts {
    QString raw;
    // Kept untranslated: the macro only marks the text, and displayTitle() translates it on each
    // call.
    const char *title;
    QString symbol;
};

// Indexed by the enumeration's value.
const ModeFacts kModes[] = {
    {QStringLiteral("Kontinuerlig"), QT_TRANSLATE_NOOP("ViewMode", "Kontinuerlig"),
     QStringLiteral("doc.text")},
    {QStringLiteral("Sidöversikt"), QT_TRANSLATE_NOOP("ViewMode", "Sidöversikt"),
     QStringLiteral("rectangle.grid.2x2")},
};

} // namespace

template <> QList<ViewMode> allCases<ViewMode>()
{
    return {ViewMode::scroll, ViewMode::grid};
}

QString rawValue(ViewMode mode)
{
    // No bounds check: a new mode needs its row at the matching position.
    return kModes[static_cast<int>(mode)].raw;
}

QString displayTitle(ViewMode mode)
{
    return QCoreApplication::translate("ViewMode", kModes[static_cast<int>(mode)].title);
}

QString systemImage(ViewMode mode)
{
    return kModes[static_cast<int>(mode)].symbol;
}
