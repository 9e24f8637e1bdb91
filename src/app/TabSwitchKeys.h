// The keys that bring the next or the previous tab forward, as every tabbed program on the desktop
// has them: Ctrl+Tab and Ctrl+Page Down go right, Ctrl+Shift+Tab and Ctrl+Page Up go left, from the
// last tab round to the first and back. Window shortcuts, so they act wherever the focus is in the
// document layout (the page view included); the Window menu keeps its own list.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>

class AppState;
class QWidget;

class TabSwitchKeys : public QObject {
    Q_OBJECT

public:
    // The shortcuts belong to host's window and act while host is shown.
    TabSwitchKeys(AppState &state, QWidget *host);

    static QList<QKeySequence> nextKeys();
    static QList<QKeySequence> previousKeys();

    // Brings forward the tab steps places on from the current one (negative: back), wrapping.
    static void step(AppState &state, int steps);

private:
    AppState &m_state;
};
