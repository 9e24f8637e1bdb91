// The settings window: a separate top-level dialog whose panes edit the settings store and the
// account session directly (no apply step). It refers to those objects and owns none of them.
#pragma once

#include <QDialog>

class AppSession;
class SettingsStore;

class SettingsWindow : public QDialog {
    Q_OBJECT

public:
    SettingsWindow(SettingsStore &settings, AppSession &session, QWidget *parent = nullptr);

    SettingsStore &settings() const { return m_settings; }
    AppSession &session() const { return m_session; }

private:
    SettingsStore &m_settings;
    AppSession &m_session;
};
