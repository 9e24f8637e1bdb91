#include "drafts/SyncEngine.h"

#include "drafts/DraftRepository.h"
#include "platform/os/Reachability.h"
#include "service/AppSession.h"
#include "tasks/StartTask.h"

#include <QDir>

SyncEngine::SyncEngine(AppSession &session, DraftRepository &repository, bool monitor, QObject *parent)
    : SyncEngine(session, repository, monitor ? std::make_unique<platform::NetworkReachability>() : nullptr,
                 parent)
{
}

SyncEngine::SyncEngine(AppSession &session, DraftRepository &repository,
                       std::unique_ptr<platform::ReachabilitySource> monitor, QObject *parent)
    : QObject(parent), m_session(session), m_repository(repository),
      m_records(QDir(repository.filesDirectory()).filePath(QStringLiteral("sync")))
{
    m_sessionLoading = session.state() == AppSession::State::loading;
    // The keychain answers after the start, often after the first network report found no
    // refresh token: the catch-up that report was due runs once the sign-in is restored.
    connect(&session, &AppSession::stateChanged, this, [this] {
        const bool restored = m_sessionLoading && m_session.state() == AppSession::State::signedIn;
        m_sessionLoading = m_session.state() == AppSession::State::loading;
        if (restored && m_isOnline)
            startTask(syncAllPending());
        // Tokens come and go with the sign-in.
        readabilityChanged();
    });
    // A send left unknown by an earlier run (stopped around its request) is read back in this one.
    findUnknownSends();
    m_couldRead = canReadService();
    if (monitor)
        startMonitoring(std::move(monitor));
}

void SyncEngine::startMonitoring(std::unique_ptr<platform::ReachabilitySource> monitor)
{
    m_monitor = monitor.release();
    m_monitor->setParent(this);
    // Reports arrive as later events on this thread, the first one with the state at the start.
    connect(m_monitor, &platform::ReachabilitySource::reachabilityChanged, this, &SyncEngine::networkChanged,
            Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_monitor)
                networkChanged(m_monitor->isReachable());
        },
        Qt::QueuedConnection);
}

void SyncEngine::removeDraft(const QUuid &draftID)
{
    cancelScheduled(draftID);
    forgetUnknownSend(draftID);
    m_repository.deleteDraft(draftID);
    m_statuses.remove(draftID);
    m_records.save(SyncRecord(), draftID);
}
