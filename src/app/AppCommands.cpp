#include "app/AppCommands.h"

#include "app/AppUpdater.h"
#include "app/FocusedEditCommands.h"
#include "document/AppState.h"
#include "document/CurrentTabBinding.h"
#include "document/DocumentSearch.h"
#include "document/DocumentTab.h"
#include "pagetools/PDFExportCommands.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QUndoStack>
#include <QWidget>
#include <QWindow>

AppCommands::AppCommands(AppState &state, AppUpdater &updater, Hooks hooks, QObject *parent)
    : QObject(parent), m_state(state), m_updater(updater), m_hooks(std::move(hooks)),
      m_close(state, m_hooks.isDocumentWindow, m_hooks.closeKeyWindow),
      m_exports(new PDFExportCommands(this)), m_focused(new FocusedEditCommands(this)),
      m_file(std::make_unique<QMenu>(tr("&Arkiv"))), m_edit(std::make_unique<QMenu>(tr("&Redigera"))),
      m_view(std::make_unique<QMenu>(tr("&Visa"))), m_window(std::make_unique<QMenu>(tr("&Fönster"))),
      m_help(std::make_unique<QMenu>(tr("&Hjälp")))
{
    buildFileMenu();
    buildEditMenu();
    buildViewMenu();
    buildHelpMenu();

    for (QMenu *menu : {m_file.get(), m_edit.get(), m_view.get(), m_window.get(), m_help.get()})
        connect(menu, &QMenu::aboutToShow, this, &AppCommands::refresh);
    connect(&m_state, &AppState::tabsChanged, this, &AppCommands::rebuildWindowMenu);
    connect(&m_updater, &AppUpdater::canCheckForUpdatesChanged, this, &AppCommands::refresh);
    connect(m_focused, &FocusedEditCommands::changed, this, &AppCommands::refreshTextEditing);
    // The close item's title depends on which window is in front.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &AppCommands::refresh);

    rebuildWindowMenu();
    // Follows what the enabled states read of the current tab, and refreshes on every change of it.
    new CurrentTabBinding(
        m_state,
        [this](DocumentTab &tab) {
            return QList<QMetaObject::Connection>{
                connect(&tab, &DocumentTab::modifiedChanged, this, &AppCommands::refresh),
                connect(&tab, &DocumentTab::savingChanged, this, &AppCommands::refresh),
                connect(&tab, &DocumentTab::writingDocumentChanged, this, &AppCommands::refresh),
                connect(&tab, &DocumentTab::readingModeChanged, this, &AppCommands::refresh),
                connect(&tab, &DocumentTab::documentChanged, this, &AppCommands::refresh),
                connect(&tab, &DocumentTab::urlChanged, this, &AppCommands::refresh),
                connect(&tab, &DocumentTab::draftChanged, this, &AppCommands::refresh),
                connect(&tab.search(), &DocumentSearch::matchesChanged, this, &AppCommands::refresh),
                connect(&tab.undoStack(), &QUndoStack::canUndoChanged, this, &AppCommands::refresh),
                connect(&tab.undoStack(), &QUndoStack::canRedoChanged, this, &AppCommands::refresh),
            };
        },
        [this] { refresh(); }, this);
}

AppCommands::~AppCommands()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_titleWatch))
        disconnect(connection);
}

void AppCommands::install(QMenuBar *bar)
{
    for (QMenu *menu : {m_file.get(), m_edit.get(), m_view.get(), m_window.get(), m_help.get()})
        bar->addMenu(menu);
}

void AppCommands::shareWith(QWidget *window)
{
    m_sharedWith.append(window);
    for (QAction *item : std::as_const(m_actions))
        window->addAction(item);
    window->addActions(m_tabActions);
}

QAction *AppCommands::make(Command command, const char *title, const QList<QKeySequence> &shortcuts,
                           std::function<void()> run)
{
    auto *action = new QAction(tr(title), this);
    action->setShortcuts(shortcuts);
    connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
    m_actions[std::size_t(command)] = action;
    return action;
}

void AppCommands::refresh()
{
    DocumentTab *tab = m_state.activeTab();
    refreshFile(tab);
    refreshEdit(tab);
    refreshView(tab);
    action(Command::checkForUpdates)->setEnabled(m_updater.canCheckForUpdates());
}
