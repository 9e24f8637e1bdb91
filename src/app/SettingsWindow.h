// The settings window: a separate top-level dialog showing the settings panes, which edit the
// settings store, the account session and the update settings directly (no apply step). It
// refers to those objects and owns none of them. Ctrl+W closes it.
#pragma once

#include <QDialog>

class AppSession;
class SettingsStore;
class SettingsView;
class UpdateSettings;

class SettingsWindow : public QDialog {
    Q_OBJECT

public:
    SettingsWindow(SettingsStore &settings, AppSession &session, UpdateSettings &updater,
                   QWidget *parent = nullptr);

    SettingsStore &settings() const { return m_settings; }
    AppSession &session() const { return m_session; }
    SettingsView &view() const { return *m_view; }

private:
    SettingsStore &m_settings;
    AppSession &m_session;
    SettingsView *m_view;
};
