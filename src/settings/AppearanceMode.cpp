/*
 * Maps each mode to its stored text and its title through a table indexed by the enumeration's
 * value.
 */
#include "settings/AppearanceMode.h"

namespace {

// Indexed by the enumeration's value.
const RawName kModes[] = {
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
    // The untranslated text, so a stored choice survives a change of language.
    return kModes[static_cast<int>(mode)].raw;
}

QString displayTitle(AppearanceMode mode)
{
    return translatedTitle("AppearanceMode", kModes[static_cast<int>(mode)]);
}
