// The content of the settings window: the five settings panes as tabs, in SettingsPane order,
// opening on "Allmänt". The selected tab lives only as long as the view. Built with the account
// session, the "Konto" tab shows its account pane; without one it holds a placeholder.
#pragma once

#include "settingswindow/SettingsPane.h"

#include <QTabWidget>

class AppSession;
class SettingsStore;
class UpdateSettings;

class SettingsView : public QTabWidget {
    Q_OBJECT

public:
    SettingsView(SettingsStore &settings, UpdateSettings &updater, QWidget *parent = nullptr);
    SettingsView(SettingsStore &settings, UpdateSettings &updater, AppSession &session,
                 QWidget *parent = nullptr);

    SettingsPane selection() const;
    void setSelection(SettingsPane pane);
    QWidget *pane(SettingsPane pane) const;
    // Puts the account pane in its tab, in place of the placeholder (which is deleted).
    void setAccountPane(QWidget *accountPane);

    QSize sizeHint() const override;
};
