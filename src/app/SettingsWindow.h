// The settings window: a separate top-level dialog whose panes edit the settings store and the
// account session directly (no apply step). It refers to those objects and owns none of them.
#pragma once

#include <QDialog>

class AppSession;

class SettingsWindow : public QDialog {
    Q_OBJECT

public:
    explicit SettingsWindow(AppSession &session, QWidget *parent = nullptr);

    AppSession &session() const { return m_session; }

private:
    AppSession &m_session;
};
