/*
 * Gives each mode its stored text and title from one table.
 */
#include "settings/ReadingMode.h"

namespace {

// Indexed by the enumeration's value.
const RawName kModes[] = {
    {QStringLiteral("Standard"), QT_TRANSLATE_NOOP("ReadingMode", "Standard")},
    {QStringLiteral("Natt"), QT_TRANSLATE_NOOP("ReadingMode", "Natt")},
    {QStringLiteral("Sepia"), QT_TRANSLATE_NOOP("ReadingMode", "Sepia")},
};

} // namespace

template <> QList<ReadingMode> allCases<ReadingMode>()
{
    // Written out apart from the table, so a new mode must be added here too, or fromRaw never
    // finds it.
    return {ReadingMode::standard, ReadingMode::night, ReadingMode::sepia};
}

QString rawValue(ReadingMode mode)
{
    return kModes[static_cast<int>(mode)].raw;
}

QString displayTitle(ReadingMode mode)
{
    return translatedTitle("ReadingMode", kModes[static_cast<int>(mode)]);
}
