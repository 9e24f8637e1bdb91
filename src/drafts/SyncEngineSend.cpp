// Sending a draft for signing exactly once, and reading it back afterwards.
#include "drafts/DraftRepository.h"
#include "drafts/SyncEngine.h"
#include "drafts/SyncError.h"
#include "service/APIClient.h"
#include "service/APIError.h"
#include "service/AppSession.h"
#include "service/TaskCancelled.h"

#include <algorithm>

namespace {

const QString kDraftStatus = QStringLiteral("DRAFT");
const QString kSequential = QStringLiteral("SEQUENTIAL");

} // namespace

class SyncEngine::SendingMark {
public:
    SendingMark(SyncEngine &engine, const QUuid &draftID) : m_engine(&engine), m_draftID(draftID)
    {
        if (++engine.m_sending[draftID] == 1)
            emit engine.sendingChanged(draftID);
    }
    ~SendingMark()
    {
        if (!m_engine)
            return;
        const auto count = m_engine->m_sending.find(m_draftID);
        if (count == m_engine->m_sending.end() || --*count > 0)
            return;
        m_engine->m_sending.erase(count);
        emit m_engine->sendingChanged(m_draftID);
    }
    SendingMark(const SendingMark &) = delete;
    SendingMark &operator=(const SendingMark &) = delete;

private:
    QPointer<SyncEngine> m_engine;
    QUuid m_draftID;
};

QCoro::Task<SyncEngine::SendOutcome> SyncEngine::send(QUuid draftID, std::optional<QString> message)
{
    const SendingMark sending(*this, draftID);
    // One send at a time, and no push of the draft between its steps.
    const std::optional<DraftQueue::Turn> turn = co_await m_queue.enter(draftID);
    if (!turn)
        throw TaskCancelled();
    co_return co_await sendInTurn(draftID, std::move(message));
}

QCoro::Task<SyncEngine::SendOutcome> SyncEngine::sendInTurn(QUuid draftID, std::optional<QString> message)
{
    QPointer<SyncEngine> self(this);
    APIClient *api = m_session.api();
    std::optional<DraftDocument> draft = m_repository.draft(draftID);
    if (!draft)
        throw SyncError::notSynced(notSavedMessage());
    // Taken before the sync, which drops it once it finds the document sent.
    const std::optional<SyncRecord::SendIntent> earlier = m_records.record(draftID).send;
    // Read back already: an earlier send went through.
    if (draft->status != kDraftStatus) {
        if (!draft->serverID)
            throw SyncError::notSynced(alreadySentMessage());
        co_return co_await takeEarlierSend(*draft, *draft->serverID, earlier, message);
    }

    // An earlier send may have reached the service without its answer reaching us.
    if (earlier && draft->serverID) {
        const DocumentDetail detail = co_await api->document(*draft->serverID);
        ensureAlive(self);
        if (detail.status != DocumentStatus::draft)
            co_return co_await takeEarlierSend(currentDraft(draftID), *draft->serverID, earlier, message);
    }

    // This sync takes the place of a waiting debounce.
    cancelScheduled(draftID);
    const std::exception_ptr pushFailure = (co_await runPush(draftID)).failure;
    ensureAlive(self);
    // A write the service may have taken without its answer arriving is finished now, under its
    // key, so that this send ends in one outcome rather than an error beside a later "saved".
    if (lostAWritesAnswer(pushFailure, draftID)) {
        co_await runPush(draftID);
        ensureAlive(self);
    }
    const DraftSyncStatus synced = status(draftID);
    switch (synced.kind()) {
    case DraftSyncStatus::Kind::synced:
        break;
    case DraftSyncStatus::Kind::failed:
        throw SyncError::notSynced(synced.text());
    case DraftSyncStatus::Kind::conflict:
        throw SyncError::notSynced(changedOnServiceMessage());
    case DraftSyncStatus::Kind::localOnly:
    case DraftSyncStatus::Kind::pending:
    case DraftSyncStatus::Kind::syncing:
        throw SyncError::notSynced(notSavedMessage());
    }
    draft = currentDraft(draftID);
    if (!draft->serverID)
        throw SyncError::notSynced(notSavedMessage());
    const QString documentID = *draft->serverID;
    // The sync found the document sent and took the service's state over: never send twice.
    if (draft->status != kDraftStatus)
        co_return co_await takeEarlierSend(*draft, documentID, earlier, message);

    const QList<DraftParty> parties = draft->parties;
    if (std::any_of(parties.begin(), parties.end(),
                    [](const DraftParty &party) { return party.signingOrder.has_value(); })) {
        DocumentUpdate update;
        update.meta = DocumentUpdate::Meta();
        update.meta->signingOrder = kSequential;
        co_await api->updateDocument(documentID, update, std::nullopt);
        ensureAlive(self);
    }

    // From here until an answer or a read tells, whether the document went out is unknown.
    const SyncRecord recorded = m_records.record(draftID);
    SyncRecord::SendIntent intent;
    if (recorded.send && recorded.send->message == message)
        intent = *recorded.send;
    else
        intent.key = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    intent.message = message;
    intent.refused = false;
    if (recorded.send != std::optional<SyncRecord::SendIntent>(intent)) {
        SyncRecord changed;
        changed.send = intent;
        saveRecordMembers(changed, draftID, sendMember);
    }

    std::optional<APIError> unknown;
    try {
        co_await api->sendDocument(documentID, message, intent.key);
    } catch (const APIError &error) {
        if (!mayHaveBeenApplied(error)) {
            // Answered: the service did not take it. A refusal for good takes the key along; one
            // worth repeating keeps it, known not sent.
            if (self && isPermanentFailure(error))
                dropSendIntent(draftID, intent);
            else if (self)
                markSendRefused(draftID, intent);
            throw;
        }
        unknown = error;
    }
    ensureAlive(self);
    // Whether the request went through only the service's state tells. Not sent (or not known),
    // the intent and its key stay, so a repeated press sends once at most, and the service is
    // read again later in case it takes the request after all.
    if (unknown) {
        QCoro::Task<bool> reading = sentMeanwhile(documentID);
        const bool sent = co_await std::move(reading);
        ensureAlive(self);
        if (!sent) {
            trackUnknownSend(draftID, true);
            throw *unknown;
        }
    }
    co_await refresh(currentDraft(draftID), documentID);
    co_return SendOutcome::sent;
}

QCoro::Task<SyncEngine::SendOutcome>
SyncEngine::takeEarlierSend(DraftDocument draft, QString documentID,
                            std::optional<SyncRecord::SendIntent> recorded, std::optional<QString> message)
{
    co_await refresh(std::move(draft), std::move(documentID));
    // Without a recorded intent the earlier send's message is unknown: only a message of this send
    // is known to be lost.
    const bool sameMessage = recorded ? recorded->message == message : !message.has_value();
    co_return sameMessage ? SendOutcome::sent : SendOutcome::alreadySent;
}

bool SyncEngine::mayHaveBeenApplied(const APIError &error)
{
    switch (error.kind()) {
    case APIError::Kind::Http:
        return error.status() >= 500;
    case APIError::Kind::Transport:
    case APIError::Kind::Offline:
    case APIError::Kind::Decoding:
        return true;
    case APIError::Kind::SessionExpired:
        break;
    }
    return false;
}

QCoro::Task<bool> SyncEngine::sentMeanwhile(QString documentID)
{
    try {
        const DocumentDetail detail = co_await m_session.api()->document(documentID);
        co_return detail.status != DocumentStatus::draft;
    } catch (const APIError &) {
        co_return false;
    }
}

void SyncEngine::dropSendIntent(const QUuid &draftID, const SyncRecord::SendIntent &intent)
{
    // Only this send's intent: a newer one stays.
    if (m_records.record(draftID).send != std::optional<SyncRecord::SendIntent>(intent))
        return;
    saveRecordMembers(SyncRecord(), draftID, sendMember);
    forgetUnknownSend(draftID);
}

void SyncEngine::markSendRefused(const QUuid &draftID, const SyncRecord::SendIntent &intent)
{
    if (m_records.record(draftID).send != std::optional<SyncRecord::SendIntent>(intent))
        return;
    SyncRecord changed;
    changed.send = intent;
    changed.send->refused = true;
    saveRecordMembers(changed, draftID, sendMember);
    forgetUnknownSend(draftID);
}

bool SyncEngine::lostAWritesAnswer(const std::exception_ptr &failure, const QUuid &draftID)
{
    if (!failure || !m_isOnline)
        return false;
    try {
        std::rethrow_exception(failure);
    } catch (const APIError &error) {
        // No network at all: trying again now cannot help.
        if (!mayHaveBeenApplied(error) ||
            (error.kind() == APIError::Kind::Offline && !error.isConnectionLost()))
            return false;
    } catch (...) {
        return false;
    }
    try {
        const SyncRecord record = m_records.record(draftID);
        return record.create || record.push;
    } catch (const SyncRecordError &) {
        return false;
    }
}

QCoro::Task<> SyncEngine::refresh(DraftDocument draft, QString documentID)
{
    QPointer<SyncEngine> self(this);
    const DraftSnapshot service = co_await readSnapshot(documentID);
    ensureAlive(self);
    if (service.status != DocumentStatus::draft) {
        takeSentState(draft.id, service);
        co_return;
    }
    m_repository.modifyDraft(draft.id, [&](DraftDocument &stored) {
        stored.status = service.status.rawValue();
        stored.setBaseSnapshot(service);
    });
    // Dropped only now: until the draft has read the sent state back, a repeated send must look
    // at the service before anything else.
    const SyncRecord recorded = m_records.record(draft.id);
    if (recorded.send)
        saveRecordMembers(SyncRecord(), draft.id, sendMember);
    forgetUnknownSend(draft.id);
    publishStatus(draft.id, DraftSyncStatus::synced());
}
