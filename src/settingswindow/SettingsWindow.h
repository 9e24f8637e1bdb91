// The settings window: a separate top-level dialog showing the settings panes, which edit the
// settings store, the account session and the update settings directly (no apply step). It
// refers to those objects and owns none of them. Ctrl+W closes it; when the application's close
// item is shared with the window, that item's shortcut does it and the window's own steps aside.
#pragma once

#include <QDialog>

class AppSession;
class QShortcut;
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

protected:
    void actionEvent(QActionEvent *event) override;

private:
    SettingsStore &m_settings;
    AppSession &m_session;
    SettingsView *m_view;
    QShortcut *m_close = nullptr;
};
