/*
 * Connects the general controls to two sources: the settings store for appearance, tabs and
 * start-up, and the update controller for the two update switches. User input is written to its
 * source at once. Change signals lead to showSettings() or showUpdates(), which reload all
 * controls of their source with signals blocked, so that displaying a value never writes it. The
 * constructor calls both once at the end to fill in the initial state.
 */
#include "settingswindow/GeneralSettingsPane.h"

#include "settings/SettingsStore.h"
#include "settings/UpdateSettings.h"
#include "settingswindow/GeneralSettingsCards.h"
#include "widgets/SystemSymbol.h"
#include "widgets/ToneLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

QString readingModeSymbol(ReadingMode mode)
{
    switch (mode) {
    case ReadingMode::standard:
        return QStringLiteral("sun.max");
    case ReadingMode::night:
        return QStringLiteral("moon.fill");
    case ReadingMode::sepia:
        break;
    }
    return QStringLiteral("leaf.fill");
}

// A row of cards, 16 points apart, with 4 points above and below.
QHBoxLayout *cardRow()
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(16);
    return row;
}

} // namespace

GeneralSettingsPane::GeneralSettingsPane(SettingsStore &settings, UpdateSettings &updater, QWidget *parent)
    : SettingsForm(parent), m_settings(settings), m_updater(updater),
      m_checks(new QCheckBox(tr("Sök efter uppdateringar automatiskt"))),
      m_downloads(new QCheckBox(tr("Hämta och installera uppdateringar automatiskt"))),
      m_restore(new QCheckBox(tr("Öppna de senaste dokumenten igen"))), m_readingMode(new QComboBox),
      m_sidebar(new QCheckBox(tr("Visa sidor")))
{
    QVBoxLayout *updates = addSection(tr("Uppdateringar"));
    if (!m_updater.hasUpdateFeed()) {
        // Nothing here would ever check: the system's package manager brings new versions.
        m_updatesNote = new ToneLabel(tr("Uppdateringar kommer med systemets paket."), TextTone::secondary);
        m_updatesNote->setWordWrap(true);
        updates->addWidget(m_updatesNote);
    }
    updates->addWidget(m_checks);
    updates->addWidget(m_downloads);
    connect(m_checks, &QCheckBox::toggled, this, [this](bool on) {
        m_updater.setChecksForUpdatesAutomatically(on);
        // The box has already flipped by now. Reading the updater again shows the value it really
        // holds and updates whether the downloads box can be used.
        showUpdates();
    });
    connect(m_downloads, &QCheckBox::toggled, this, [this](bool on) {
        m_updater.setDownloadsUpdatesAutomatically(on);
        showUpdates();
    });
    connect(&m_updater, &UpdateSettings::checksForUpdatesAutomaticallyChanged, this,
            &GeneralSettingsPane::showUpdates);
    connect(&m_updater, &UpdateSettings::downloadsUpdatesAutomaticallyChanged, this,
            &GeneralSettingsPane::showUpdates);

    QHBoxLayout *appearances = cardRow();
    // One card for each case, in the order of allCases(). The lambda copies mode, since the loop
    // variable is gone by the time of a click.
    for (const AppearanceMode mode : allCases<AppearanceMode>()) {
        auto *card = new AppearanceCard(mode);
        // The click only writes the setting. The selection frame moves when the store's signal
        // reaches showSettings().
        connect(card, &QAbstractButton::clicked, this, [this, mode] { m_settings.setAppearanceMode(mode); });
        appearances->addWidget(card);
        m_appearanceCards.append(card);
    }
    appearances->addStretch();
    addSection(tr("Utseende"), tr("Ljust eller mörkt utseende i appen."))->addLayout(appearances);

    QHBoxLayout *tabStyles = cardRow();
    for (const TabBarStyle style : allCases<TabBarStyle>()) {
        auto *card = new TabBarStyleCard(style);
        connect(card, &QAbstractButton::clicked, this, [this, style] { m_settings.setTabBarStyle(style); });
        tabStyles->addWidget(card);
        m_tabBarCards.append(card);
    }
    tabStyles->addStretch();
    addSection(tr("Flikar"),
               tr("I verktygsfältet visar flikarna i namnlisten. Flikrad visar dem på en egen rad under."))
        ->addLayout(tabStyles);

    QVBoxLayout *start = addSection(tr("Vid start"));
    start->addWidget(m_restore);
    // The raw value travels as item data, so the handler and showSettings() identify a mode by it
    // and not by the translated title or the position.
    for (const ReadingMode mode : allCases<ReadingMode>())
        m_readingMode->addItem(systemSymbol(readingModeSymbol(mode)), displayTitle(mode), rawValue(mode));
    addLabelledRow(start, tr("Läsläge"), m_readingMode);
    start->addWidget(m_sidebar);
    connect(m_restore, &QCheckBox::toggled, this,
            [this](bool on) { m_settings.setRestoreDocumentsOnLaunch(on); });
    // activated is emitted for a user's choice and not for setCurrentIndex(), so filling the box
    // from the settings does not come back here. An entry whose data does not convert to a mode
    // writes nothing.
    connect(m_readingMode, &QComboBox::activated, this, [this](int index) {
        if (const auto mode = fromRaw<ReadingMode>(m_readingMode->itemData(index).toString()))
            m_settings.setDefaultReadingMode(*mode);
    });
    connect(m_sidebar, &QCheckBox::toggled, this,
            [this](bool on) { m_settings.setShowSidebarByDefault(on); });

    // One slot serves all five signals, so any change reloads every control of this group. A new
    // setting shown here needs its signal in this list and a line in showSettings().
    for (const auto signal :
         {&SettingsStore::appearanceModeChanged, &SettingsStore::tabBarStyleChanged,
          &SettingsStore::restoreDocumentsOnLaunchChanged, &SettingsStore::defaultReadingModeChanged,
          &SettingsStore::showSidebarByDefaultChanged})
        connect(&m_settings, signal, this, &GeneralSettingsPane::showSettings);

    showUpdates();
    showSettings();
}

void GeneralSettingsPane::showUpdates()
{
    // Both blockers last to the end of the function. Without them setChecked() would emit toggled,
    // and the handlers would write the value back to the updater and call this function again.
    const QSignalBlocker blockChecks(m_checks);
    const QSignalBlocker blockDownloads(m_downloads);
    m_checks->setChecked(m_updater.checksForUpdatesAutomatically());
    m_downloads->setChecked(m_updater.downloadsUpdatesAutomatically());
    // Downloads without checks make no sense: the toggle keeps its value but cannot be changed.
    const bool feed = m_updater.hasUpdateFeed();
    // Without a feed both boxes are disabled but still show the updater's values. With a feed, the
    // downloads box can be used only while automatic checks are on.
    m_checks->setEnabled(feed);
    m_downloads->setEnabled(feed && m_updater.checksForUpdatesAutomatically());
}

void GeneralSettingsPane::showSettings()
{
    // Comparing every card with the stored value selects the new one and clears the old one in the
    // same pass. Cards whose state stays the same return early from setSelected() and are not
    // repainted.
    for (AppearanceCard *card : std::as_const(m_appearanceCards))
        card->setSelected(card->mode() == m_settings.appearanceMode());
    for (TabBarStyleCard *card : std::as_const(m_tabBarCards))
        card->setSelected(card->style() == m_settings.tabBarStyle());
    // The check boxes write to the store on toggled, which setChecked() also emits, so they are
    // blocked while being filled.
    const QSignalBlocker blockRestore(m_restore);
    const QSignalBlocker blockReading(m_readingMode);
    const QSignalBlocker blockSidebar(m_sidebar);
    m_restore->setChecked(m_settings.restoreDocumentsOnLaunch());
    // findData() returns -1 when no entry carries the raw value, which leaves the combo box
    // without a current entry.
    m_readingMode->setCurrentIndex(m_readingMode->findData(rawValue(m_settings.defaultReadingMode())));
    m_sidebar->setChecked(m_settings.showSidebarByDefault());
}
