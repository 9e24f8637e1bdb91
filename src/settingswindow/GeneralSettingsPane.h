// The "Allmänt" settings pane: automatic updates, appearance, tab placement and what new windows and
// tabs start with. A build without an update feed says that updates come with the system's packages
// and keeps the update toggles disabled. Every control reads and writes the settings store or the update
// settings at once and follows their changes; the pane keeps no state of its own.
#pragma once

#include "settingswindow/SettingsForm.h"

class AppearanceCard;
class QCheckBox;
class QComboBox;
class QLabel;
class SettingsStore;
class TabBarStyleCard;
class UpdateSettings;

class GeneralSettingsPane : public SettingsForm {
    Q_OBJECT

public:
    GeneralSettingsPane(SettingsStore &settings, UpdateSettings &updater, QWidget *parent = nullptr);

    QCheckBox *checksAutomaticallyToggle() const { return m_checks; }
    QCheckBox *downloadsAutomaticallyToggle() const { return m_downloads; }
    // What the updates box says when the build has no update feed; none otherwise.
    QLabel *updatesNote() const { return m_updatesNote; }
    QList<AppearanceCard *> appearanceCards() const { return m_appearanceCards; }
    QList<TabBarStyleCard *> tabBarStyleCards() const { return m_tabBarCards; }
    QCheckBox *restoreDocumentsToggle() const { return m_restore; }
    QComboBox *readingModePicker() const { return m_readingMode; }
    QCheckBox *showSidebarToggle() const { return m_sidebar; }

private:
    void showUpdates();
    void showSettings();

    SettingsStore &m_settings;
    UpdateSettings &m_updater;
    QCheckBox *m_checks;
    QCheckBox *m_downloads;
    QLabel *m_updatesNote = nullptr;
    QList<AppearanceCard *> m_appearanceCards;
    QList<TabBarStyleCard *> m_tabBarCards;
    QCheckBox *m_restore;
    QComboBox *m_readingMode;
    QCheckBox *m_sidebar;
};
