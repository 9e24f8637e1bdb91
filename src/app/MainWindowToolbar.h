// The document window's toolbar while a document is shown: sidebar toggle, page steps, page-layout
// picker, the tab strip (only while the tabs sit in the toolbar), the search field and the
// document group (sync status, markup, fields, panes and sending). Every item works on the current
// tab as the window state names it now; without a current tab the whole toolbar is hidden, as the
// welcome screen shows none of these items. In a narrow window the row gives way in a fixed order
// (ToolbarPlan): the strip and the search field narrow, the group drops its text, and only then do
// items go behind "››", whose row holds a stand-in for each; the layout follows the window's width
// and the current tab alone. Every control is reached with Tab, in the order it stands.
#pragma once

#include "app/ToolbarOverflowRow.h"
#include "app/ToolbarPlan.h"

#include <QPointer>
#include <QToolBar>

class AppState;
class DocumentToolbar;
class PageNavigator;
class QLineEdit;
class QToolButton;
class SettingsStore;
class SyncEngine;
class ToolbarRow;
class ViewModePicker;

class MainWindowToolbar : public QToolBar {
    Q_OBJECT

public:
    // The document group's sync status needs the engine; without one it is left out.
    MainWindowToolbar(AppState &state, SettingsStore &settings, SyncEngine *sync = nullptr,
                      QWidget *parent = nullptr);

    // Takes the tab strip into the toolbar (owned from now on; a strip given before is deleted). It
    // shows, at most 720 pixels wide, while the settings put the tabs in the toolbar.
    void setTabStrip(QWidget *strip);
    QWidget *tabStrip() const { return m_strip; }

    QAction *sidebarToggle() const { return m_sidebarToggle; }
    QToolButton *sidebarButton() const { return m_sidebarButton; }
    PageNavigator *pageNavigator() const { return m_pageNavigator; }
    ViewModePicker *viewModePicker() const { return m_viewModePicker; }
    QLineEdit *searchField() const { return m_searchField; }
    DocumentToolbar *documentGroup() const { return m_document; }
    // "››": shown while some item has no room; it opens the row of those items.
    QToolButton *overflowButton() const { return m_overflowButton; }
    // The row "››" opened, while it is open.
    ToolbarOverflowRow *overflowRow() const { return m_overflowRow; }
    // How the row gave way at its width now.
    const ToolbarPlan &plan() const { return m_plan; }

    // Opens the row of the items behind "››", or closes it when open.
    void toggleOverflowRow();

protected:
    void changeEvent(QEvent *event) override;

private:
    void followTabs();
    void followTabBarStyle();
    bool showsStrip() const;
    ToolbarMeasures measures() const;
    void layOutRow();
    QSize rowHint() const;
    void orderFocus();

    AppState &m_state;
    SettingsStore &m_settings;
    QAction *m_sidebarToggle;
    ToolbarRow *m_row;
    QToolButton *m_sidebarButton;
    PageNavigator *m_pageNavigator;
    ViewModePicker *m_viewModePicker;
    QWidget *m_strip = nullptr;
    QLineEdit *m_searchField;
    DocumentToolbar *m_document;
    QToolButton *m_overflowButton;
    QPointer<ToolbarOverflowRow> m_overflowRow;
    ToolbarPlan m_plan;
};
