/*
 * Pins the stored names of the small display enums, which double as their visible titles. One
 * template does the checks for the four enums that have raw values, and each test hands it the
 * expected cases and names in matching order. The inspector panes are only checked for being
 * distinct and usable in a QSet.
 */
#include "settings/AppearanceMode.h"
#include "settings/InspectorPane.h"
#include "settings/ReadingMode.h"
#include "settings/TabBarStyle.h"
#include "settings/ViewMode.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// The cases of E in order must carry exactly these raw values, which are also their titles, and
// each raw value must name its case again.
template <typename E> void expectRawValues(const QList<E> &expected, const QStringList &raws)
{
    // Compares order as well as content, so a new, missing or moved case fails before the names
    // are looked at.
    ASSERT_EQ(allCases<E>(), expected);
    // Guards raws[i] below against a name list shorter than the case list.
    ASSERT_EQ(expected.size(), raws.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(raws[i].toStdString());
        EXPECT_EQ(rawValue(expected[i]), raws[i]);
        EXPECT_EQ(displayTitle(expected[i]), raws[i]);
        EXPECT_EQ(fromRaw<E>(raws[i]), expected[i]);
        // Works as a negative check only while each name holds a capital letter, as "Natt" does
        // against "natt".
        EXPECT_EQ(fromRaw<E>(raws[i].toLower()), std::nullopt);
        EXPECT_EQ(fromRaw<E>(raws[i] + QLatin1Char(' ')), std::nullopt);
    }
    // A null string must give no case rather than fall back to the first one.
    EXPECT_EQ(fromRaw<E>(QString()), std::nullopt);
}

} // namespace

TEST(DisplayModes, ReadingModes)
{
    expectRawValues<ReadingMode>(
        {ReadingMode::standard, ReadingMode::night, ReadingMode::sepia},
        {QStringLiteral("Standard"), QStringLiteral("Natt"), QStringLiteral("Sepia")});
    EXPECT_EQ(fromRaw<ReadingMode>(QStringLiteral("natt")), std::nullopt);
    EXPECT_EQ(fromRaw<ReadingMode>(QStringLiteral("Natt")), ReadingMode::night);
}

TEST(DisplayModes, ViewModesWithTheirSymbols)
{
    expectRawValues<ViewMode>({ViewMode::scroll, ViewMode::grid},
                              {QStringLiteral("Kontinuerlig"), QStringLiteral("Sidöversikt")});
    EXPECT_EQ(systemImage(ViewMode::scroll), QStringLiteral("doc.text"));
    EXPECT_EQ(systemImage(ViewMode::grid), QStringLiteral("rectangle.grid.2x2"));
    EXPECT_EQ(fromRaw<ViewMode>(QStringLiteral("Sidoversikt")), std::nullopt) << "diacritics count";
}

TEST(DisplayModes, AppearanceModes)
{
    expectRawValues<AppearanceMode>(
        {AppearanceMode::system, AppearanceMode::light, AppearanceMode::dark},
        {QStringLiteral("System"), QStringLiteral("Ljust"), QStringLiteral("Mörkt")});
}

TEST(DisplayModes, TabBarStyles)
{
    expectRawValues<TabBarStyle>({TabBarStyle::toolbar, TabBarStyle::bar},
                                 {QStringLiteral("I verktygsfältet"), QStringLiteral("Flikrad")});
}

TEST(DisplayModes, InspectorPanesAreDistinctHashableCases)
{
    const QSet<InspectorPane> panes{InspectorPane::parties, InspectorPane::signatures, InspectorPane::ubo};
    EXPECT_EQ(panes.size(), 3);
}
