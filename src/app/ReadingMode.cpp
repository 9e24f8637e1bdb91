/*
 * Looks up a reading mode's raw text and title in one table, using the enumeration's value as an
 * unchecked index; a new mode needs a row at its own position and an entry in allCases().
 */
#include "app/ReadingMode.h"

#include <QCoreApplication>

namespace {

struct ModeFacts {
    QString raw;
    // Kept untranslated, because displayTitle() translates it at the time of each call.
    const char *title;
};

// Indexed by the enumeration's value.
const ModeFacts kModes[] = {
    {QStringLiteral("Standard"), QT_TRANSLATE_NOOP("ReadingMode", "Standard")},
    {QStringLiteral("Natt"), QT_TRANSLATE_NOOP("ReadingMode", "Natt")},
    {QStringLiteral("Sepia"), QT_TRANSLATE_NOOP("ReadingMode", "Sepia")},
};

} // namespace

template <> QList<ReadingMode> allCases<ReadingMode>()
{
    return {ReadingMode::standard, ReadingMode::night, ReadingMode::sepia};
}

QString rawValue(ReadingMode mode)
{
    return kModes[static_cast<int>(mode)].raw;
}

QString displayTitle(ReadingMode mode)
{
    return QCoreApplication::translate("ReadingMode", kModes[static_cast<int>(mode)].title);
}
