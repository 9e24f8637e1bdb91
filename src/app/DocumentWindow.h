// The document window: the application's main window, showing the open tabs of the one
// AppState. Opens at 1200 × 800 and is never smaller than 620 × 480. It only reflects and
// forwards: the tabs belong to AppState, not to the window.
#pragma once

#include <QMainWindow>

class AppState;
class QTabBar;

class DocumentWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit DocumentWindow(AppState &state, QWidget *parent = nullptr);

    QTabBar *tabBar() const { return m_tabBar; }

signals:
    // Emitted once, the first time the window is shown.
    void firstShown();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuildTabs();
    void showActiveTab();

    AppState &m_state;
    QTabBar *m_tabBar;
    bool m_shown = false;
    bool m_rebuilding = false;
};
