// The content of the document window: the welcome screen while no tab is current, else the document
// layout, plus what belongs to the window rather than a tab (open panel, tool keys, the editor column
// following the tool). It keeps no state of its own: everything follows AppState and the settings.
#pragma once

#include "app/OpenPanel.h"

#include <QWidget>

class AppState;
class DocumentSplitView;
class OpeningIndicator;
class PDFKitView;
class QStackedWidget;
class SettingsStore;
class SyncEngine;
class WelcomeView;

class ContentView : public QWidget {
    Q_OBJECT

public:
    ContentView(AppState &state, SettingsStore &settings, SyncEngine *sync = nullptr,
                QWidget *parent = nullptr);

    // The tab row shown above the tool-options row while the tabs sit in a row of their own.
    void setTabRow(QWidget *row);
    // The canvas of the current tab, null without one.
    PDFKitView *currentCanvas() const;
    // Replaces the open panel's file dialog; for tests.
    void setFileChooser(OpenPanel::Chooser chooser);

    bool isShowingWelcome() const;
    WelcomeView *welcomeView() const { return m_welcome; }
    DocumentSplitView *splitView() const { return m_split; }
    OpeningIndicator *openingIndicator() const { return m_opening; }

private:
    void showCurrentContent();

    AppState &m_state;
    QStackedWidget *m_stack;
    WelcomeView *m_welcome;
    DocumentSplitView *m_split;
    OpenPanel *m_openPanel;
    OpeningIndicator *m_opening;
};
