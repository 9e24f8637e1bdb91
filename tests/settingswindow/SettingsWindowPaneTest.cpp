/*
 * Checks the settings pane enum and the tabbed settings view against their exact Swedish titles,
 * tab order and sizes. Views are built from the fixture's store and a stub updater, then driven by
 * tab index and by pane value, which must agree. The account tab is covered twice: with a widget
 * put in by hand, and with the pane that comes when the view is built with a session.
 */
#include "SettingsPaneTestSupport.h"

#include "settings/UpdateSettings.h"
#include "settingswindow/AccountSettingsPane.h"
#include "settingswindow/SettingsView.h"
#include "support/service/SessionHarness.h"

#include <QLabel>

namespace {

// Reports an update feed with both automatic options off. The setters drop their argument, so
// nothing a view does to it changes what it answers later.
class StubUpdateSettings : public UpdateSettings {
public:
    bool hasUpdateFeed() const override { return true; }
    bool checksForUpdatesAutomatically() const override { return false; }
    void setChecksForUpdatesAutomatically(bool) override {}
    bool downloadsUpdatesAutomatically() const override { return false; }
    void setDownloadsUpdatesAutomatically(bool) override {}
};

using SettingsWindowPaneTest = SettingsPaneTestBase;

} // namespace

TEST(SettingsPaneEnumTest, RawValuesAreTheExactTitles)
{
    QStringList titles;
    for (const SettingsPane pane : allCases<SettingsPane>())
        titles.append(rawValue(pane));
    EXPECT_EQ(titles, (QStringList{"Allmänt", "Konto", "Visning", "Markering", "Verktyg"}));
    EXPECT_EQ(fromRaw<SettingsPane>(QStringLiteral("Visning")), SettingsPane::display);
    // Lookup is exact: a lower-case first letter, or a plain a in place of ä, gives nullopt rather
    // than a near match.
    EXPECT_EQ(fromRaw<SettingsPane>(QStringLiteral("visning")), std::nullopt);
    EXPECT_EQ(fromRaw<SettingsPane>(QStringLiteral("Allmant")), std::nullopt);
    EXPECT_EQ(systemImage(SettingsPane::tools), QStringLiteral("wrench.and.screwdriver"));
}

TEST_F(SettingsWindowPaneTest, FiveTabsOpeningOnGeneral)
{
    StubUpdateSettings updater;
    SettingsView view(m_store, updater);
    QStringList tabs;
    for (int i = 0; i < view.count(); ++i)
        tabs.append(view.tabText(i));
    EXPECT_EQ(tabs, (QStringList{"Allmänt", "Konto", "Visning", "Markering", "Verktyg"}));
    EXPECT_EQ(view.selection(), SettingsPane::general);
    // Index 3 is the fourth title, Markering, and tools is the fifth, index 4, so index and pane
    // are checked in both directions.
    view.setCurrentIndex(3);
    EXPECT_EQ(view.selection(), SettingsPane::annotations);
    view.setSelection(SettingsPane::tools);
    EXPECT_EQ(view.currentIndex(), 4);

    EXPECT_EQ(view.minimumSize(), QSize(480, 360));
    EXPECT_EQ(view.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    EXPECT_EQ(view.sizeHint(), QSize(520, 400));
}

TEST_F(SettingsWindowPaneTest, AccountPaneTakesThePlaceholdersTab)
{
    StubUpdateSettings updater;
    SettingsView view(m_store, updater);
    view.setSelection(SettingsPane::account);
    auto *account = new QLabel(QStringLiteral("konto"));
    view.setAccountPane(account);
    EXPECT_EQ(view.pane(SettingsPane::account), account);
    EXPECT_EQ(view.tabText(1), QStringLiteral("Konto"));
    // Still five tabs: the widget replaces the placeholder instead of adding a sixth, and the
    // selection made before the swap survives it.
    EXPECT_EQ(view.count(), 5);
    EXPECT_EQ(view.selection(), SettingsPane::account);
}

TEST_F(SettingsWindowPaneTest, BuiltWithTheSessionTheKontoTabIsTheAccountPane)
{
    testsupport::SessionHarness h;
    StubUpdateSettings updater;
    SettingsView view(m_store, updater, h.open());
    EXPECT_EQ(view.count(), 5);
    EXPECT_EQ(view.selection(), SettingsPane::general);
    EXPECT_EQ(view.tabText(1), QStringLiteral("Konto"));
    // qobject_cast gives null for a widget of another class, so this tells the real pane from a
    // placeholder under the same title.
    EXPECT_NE(qobject_cast<AccountSettingsPane *>(view.pane(SettingsPane::account)), nullptr);
}
