#include "app/MirvoApp.h"

#include "app/AppCommands.h"
#include "app/AppUpdater.h"
#include "app/Appearance.h"
#include "app/DocumentWindow.h"
#include "app/WebAuthenticator.h"
#include "document/FailedDrafts.h"
#include "document/FileThreadPool.h"
#include "document/SourceDraftLookup.h"
#include "drafts/DraftRepository.h"
#include "drafts/DraftStore.h"
#include "drafts/SyncEngine.h"
#include "pagetools/PDFExportCommands.h"
#include "platform/os/ApplicationIdentity.h"
#include "service/AppSession.h"
#include "settings/SettingsStore.h"
#include "settingswindow/SettingsWindow.h"
#include "tasks/StartTask.h"
#include "widgets/DialogTitleRoom.h"

#include <QApplication>
#include <QThreadPool>

namespace {

// The application's names come first: the settings file, the data folder and the keychain
// service are all derived from them.
SettingsStore &settingsAfterApplicationNames()
{
    platform::applyApplicationIdentity();
    return SettingsStore::shared();
}

} // namespace

MirvoApp::MirvoApp() : m_settings(settingsAfterApplicationNames())
{
    // Before any window: a widget made now takes the palette at once, while a later change reaches
    // the widgets already made only through posted events.
    m_appearance = followAppearance(m_settings);
    // Every dialog wide enough for its title, so the title bar never cuts it.
    new DialogTitleRoom(this);
    m_config = AppConfig::defaults();
    m_session = std::make_unique<AppSession>(m_config, std::make_unique<WebAuthenticator>());
    m_appDelegate.signInCallback = [session = m_session.get()](const QUrl &url) {
        session->deliverSignInCallback(url);
    };

    m_draftStore = DraftStore::open(DraftStore::defaultPath());
    m_repository = std::make_unique<DraftRepository>(*m_draftStore);

    m_appState = std::make_unique<AppState>();
    m_appState->setDraftForSource([this](const QUrl &url) { return lookUpDraft(url); });
    m_syncEngine = std::make_unique<SyncEngine>(*m_session, *m_repository, true);
    // Before any file opens: a try left behind must not open in place of its file.
    removeFailedDrafts(*m_syncEngine);

    m_documentWindow = std::make_unique<DocumentWindow>(*m_appState, m_settings, m_syncEngine.get());
    m_settingsWindow = std::make_unique<SettingsWindow>(m_settings, *m_session, updater());
    buildCommands();
    // Closing the main window ends the application, once every modified tab has been answered.
    connect(m_documentWindow.get(), &DocumentWindow::closeConfirmed, this, [] { QCoreApplication::quit(); });
    connect(m_documentWindow.get(), &DocumentWindow::firstShown, this, &MirvoApp::runLaunchTasks,
            Qt::QueuedConnection);
}

MirvoApp::~MirvoApp()
{
    QObject::disconnect(m_appearance);
}

bool MirvoApp::abandonedWorkRuns()
{
    return fileThreadPool()->activeThreadCount() > 0;
}

AppUpdater &MirvoApp::updater()
{
    if (!m_updater)
        m_updater = std::make_unique<AppUpdater>();
    return *m_updater;
}

std::optional<AppState::SourceDraft> MirvoApp::lookUpDraft(const QUrl &url) const
{
    return sourceDraft(*m_repository, url);
}

void MirvoApp::buildCommands()
{
    DocumentWindow *window = m_documentWindow.get();
    AppCommands::Hooks hooks;
    hooks.isDocumentWindow = [window] { return QApplication::activeWindow() == window; };
    hooks.closeKeyWindow = [] {
        if (QWidget *active = QApplication::activeWindow())
            active->close();
    };
    hooks.openSettings = [this] { showSettingsWindow(); };
    // Quitting goes through the main window's close, which asks about unsaved tabs first.
    hooks.quit = [window] { window->close(); };
    m_commands = std::make_unique<AppCommands>(*m_appState, updater(), std::move(hooks));
    m_commands->install(window->menuBar());
    m_commands->exportCommands().useExportFlows();
    // The menus are the application's, so their shortcuts act in the settings window too.
    m_commands->shareWith(m_settingsWindow.get());
}

void MirvoApp::showSettingsWindow()
{
    m_settingsWindow->show();
    m_settingsWindow->raise();
    m_settingsWindow->activateWindow();
}

void MirvoApp::showDocumentWindow()
{
    m_documentWindow->show();
}

void MirvoApp::bringDocumentWindowToFront()
{
    DocumentWindow &window = *m_documentWindow;
    if (window.isMinimized())
        window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.show();
    window.raise();
    window.activateWindow();
}

void MirvoApp::receiveHandOver(const QList<QUrl> &urls)
{
    m_handOvers.append(urls);
    if (m_routingHandOvers)
        return;
    m_routingHandOvers = true;
    // The socket may be read before key presses the window system delivered earlier (a Ctrl+W
    // typed just before the launch): they act first, or the late close would shut the very tab
    // this hand-over asks for.
    QGuiApplication::sync();
    bringDocumentWindowToFront();
    while (!m_handOvers.isEmpty())
        m_appDelegate.openURLs(m_handOvers.takeFirst());
    m_routingHandOvers = false;
}

void MirvoApp::adoptPendingURLs(AppDelegate &delegate, AppState &state)
{
    delegate.openFile = [&state](const QUrl &url) { state.openInBackground(url); };
    const QList<QUrl> pending = delegate.pending;
    for (const QUrl &url : pending)
        state.openInBackground(url);
    delegate.pending.clear();
}

void MirvoApp::runLaunchTasks()
{
    startTask(restoreSessionTask());
    adoptPendingURLs(m_appDelegate, *m_appState);
    emit launched();
}

QCoro::Task<void> MirvoApp::restoreSessionTask()
{
    co_await m_session->restore();
}
