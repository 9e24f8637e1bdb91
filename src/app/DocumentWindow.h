// The document window: the application's main window around the window content (the welcome
// screen or the current tab's document layout), with the toolbar, the tab strip and the
// unsaved-changes prompt. Opens at 1200 × 800, or smaller where the screen's free area is (frame
// and title bar counted), centred in that area; it is never smaller than 620 × 480. It only
// reflects and forwards: the tabs belong to AppState, not to the window. Closing it asks about
// every modified tab first. Its title names the current tab's document ("Avtal.pdf — Mirvo"), and is
// "Mirvo" alone on the welcome screen.
#pragma once

#include <QMainWindow>

#include <optional>

class AppState;
class ContentView;
class DocumentTab;
class MainWindowToolbar;
class PDFKitView;
class SettingsStore;
class SyncEngine;

class DocumentWindow : public QMainWindow {
    Q_OBJECT

public:
    DocumentWindow(AppState &state, SettingsStore &settings, SyncEngine *sync = nullptr,
                   QWidget *parent = nullptr);

    ContentView &content() const { return *m_content; }
    MainWindowToolbar &toolbar() const { return *m_toolbar; }
    // The canvas of the current tab, none without one.
    PDFKitView *currentCanvas() const;

    // The window title while tab is current; none: the welcome screen's.
    static QString titleFor(const DocumentTab *tab);

    static constexpr QSize kPreferredSize{1200, 800};
    static constexpr QSize kMinimumSize{620, 480};

signals:
    // Emitted once, the first time the window is shown.
    void firstShown();
    // The user let the window close (every modified tab was answered); it is closing now.
    void closeConfirmed();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showTitle();
    // Places the window on its screen; frame: its borders as the window manager draws them.
    void place(const QMargins &frame);

    AppState &m_state;
    ContentView *m_content;
    MainWindowToolbar *m_toolbar;
    bool m_shown = false;
    bool m_mayClose = false;
    // The size the window was given to open at; none once it is placed with its frame.
    std::optional<QSize> m_placedSize;
};
