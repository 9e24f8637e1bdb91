// The document window's toolbar while a document is shown: sidebar toggle, page steps, page-layout
// picker, the tab strip (only while the tabs sit in the toolbar), the search field and the
// document group (sync status, markup, fields, panes and sending). Every item
// works on the current tab as the window state names it now; without a current tab the whole
// toolbar is hidden, as the welcome screen shows none of these items.
#pragma once

#include <QToolBar>

class AppState;
class DocumentToolbar;
class PageNavigator;
class QLineEdit;
class SettingsStore;
class SyncEngine;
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
    PageNavigator *pageNavigator() const { return m_pageNavigator; }
    ViewModePicker *viewModePicker() const { return m_viewModePicker; }
    QLineEdit *searchField() const { return m_searchField; }
    DocumentToolbar *documentGroup() const { return m_document; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void followTabs();
    void followTabBarStyle();

    AppState &m_state;
    SettingsStore &m_settings;
    QAction *m_sidebarToggle;
    PageNavigator *m_pageNavigator;
    ViewModePicker *m_viewModePicker;
    QWidget *m_stripSlot;
    QAction *m_stripSlotAction;
    QWidget *m_strip = nullptr;
    QLineEdit *m_searchField;
    DocumentToolbar *m_document;
};
