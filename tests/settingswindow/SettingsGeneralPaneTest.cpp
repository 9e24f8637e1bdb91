/*
 * Checks the general settings pane, which works on two sources at once: the settings store and an
 * updater, replaced here by an in-memory fake. Values put in before the pane is built test what it
 * reads at the start; setters called afterwards test that it follows their signals. Clicks on
 * toggles and cards, and emitted picker signals, test the way back, and a second store over the
 * same file confirms what was written.
 */
#include "SettingsPaneTestSupport.h"

#include "settings/UpdateSettings.h"
#include "settingswindow/GeneralSettingsCards.h"
#include "settingswindow/GeneralSettingsPane.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

// The fields are public so a test can set the starting state without emitting anything. Only the
// setters signal, as a change made by the pane or elsewhere would, so a field assigned after a
// pane exists goes unnoticed by it.
class FakeUpdateSettings : public UpdateSettings {
public:
    bool hasUpdateFeed() const override { return feed; }
    bool checksForUpdatesAutomatically() const override { return checks; }
    void setChecksForUpdatesAutomatically(bool on) override
    {
        // The value is stored before the signal goes out, so a slot that reads it back sees the
        // new one. The signal is also sent when the value stays the same.
        checks = on;
        emit checksForUpdatesAutomaticallyChanged();
    }
    bool downloadsUpdatesAutomatically() const override { return downloads; }
    void setDownloadsUpdatesAutomatically(bool on) override
    {
        downloads = on;
        emit downloadsUpdatesAutomaticallyChanged();
    }

    bool feed = true;
    bool checks = true;
    bool downloads = false;
};

// The updater and the store are members, and the panes are locals of the test bodies, so a pane is
// gone before either object it refers to.
class SettingsGeneralPaneTest : public SettingsPaneTestBase {
protected:
    FakeUpdateSettings m_updater;
};

// Finds the headings by object name at any depth. They come in the order of the child tree, not by
// their position on screen.
QStringList sectionHeaders(const QWidget &pane)
{
    QStringList headers;
    for (const QLabel *label : pane.findChildren<QLabel *>(QStringLiteral("sectionHeader")))
        headers.append(label->text());
    return headers;
}

} // namespace

TEST_F(SettingsGeneralPaneTest, SectionsInOrder)
{
    GeneralSettingsPane pane(m_store, m_updater);
    EXPECT_EQ(sectionHeaders(pane), (QStringList{"Uppdateringar", "Utseende", "Flikar", "Vid start"}));
}

TEST_F(SettingsGeneralPaneTest, DownloadToggleFollowsTheCheckToggle)
{
    // Assigned before the pane is built, since plain assignment sends no signal. Downloads on with
    // checks off is the case where the stored value and the ability to change it differ.
    m_updater.checks = false;
    m_updater.downloads = true;
    GeneralSettingsPane pane(m_store, m_updater);
    pane.show();
    QCheckBox *checks = pane.checksAutomaticallyToggle();
    QCheckBox *downloads = pane.downloadsAutomaticallyToggle();
    EXPECT_FALSE(checks->isChecked());
    // Shows its stored value but cannot be changed.
    EXPECT_TRUE(downloads->isChecked());
    EXPECT_FALSE(downloads->isEnabled());

    checks->click();
    EXPECT_TRUE(m_updater.checks);
    // Switching checks on only unlocks the second toggle. Its stored value is still on, so the
    // next click turns it off.
    EXPECT_TRUE(downloads->isEnabled());
    downloads->click();
    EXPECT_FALSE(m_updater.downloads);

    checks->click();
    EXPECT_FALSE(m_updater.checks);
    EXPECT_FALSE(downloads->isEnabled());
    EXPECT_FALSE(downloads->isChecked());
    EXPECT_FALSE(m_updater.downloads);

    // A change made elsewhere shows at once.
    m_updater.setChecksForUpdatesAutomatically(true);
    EXPECT_TRUE(checks->isChecked());
    EXPECT_TRUE(downloads->isEnabled());
}

// A build without an update feed is updated with the system's packages: the box says so and its
// toggles show their stored values but cannot be changed, whatever automatic checks say.
TEST_F(SettingsGeneralPaneTest, WithoutAFeedTheUpdatesBoxPointsToTheSystemsPackages)
{
    // A new pane is built in each pass because the fields are set without a signal and are read
    // when it is created.
    for (const bool checks : {true, false}) {
        SCOPED_TRACE(checks);
        m_updater.feed = false;
        m_updater.checks = checks;
        m_updater.downloads = true;
        GeneralSettingsPane pane(m_store, m_updater);
        pane.show();
        // The note exists only without a feed and is null otherwise, as checked at the end, so the
        // test stops here before dereferencing it.
        ASSERT_NE(pane.updatesNote(), nullptr);
        EXPECT_EQ(pane.updatesNote()->text(), QStringLiteral("Uppdateringar kommer med systemets paket."));
        EXPECT_TRUE(pane.updatesNote()->isVisible());
        EXPECT_FALSE(pane.checksAutomaticallyToggle()->isEnabled());
        EXPECT_FALSE(pane.downloadsAutomaticallyToggle()->isEnabled());
        EXPECT_EQ(pane.checksAutomaticallyToggle()->isChecked(), checks);
        EXPECT_TRUE(pane.downloadsAutomaticallyToggle()->isChecked());
        // With a feed, switching checks on would unlock the download toggle; here both toggles
        // have to stay disabled in either direction.
        m_updater.setChecksForUpdatesAutomatically(!checks);
        EXPECT_FALSE(pane.checksAutomaticallyToggle()->isEnabled());
        EXPECT_FALSE(pane.downloadsAutomaticallyToggle()->isEnabled());
    }
    m_updater.feed = true;
    GeneralSettingsPane withFeed(m_store, m_updater);
    EXPECT_EQ(withFeed.updatesNote(), nullptr);
    EXPECT_TRUE(withFeed.checksAutomaticallyToggle()->isEnabled());
}

TEST_F(SettingsGeneralPaneTest, CardsChooseAppearanceAndTabPlacement)
{
    GeneralSettingsPane pane(m_store, m_updater);
    // The click below is computed from the card's width and height, so the pane gets a definite
    // size and is shown first.
    pane.resize(520, 600);
    pane.show();
    const QList<AppearanceCard *> appearances = pane.appearanceCards();
    ASSERT_EQ(appearances.size(), 3);
    QStringList labels;
    for (const AppearanceCard *card : appearances)
        labels.append(card->text());
    EXPECT_EQ(labels, (QStringList{"System", "Ljust", "Mörkt"}));
    EXPECT_TRUE(appearances[0]->isSelected());

    // A click on the label under the card chooses it too.
    AppearanceCard *dark = appearances[2];
    // Aims at the middle of the card, 4 pixels above its lower edge, where the label is.
    QTest::mouseClick(dark, Qt::LeftButton, {}, QPoint(dark->width() / 2, dark->height() - 4));
    EXPECT_EQ(m_store.appearanceMode(), AppearanceMode::dark);
    EXPECT_TRUE(dark->isSelected());
    EXPECT_FALSE(appearances[0]->isSelected());
    EXPECT_EQ(reread()->appearanceMode(), AppearanceMode::dark);

    // Clicking the chosen card again changes nothing.
    QSignalSpy changed(&m_store, &SettingsStore::appearanceModeChanged);
    // The spy was created after the first choice, so it counts this click alone. Given no
    // position, the click lands in the centre of the card.
    QTest::mouseClick(dark, Qt::LeftButton);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(dark->isSelected());

    const QList<TabBarStyleCard *> tabs = pane.tabBarStyleCards();
    ASSERT_EQ(tabs.size(), 2);
    EXPECT_EQ(tabs[0]->text(), QStringLiteral("I verktygsfältet"));
    EXPECT_EQ(tabs[1]->text(), QStringLiteral("Flikrad"));
    EXPECT_TRUE(tabs[0]->isSelected());
    QTest::mouseClick(tabs[1], Qt::LeftButton);
    EXPECT_EQ(reread()->tabBarStyle(), TabBarStyle::bar);
    EXPECT_TRUE(tabs[1]->isSelected());
    EXPECT_FALSE(tabs[0]->isSelected());

    // A change made elsewhere moves the selection.
    m_store.setAppearanceMode(AppearanceMode::light);
    // The cards stand in the order system, light, dark, so light is index 1.
    EXPECT_TRUE(appearances[1]->isSelected());
    EXPECT_FALSE(dark->isSelected());
}

TEST_F(SettingsGeneralPaneTest, StartControlsReadAndWriteTheirSettings)
{
    // Both values are set before the pane exists, so the first checks cover what it reads when
    // built; the change at the end covers following the store.
    m_store.setDefaultReadingMode(ReadingMode::sepia);
    m_store.setShowSidebarByDefault(false);
    GeneralSettingsPane pane(m_store, m_updater);
    QComboBox *reading = pane.readingModePicker();
    ASSERT_EQ(reading->count(), 3);
    EXPECT_EQ(reading->itemText(0), QStringLiteral("Standard"));
    EXPECT_EQ(reading->itemText(1), QStringLiteral("Natt"));
    EXPECT_EQ(reading->itemText(2), QStringLiteral("Sepia"));
    EXPECT_EQ(reading->currentText(), QStringLiteral("Sepia"));
    EXPECT_FALSE(pane.showSidebarToggle()->isChecked());
    EXPECT_FALSE(pane.restoreDocumentsToggle()->isChecked());

    // Emitted by hand, as a QComboBox sends activated() only for a user's choice. Row 1 is "Natt",
    // which is stored as the night mode.
    emit reading->activated(1);
    pane.showSidebarToggle()->click();
    pane.restoreDocumentsToggle()->click();
    const auto stored = reread();
    EXPECT_EQ(stored->defaultReadingMode(), ReadingMode::night);
    EXPECT_TRUE(stored->showSidebarByDefault());
    EXPECT_TRUE(stored->restoreDocumentsOnLaunch());

    m_store.setDefaultReadingMode(ReadingMode::standard);
    EXPECT_EQ(reading->currentIndex(), 0);
}
