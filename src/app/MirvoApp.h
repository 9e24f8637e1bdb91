// The application: builds, once and in a fixed order, every object that lives for the whole
// process, owns them until it ends, and shows the document window. Files handed to the
// application wait in the delegate until the window is first shown, then open as tabs.
#pragma once

#include "app/AppDelegate.h"
#include "document/AppState.h"
#include "service/AppConfig.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <memory>
#include <optional>

class AppCommands;
class AppSession;
class AppUpdater;
class DocumentWindow;
class DraftRepository;
class DraftStore;
class SettingsStore;
class SettingsWindow;
class SyncEngine;

class MirvoApp : public QObject {
    Q_OBJECT

public:
    // Runs start-up. Requires the QApplication to exist. Throws DraftStoreError when the draft
    // store cannot be opened or its folder made; no window exists then.
    MirvoApp();
    ~MirvoApp() override;

    AppDelegate &appDelegate() { return m_appDelegate; }
    SettingsStore &settings() const { return m_settings; }
    AppState &appState() const { return *m_appState; }
    AppSession &session() const { return *m_session; }
    DraftRepository &repository() const { return *m_repository; }
    SyncEngine &syncEngine() const { return *m_syncEngine; }
    DocumentWindow &documentWindow() const { return *m_documentWindow; }
    SettingsWindow &settingsWindow() const { return *m_settingsWindow; }
    AppCommands &commands() const { return *m_commands; }
    // Made on first use; kept until the application object goes.
    AppUpdater &updater();

    // Whether work that quitting abandons still runs (a file read or parsed for an open, a recent
    // file's cover): it may be inside MuPDF or Qt, so the process must not tear down static state
    // under it and ends without doing so.
    static bool abandonedWorkRuns();

    // The local draft made from the file, with its PDF copy; none when there is no draft, it has
    // no copy or the store cannot be read.
    std::optional<AppState::SourceDraft> lookUpDraft(const QUrl &url) const;

    // Shows the document window; the launch tasks run when it is first shown.
    void showDocumentWindow();

    // Connects the delegate to the window state: the hook is installed before the files that
    // arrived earlier are opened, so a file that arrives meanwhile is opened at once.
    static void adoptPendingURLs(AppDelegate &delegate, AppState &state);

    // What a later launch handed over (nothing for a plain launch): input the window system
    // delivered before it is handled first, then the document window comes to the front and the
    // URLs are routed. Hand-overs are routed one after the other: one that arrives while an earlier
    // one waits on a password dialog is routed after it.
    void receiveHandOver(const QList<QUrl> &urls);

signals:
    // Both launch tasks have run (the session's restore may still be awaiting).
    void launched();

private:
    void runLaunchTasks();
    void bringDocumentWindowToFront();
    void buildCommands();
    void showSettingsWindow();
    QCoro::Task<void> restoreSessionTask();

    AppDelegate m_appDelegate;
    SettingsStore &m_settings;
    AppConfig m_config;
    std::unique_ptr<AppSession> m_session;
    std::unique_ptr<DraftStore> m_draftStore;
    std::unique_ptr<DraftRepository> m_repository;
    std::unique_ptr<AppState> m_appState;
    std::unique_ptr<SyncEngine> m_syncEngine;
    std::unique_ptr<AppUpdater> m_updater;
    std::unique_ptr<DocumentWindow> m_documentWindow;
    std::unique_ptr<SettingsWindow> m_settingsWindow;
    std::unique_ptr<AppCommands> m_commands;
    QMetaObject::Connection m_appearance;
    QList<QList<QUrl>> m_handOvers;
    bool m_routingHandOvers = false;
};
