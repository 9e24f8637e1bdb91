// The engine that keeps local drafts in step with the service: one per run, over the account
// session and the draft repository. It tracks whether the network is usable: online from its
// creation until a report of its reachability source says otherwise.
#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class AppSession;
class DraftRepository;

namespace platform {
class ReachabilitySource;
}

class SyncEngine : public QObject {
    Q_OBJECT
public:
    // With monitor on, watches the system's network state; off, the engine never leaves online.
    SyncEngine(AppSession &session, DraftRepository &repository, bool monitor, QObject *parent = nullptr);

    // Watches the given source (the engine takes it over); none behaves as monitor off.
    SyncEngine(AppSession &session, DraftRepository &repository,
               std::unique_ptr<platform::ReachabilitySource> monitor, QObject *parent = nullptr);

    AppSession &session() const { return m_session; }
    DraftRepository &repository() const { return m_repository; }

    // Whether the network was usable at the last report.
    bool isOnline() const { return m_isOnline; }

    // Whether any report has arrived since the engine was created.
    bool hasSeenNetwork() const { return m_hasSeenNetwork; }

    // One report of the network state; the source delivers one right after the start and one
    // after each change.
    void networkChanged(bool usable);

private:
    void startMonitoring(std::unique_ptr<platform::ReachabilitySource> monitor);

    AppSession &m_session;
    DraftRepository &m_repository;
    bool m_isOnline = true;
    QPointer<platform::ReachabilitySource> m_monitor;
    bool m_hasSeenNetwork = false;
};
