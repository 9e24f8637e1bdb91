// The document window: the application's main window around the window content (the welcome
// screen or the current tab's document layout). Opens at 1200 × 800 and is never smaller than
// 620 × 480. It only reflects and forwards: the tabs belong to AppState, not to the window.
#pragma once

#include <QMainWindow>

class AppState;
class ContentView;
class PDFKitView;
class SettingsStore;

class DocumentWindow : public QMainWindow {
    Q_OBJECT

public:
    DocumentWindow(AppState &state, SettingsStore &settings, QWidget *parent = nullptr);

    ContentView &content() const { return *m_content; }
    // The canvas of the current tab, none without one.
    PDFKitView *currentCanvas() const;

signals:
    // Emitted once, the first time the window is shown.
    void firstShown();

protected:
    void showEvent(QShowEvent *event) override;

private:
    ContentView *m_content;
    bool m_shown = false;
};
