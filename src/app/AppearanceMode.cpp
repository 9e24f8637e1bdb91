/*
 * Gives each appearance mode a fixed string and a translated title from one table, indexed by the
 * mode's numeric value without a range check, so the enumeration and the table must grow together.
 */
#include "app/AppearanceMode.h"

#include <QCoreApplication>

namespace {

struct ModeFacts {
    QString raw;
    const char *title;
};

// Indexed by the enumeration's value.
const ModeFacts kModes[] = {
    {QStringLiteral("System"), QT_TRANSLATE_NOOP("AppearanceMode", "System")},
    {QStringLiteral("Ljust"), QT_TRANSLATE_NOOP("AppearanceMode", "Ljust")},
    {QStringLiteral("Mörkt"), QT_TRANSLATE_NOOP("AppearanceMode", "Mörkt")},
};

} // namespace

template <> QList<AppearanceMode> allCases<AppearanceMode>()
{
    return {AppearanceMode::system, AppearanceMode::light, AppearanceMode::dark};
}

QString rawValue(AppearanceMode mode)
{
    return kModes[static_cast<int>(mode)].raw;
}

QString displayTitle(AppearanceMode mode)
{
    // Translated at each call, so a translator installed after the table was built still takes
    // effect.
    return QCoreApplication::translate("AppearanceMode", kModes[static_cast<int>(mode)].title);
}
