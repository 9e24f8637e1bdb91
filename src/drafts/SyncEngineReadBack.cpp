// Sends whose outcome is unknown (their request went out and neither an answer nor a read told
// whether the service took them) are read back on a timer of their own until the service shows
// the document sent or something else settles the intent. The reads take the draft's turn, so
// they never cross a push or a send of it, and they never send anything themselves.
#include "drafts/DraftRepository.h"
#include "drafts/SyncEngine.h"
#include "service/APIClient.h"
#include "service/AppSession.h"
#include "tasks/StartTask.h"

#include <algorithm>
#include <iterator>

using namespace std::chrono_literals;

namespace {

// The waits before the reads, each from the one before; the last repeats.
constexpr std::chrono::milliseconds kReadBackWaits[] = {30s, 1min, 2min, 5min};

const QString kDraftStatus = QStringLiteral("DRAFT");

} // namespace

void SyncEngine::setClock(Clock &clock)
{
    m_clock = &clock;
    for (auto it = m_readBacks.cbegin(); it != m_readBacks.cend(); ++it)
        armReadBack(it.key());
}

bool SyncEngine::isUnknownSend(const DraftDocument &draft, const SyncRecord &record)
{
    return record.send && !record.send->refused && draft.serverID && draft.status == kDraftStatus;
}

void SyncEngine::findUnknownSends()
{
    QList<QUuid> recorded;
    try {
        recorded = m_records.recordedDrafts();
    } catch (...) {
        return;
    }
    for (const QUuid &draftID : std::as_const(recorded)) {
        try {
            const std::optional<DraftDocument> draft = m_repository.draft(draftID);
            if (draft && isUnknownSend(*draft, m_records.record(draftID)))
                trackUnknownSend(draftID, true);
        } catch (const DraftStoreError &) {
        } catch (const SyncRecordError &) {
            // Its status tells when it is asked for.
        }
    }
}

void SyncEngine::trackUnknownSend(const QUuid &draftID, bool restart)
{
    std::shared_ptr<ReadBack> &tracked = m_readBacks[draftID];
    const bool isNew = !tracked;
    if (isNew)
        tracked = std::make_shared<ReadBack>();
    else if (!restart)
        return;
    tracked->step = 0;
    ++tracked->generation;
    armReadBack(draftID);
    emit statusChanged(draftID);
}

void SyncEngine::forgetUnknownSend(const QUuid &draftID)
{
    if (m_readBacks.remove(draftID) > 0)
        emit statusChanged(draftID);
}

void SyncEngine::armReadBack(const QUuid &draftID)
{
    const std::shared_ptr<ReadBack> tracked = m_readBacks.value(draftID);
    if (!tracked)
        return;
    tracked->alarm.reset();
    if (tracked->running || !canReadService())
        return;
    const std::chrono::milliseconds wait =
        kReadBackWaits[std::min<qsizetype>(tracked->step, std::size(kReadBackWaits) - 1)];
    tracked->alarm = m_clock->alarm(wait, [this, draftID] { startTask(readBack(draftID)); });
}

QCoro::Task<> SyncEngine::readBack(QUuid draftID)
{
    QPointer<SyncEngine> self(this);
    const std::shared_ptr<ReadBack> tracked = m_readBacks.value(draftID);
    if (!tracked || tracked->running)
        co_return;
    tracked->alarm.reset();
    tracked->running = true;
    const quint64 generation = tracked->generation;
    struct Ending {
        std::shared_ptr<ReadBack> tracked;
        ~Ending() { tracked->running = false; }
    } ending{tracked};

    const std::optional<DraftQueue::Turn> turn = co_await m_queue.enter(draftID);
    if (!turn || !self || m_readBacks.value(draftID) != tracked)
        co_return;
    try {
        const std::optional<DraftDocument> draft = m_repository.draft(draftID);
        if (!draft || !isUnknownSend(*draft, m_records.record(draftID))) {
            // Settled meanwhile (a send, a sync, a refusal) or gone.
            forgetUnknownSend(draftID);
            co_return;
        }
        // Paused: reading goes on when the service can be read again.
        if (!canReadService())
            co_return;
        APIClient *api = m_session.api();
        const DocumentDetail detail = co_await api->document(*draft->serverID);
        ensureAlive(self);
        if (detail.status != DocumentStatus::draft) {
            takeSentState(draftID, co_await snapshotOf(detail));
            co_return;
        }
    } catch (...) {
        // The read failed (or the store could not be read): the next one tells.
    }
    if (!self || m_readBacks.value(draftID) != tracked)
        co_return;
    // Started over meanwhile (a send ended unknown again): its first wait counts from now.
    if (tracked->generation == generation)
        ++tracked->step;
    tracked->running = false;
    armReadBack(draftID);
}

void SyncEngine::readabilityChanged()
{
    const bool readable = canReadService();
    const bool became = readable && !m_couldRead;
    m_couldRead = readable;
    const QList<QUuid> tracked = m_readBacks.keys();
    for (const QUuid &draftID : tracked) {
        if (became)
            startTask(readBack(draftID));
        else if (!readable)
            m_readBacks.value(draftID)->alarm.reset();
        emit statusChanged(draftID);
    }
}
