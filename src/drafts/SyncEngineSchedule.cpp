// Turning edits and network reports into pushes: the debounce after edits, the push on demand
// and the catch-up when the network becomes usable.
#include "drafts/DraftRepository.h"
#include "drafts/SyncEngine.h"
#include "service/APIClient.h"
#include "service/AppSession.h"
#include "service/AuthService.h"
#include "service/TokenStore.h"
#include "tasks/StartTask.h"

#include <QTimer>

namespace {

bool holdsRefreshToken(const AppSession &session)
{
    const APIClient *api = session.api();
    const AuthService *auth = api ? api->auth() : nullptr;
    const TokenStore *tokens = auth ? auth->tokens() : nullptr;
    return tokens && tokens->refreshToken().has_value();
}

} // namespace

void SyncEngine::networkChanged(bool usable)
{
    const bool catchUp = usable && (!m_isOnline || !m_hasSeenNetwork);
    m_hasSeenNetwork = true;
    m_isOnline = usable;
    if (catchUp)
        startTask(syncAllPending());
    readabilityChanged();
}

bool SyncEngine::canReadService() const
{
    return m_isOnline && holdsSignIn();
}

bool SyncEngine::holdsSignIn() const
{
    return holdsRefreshToken(m_session);
}

DraftSyncStatus SyncEngine::sendOutcomeUnknownStatus() const
{
    // While the stored sign-in is still being read there is nothing to ask of the user yet.
    const bool signedOut = !holdsSignIn() && m_session.state() != AppSession::State::loading;
    return DraftSyncStatus::failed(sendOutcomeUnknownMessage(signedOut));
}

void SyncEngine::scheduleSync(const QUuid &draftID)
{
    std::optional<DraftDocument> draft;
    try {
        draft = m_repository.draft(draftID);
    } catch (const DraftStoreError &) {
        return;
    }
    if (!draft)
        return;
    const std::optional<SyncRecord> record = usableRecord(draftID);
    if (!record)
        return;
    // Edits never upload a draft; the first upload is the user's choice.
    if (!draft->serverID && !record->create) {
        publishStatus(draftID, DraftSyncStatus::localOnly());
        return;
    }
    if (record->conflict) {
        publishStatus(draftID, DraftSyncStatus::conflict());
        return;
    }
    publishStatus(draftID, DraftSyncStatus::pending());
    cancelScheduled(draftID);
    if (!m_isOnline)
        return;
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(m_debounce);
    connect(timer, &QTimer::timeout, this, [this, draftID, timer] {
        if (m_scheduled.value(draftID) != timer)
            return;
        m_scheduled.remove(draftID);
        timer->deleteLater();
        startTask(syncNow(draftID));
    });
    m_scheduled.insert(draftID, timer);
    timer->start();
}

void SyncEngine::cancelScheduled(const QUuid &draftID)
{
    if (QTimer *waiting = m_scheduled.take(draftID)) {
        waiting->stop();
        waiting->deleteLater();
    }
}

QCoro::Task<> SyncEngine::syncNow(QUuid draftID)
{
    // This push takes the place of a waiting debounce.
    cancelScheduled(draftID);
    co_await push(draftID);
}

bool SyncEngine::hasRecordedSend(const QUuid &draftID)
{
    try {
        return m_records.record(draftID).send.has_value();
    } catch (const SyncRecordError &) {
        return false;
    }
}

QCoro::Task<> SyncEngine::syncAllPending()
{
    QPointer<SyncEngine> self(this);
    if (!holdsRefreshToken(m_session))
        co_return;
    QList<DraftDocument> drafts;
    try {
        drafts = m_repository.allDrafts();
    } catch (const DraftStoreError &) {
        co_return;
    }
    for (const DraftDocument &listed : std::as_const(drafts)) {
        // Signed out meanwhile: the rest waits for the next sign-in and network change.
        if (!holdsRefreshToken(m_session))
            co_return;
        std::optional<DraftDocument> draft;
        try {
            draft = m_repository.draft(listed.id);
        } catch (const DraftStoreError &) {
            co_return;
        }
        if (!draft || (!hasUnpushedChanges(*draft) && !hasRecordedSend(draft->id)))
            continue;
        co_await syncNow(draft->id);
        if (!self)
            co_return;
    }
}
