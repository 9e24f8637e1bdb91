/*
 * Maps each tab placement to its stored string and its translated label through one table indexed
 * by the enumerator's number, so the rows must stay in the enumeration's order.
 */
#include "settings/TabBarStyle.h"

namespace {

// Indexed by the enumeration's value.
const RawName kStyles[] = {
    {QStringLiteral("I verktygsfältet"), QT_TRANSLATE_NOOP("TabBarStyle", "I verktygsfältet")},
    {QStringLiteral("Flikrad"), QT_TRANSLATE_NOOP("TabBarStyle", "Flikrad")},
};

} // namespace

template <> QList<TabBarStyle> allCases<TabBarStyle>()
{
    return {TabBarStyle::toolbar, TabBarStyle::bar};
}

QString rawValue(TabBarStyle style)
{
    return kStyles[static_cast<int>(style)].raw;
}

QString displayTitle(TabBarStyle style)
{
    return translatedTitle("TabBarStyle", kStyles[static_cast<int>(style)]);
}
