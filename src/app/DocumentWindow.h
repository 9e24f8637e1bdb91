// The document window: the application's main window, showing the open tabs of the one
// AppState, and under the tab bar the pages of the current tab. Opens at 1200 × 800 and is never
// smaller than 620 × 480. It only reflects and forwards: the tabs belong to AppState, not to the
// window; each open tab has one canvas, kept while the tab is open.
#pragma once

#include <QHash>
#include <QMainWindow>
#include <QUuid>

class AppState;
class PDFKitView;
class QStackedWidget;
class QTabBar;

class DocumentWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit DocumentWindow(AppState &state, QWidget *parent = nullptr);

    QTabBar *tabBar() const { return m_tabBar; }
    // The canvas of the current tab, none without tabs.
    PDFKitView *currentCanvas() const;

signals:
    // Emitted once, the first time the window is shown.
    void firstShown();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuildTabs();
    void showActiveTab();
    void syncCanvases();

    AppState &m_state;
    QTabBar *m_tabBar;
    QStackedWidget *m_pages;
    QHash<QUuid, PDFKitView *> m_canvases;
    bool m_shown = false;
    bool m_rebuilding = false;
};
