// The document layout of the current tab: page sidebar | detail (tab row, tool-options row, field
// tool row, document area, text-line editor) | inspector. Sidebar and inspector mirror their flags
// both ways; every tab-bound view follows the current tab, and each open tab keeps one canvas,
// with its placed fields and its in-place line editing, while it is open.
#pragma once

#include <QHash>
#include <QPointer>
#include <QUuid>
#include <QWidget>

class AppState;
class DocumentTab;
class PDFKitView;
class QFrame;
class QSplitter;
class QStackedWidget;
class SettingsStore;
class SyncEngine;
class TabBoundSlot;

class DocumentSplitView : public QWidget {
    Q_OBJECT

public:
    static constexpr int sidebarMinimumWidth = 150;
    static constexpr int sidebarIdealWidth = 220;
    static constexpr int sidebarMaximumWidth = 320;
    static constexpr int inspectorMinimumWidth = 240;
    static constexpr int inspectorIdealWidth = 280;
    static constexpr int inspectorMaximumWidth = 360;
    static constexpr int editorWidth = 300;

    DocumentSplitView(AppState &state, SettingsStore &settings, SyncEngine *sync = nullptr,
                      QWidget *parent = nullptr);

    // The tab row shown above the tool-options row while the tabs sit in a row of their own. The
    // view takes the row over and deletes the one it replaces.
    void setTabRow(QWidget *row);
    QWidget *tabRow() const { return m_tabRow; }

    // The canvas of the current tab, null without one.
    PDFKitView *currentCanvas() const;

    // The parts of the layout, for the window and its tests.
    QSplitter *splitter() const { return m_splitter; }
    TabBoundSlot *sidebarColumn() const { return m_sidebar; }
    TabBoundSlot *inspectorColumn() const { return m_inspector; }
    TabBoundSlot *toolOptionsRow() const { return m_toolOptions; }
    TabBoundSlot *fieldToolRow() const { return m_fieldTools; }
    TabBoundSlot *editorColumn() const { return m_editor; }
    // The view filling the document area: the current tab's canvas or its page organiser.
    QWidget *documentView() const;

signals:
    // documentView() is another view now (a tab switch, the page layout changed).
    void documentViewChanged();

private:
    void syncCanvases();
    void showCurrentTab();
    void focusDocument();
    void showDocument();
    void showInset();
    void showEditor();
    void showColumns();
    void columnsMovedByUser();

    AppState &m_state;
    SettingsStore &m_settings;
    QPointer<SyncEngine> m_sync;

    QSplitter *m_splitter;
    TabBoundSlot *m_sidebar;
    TabBoundSlot *m_inspector;
    QWidget *m_tabRowHolder;
    QFrame *m_tabRowDivider;
    QPointer<QWidget> m_tabRow;
    TabBoundSlot *m_toolOptions;
    TabBoundSlot *m_fieldTools;
    QStackedWidget *m_documentArea;
    TabBoundSlot *m_organizer;
    QFrame *m_editorDivider;
    TabBoundSlot *m_editor;
    QHash<QUuid, PDFKitView *> m_canvases;
};
