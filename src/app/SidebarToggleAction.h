// The toolbar's sidebar toggle "Sidor": checked exactly while the window state shows the sidebar,
// and its help text names what a click does next together with the View menu's shortcut.
#pragma once

#include <QAction>

class AppState;

class SidebarToggleAction : public QAction {
    Q_OBJECT

public:
    explicit SidebarToggleAction(AppState &state, QObject *parent = nullptr);

private:
    void follow();

    AppState &m_state;
};
