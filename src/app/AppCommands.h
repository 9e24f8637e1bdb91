// The application's menu commands over a menu bar: "Arkiv", "Redigera", "Visa", "Fönster" and
// "Hjälp". Every command acts on the current tab of the one AppState, looked up when it runs; every
// title, enabled state and checkmark is recomputed whenever the state it reads changes, because a
// disabled action's shortcut does not fire.
#pragma once

#include "app/CloseCommand.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>

class AppState;
class AppUpdater;
class DocumentTab;
class FocusedEditCommands;
class PDFExportCommands;
class QAction;
class QActionGroup;
class QKeySequence;
class QMenu;
class QMenuBar;
class QWidget;

class AppCommands : public QObject {
    Q_OBJECT

public:
    // What only the window layer can do. Unset hooks do nothing; isDocumentWindow unset is true.
    struct Hooks {
        std::function<bool()> isDocumentWindow;
        std::function<void()> closeKeyWindow;
        std::function<void()> openSettings;
        std::function<void()> quit;
    };

    enum class Command {
        openPDF,
        newTabOpenPDF, // the only item of the "Ny flik" submenu
        close,
        save,
        quit,
        undo,
        redo,
        cut,
        copy,
        paste,
        selectAll,
        find,
        findNext,
        findPrevious,
        settings,
        zoomIn,
        zoomOut,
        actualSize,
        readingStandard,
        readingNight,
        readingSepia,
        toggleSidebar,
        continuous,
        pageOverview,
        checkForUpdates,
    };
    static constexpr std::size_t commandCount = std::size_t(Command::checkForUpdates) + 1;

    AppCommands(AppState &state, AppUpdater &updater, Hooks hooks, QObject *parent = nullptr);
    ~AppCommands() override;

    // Adds the five menus to the bar, in order. The menus stay owned by this object.
    void install(QMenuBar *bar);
    // Lets every item's shortcut act also while window is in front, as a menu bar shared by all
    // windows would; the Window menu's tab items follow as they come and go.
    void shareWith(QWidget *window);

    QAction *action(Command command) const { return m_actions[std::size_t(command)]; }
    PDFExportCommands &exportCommands() const { return *m_exports; }
    QMenu *fileMenu() const { return m_file.get(); }
    QMenu *newTabMenu() const { return m_newTab; }
    QMenu *editMenu() const { return m_edit.get(); }
    QMenu *viewMenu() const { return m_view.get(); }
    QMenu *readingModeMenu() const { return m_readingMenu; }
    QMenu *windowMenu() const { return m_window.get(); }
    QMenu *helpMenu() const { return m_help.get(); }
    // The Window menu's items of the first nine tabs, in tab order.
    const QList<QAction *> &tabActions() const { return m_tabActions; }

    // Recomputes every title, enabled state and checkmark from the current state.
    void refresh();

private:
    QAction *make(Command command, const char *title, const QList<QKeySequence> &shortcuts,
                  std::function<void()> run);
    void buildFileMenu();
    void buildEditMenu();
    void buildViewMenu();
    void buildHelpMenu();
    void refreshFile(DocumentTab *tab);
    void refreshEdit(DocumentTab *tab);
    // Cut, copy, paste and select all, which follow the focus rather than the tab.
    void refreshTextEditing();
    void refreshView(DocumentTab *tab);
    void rebuildWindowMenu();

    AppState &m_state;
    AppUpdater &m_updater;
    Hooks m_hooks;
    CloseCommand m_close;
    std::array<QAction *, commandCount> m_actions{};
    PDFExportCommands *m_exports;
    FocusedEditCommands *m_focused;
    QActionGroup *m_readingModes = nullptr;
    std::unique_ptr<QMenu> m_file, m_edit, m_view, m_window, m_help;
    QMenu *m_newTab = nullptr;
    QMenu *m_readingMenu = nullptr;
    QList<QAction *> m_tabActions;
    QList<QMetaObject::Connection> m_titleWatch;
    QList<QPointer<QWidget>> m_sharedWith;
};
