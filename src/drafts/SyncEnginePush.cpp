// The push: the decision between nothing, adopting, a conflict and planned writes; the finish and
// the handling of every error of a push.
#include "drafts/DraftDiff.h"
#include "drafts/DraftRepository.h"
#include "drafts/SyncEngine.h"
#include "drafts/SyncError.h"
#include "service/APIClient.h"
#include "service/AppSession.h"
#include "service/TaskCancelled.h"

namespace {

// A plan older than this was made against a state too old to resume it blindly.
constexpr qint64 kPlanAgeLimitSeconds = 82'800;

// Gives a new key on each call. A key that must survive a retry therefore has to be saved in the
// record before its request goes out.
QString freshKey()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

} // namespace

// Rethrows the error to find its type. The two sync types bring their own text; everything else is
// worded by the session.
QString SyncEngine::userText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SyncError &syncError) {
        return syncError.description();
    } catch (const SyncRecordError &recordError) {
        return recordError.description();
    } catch (...) {
    }
    return AppSession::message(error);
}

// The engine can be destroyed while a coroutine waits. Called after a co_await and before members
// are touched again, this ends the coroutine by an exception instead.
void SyncEngine::ensureAlive(const QPointer<SyncEngine> &self)
{
    if (!self)
        throw TaskCancelled();
}

DraftDocument SyncEngine::currentDraft(const QUuid &draftID) const
{
    std::optional<DraftDocument> draft = m_repository.draft(draftID);
    if (!draft)
        throw DraftStoreError(
            QStringLiteral("The draft %1 no longer exists.").arg(draftID.toString(QUuid::WithoutBraces)));
    return std::move(*draft);
}

// Returns nothing once it has published the failed status, so callers just stop and need not
// report the error again.
std::optional<SyncRecord> SyncEngine::usableRecord(const QUuid &draftID)
{
    try {
        return m_records.record(draftID);
    } catch (const SyncRecordError &error) {
        publishStatus(draftID, DraftSyncStatus::failed(error.description()));
    }
    return std::nullopt;
}

void SyncEngine::saveRecord(const SyncRecord &record, const QUuid &draftID)
{
    saveRecordMembers(record, draftID, kPushMembers);
}

// Reads the newest record and replaces the chosen members in it, so a copy held across a wait
// can't undo what was saved to the others meanwhile. An empty member in the source clears the
// stored one: saving a default record with sendMember removes the send intent.
void SyncEngine::saveRecordMembers(const SyncRecord &from, const QUuid &draftID, unsigned members)
{
    SyncRecord newest = m_records.record(draftID);
    if (members & createMember)
        newest.create = from.create;
    if (members & pushMember)
        newest.push = from.push;
    if (members & conflictMember)
        newest.conflict = from.conflict;
    if (members & sendMember)
        newest.send = from.send;
    if (members & keptLocalMember)
        newest.keptLocal = from.keptLocal;
    m_records.save(newest, draftID);
}

// The change is made on a copy and saved first. If saving throws, the caller's record still
// matches what it held before.
void SyncEngine::updateRecord(SyncRecord &record, const QUuid &draftID,
                              const std::function<void(SyncRecord &)> &change)
{
    SyncRecord changed = record;
    change(changed);
    saveRecord(changed, draftID);
    record = std::move(changed);
}

void SyncEngine::storeBase(const QUuid &draftID, const DraftSnapshot &snapshot)
{
    m_repository.modifyDraft(draftID, [&](DraftDocument &draft) { draft.setBaseSnapshot(snapshot); });
}

QCoro::Task<DraftSnapshot> SyncEngine::readSnapshot(QString documentID)
{
    QPointer<SyncEngine> self(this);
    APIClient *api = m_session.api();
    const DocumentDetail detail = co_await api->document(documentID);
    ensureAlive(self);
    co_return co_await snapshotOf(detail);
}

// The detail is taken by value because the coroutine uses it again after waiting for the blocks,
// when a caller's object might be gone.
QCoro::Task<DraftSnapshot> SyncEngine::snapshotOf(DocumentDetail detail)
{
    QPointer<SyncEngine> self(this);
    const PdfBlockList blocks = co_await m_session.api()->pdfBlocks(detail.id);
    ensureAlive(self);
    co_return DraftSnapshot{detail.name, detail.status, detail.signers, blocks.data,
                            QDateTime::currentDateTimeUtc()};
}

// Takes the service's state over, unless the draft holds items the service lacks; then the
// snapshot is kept in the record as a conflict and the draft stays untouched.
void SyncEngine::adopt(const QUuid &draftID, const DraftSnapshot &snapshot, SyncRecord &record)
{
    if (hasLocalOnlyItems(currentDraft(draftID), snapshot)) {
        // Taking the service's state over would delete work that exists nowhere else.
        record.conflict = snapshot;
        saveRecord(record, draftID);
        publishStatus(draftID, DraftSyncStatus::conflict());
        return;
    }
    // Contents and base change in one write, so the next comparison can't see the new contents
    // against the old base.
    m_repository.modifyDraft(draftID, [&](DraftDocument &draft) {
        applyServerState(snapshot, draft, true);
        draft.setBaseSnapshot(snapshot);
    });
    publishStatus(draftID, DraftSyncStatus::synced());
}

// The turn lives in this coroutine's frame and is held until runPush ends. A send already holds
// the draft's turn and calls runPush directly.
QCoro::Task<> SyncEngine::push(QUuid draftID)
{
    const std::optional<DraftQueue::Turn> turn = co_await m_queue.enter(draftID);
    if (turn)
        co_await runPush(draftID);
}

// The caller must hold the draft's turn. An ending without a failure doesn't mean the draft is
// synced: a conflict, being offline or an unusable record also end that way, so callers who need
// to know must read the status.
QCoro::Task<SyncEngine::PushEnding> SyncEngine::runPush(QUuid draftID)
{
    QPointer<SyncEngine> self(this);
    std::optional<DraftDocument> draft;
    try {
        draft = m_repository.draft(draftID);
    } catch (const DraftStoreError &) {
    }
    if (!draft) {
        m_statuses.remove(draftID);
        emit statusChanged(draftID);
        co_return {};
    }
    const std::optional<SyncRecord> stored = usableRecord(draftID);
    if (!stored)
        co_return {};
    SyncRecord record = *stored;
    // A recorded conflict stops the push before any request, and the published status shows it
    // again.
    if (record.conflict) {
        publishStatus(draftID, DraftSyncStatus::conflict());
        co_return {};
    }
    if (!m_isOnline) {
        publishStatus(draftID, derivedStatus(*draft));
        co_return {};
    }
    publishStatus(draftID, DraftSyncStatus::syncing());

    std::exception_ptr failure;
    try {
        APIClient *api = m_session.api();
        // The intent is saved before the request goes out, so a create cut short is taken up by
        // the next push under the same keys.
        if (!draft->serverID && !record.create) {
            SyncRecord::CreateIntent intent;
            intent.key = freshKey();
            intent.externalIDKey = freshKey();
            intent.name = draft->name;
            intent.startedAt = QDateTime::currentDateTimeUtc();
            record.create = intent;
            saveRecord(record, draftID);
        }
        if (record.create) {
            co_await createRemoteDocument(draftID, *record.create, record);
            ensureAlive(self);
        }
        // Read again, since the copy from the start may be out of date after the waits.
        DraftDocument current = currentDraft(draftID);
        if (!current.serverID) {
            publishStatus(draftID, derivedStatus(current));
            co_return {};
        }
        const QString documentID = *current.serverID;
        const DocumentDetail detail = co_await api->document(documentID);
        ensureAlive(self);

        if (detail.status != DocumentStatus::draft) {
            // Sent, by this application or elsewhere: nothing can be written any more.
            takeSentState(draftID, co_await snapshotOf(detail));
            co_return {};
        }
        // Still a draft: a send of unknown outcome (an earlier run's) is read back until it is known.
        if (isUnknownSend(current, m_records.record(draftID)))
            trackUnknownSend(draftID, false);

        const QDateTime now = QDateTime::currentDateTimeUtc();
        // A plan exactly 82,800 seconds (23 hours) old is still resumed; at 82,801 it is dropped,
        // and the step below plans anew from the current state.
        if (record.push && record.push->createdAt.secsTo(now) > kPlanAgeLimitSeconds) {
            record.push.reset();
            saveRecord(record, draftID);
        }
        // A stored plan skips this whole comparison: its remaining writes go out as they were
        // planned, with their keys.
        if (!record.push) {
            const DraftSnapshot service = co_await snapshotOf(detail);
            // Edits may have arrived during the wait, so the comparison uses the draft as it is
            // now.
            current = currentDraft(draftID);
            const std::optional<DraftSnapshot> base = current.baseSnapshot();
            // With neither a base nor a local file there is nothing to tell local edits from
            // service changes by, so the service's state is the starting point.
            if (!base && !current.localFileName) {
                adopt(draftID, service, record);
                co_return {};
            }
            // Without a base the service's state stands in for it. It then equals itself below,
            // and every difference in the draft becomes a write.
            const DraftSnapshot &known = base ? *base : service;
            const LocalDraftState local = makeLocalDraftState(current);
            // The service has moved on from the known state. If the draft has not, its state is
            // adopted; if both have changed, neither side is overwritten and the conflict is
            // recorded.
            if (!DraftDiff::sameContent(known, service)) {
                if (DraftDiff::operations(known, local).isEmpty()) {
                    adopt(draftID, service, record);
                } else {
                    record.conflict = service;
                    saveRecord(record, draftID);
                    publishStatus(draftID, DraftSyncStatus::conflict());
                }
                co_return {};
            }
            storeBase(draftID, service);
            const QList<SyncOperation> operations = DraftDiff::operations(service, local);
            if (operations.isEmpty()) {
                publishStatus(draftID, DraftSyncStatus::synced());
                co_return {};
            }
            // Each write gets its own key, and the whole plan is saved before the first one goes
            // out, so an interrupted push repeats a write under the key it had.
            SyncRecord::Push plan;
            plan.createdAt = QDateTime::currentDateTimeUtc();
            for (const SyncOperation &operation : operations)
                plan.writes.append({operation, freshKey(), false});
            record.push = plan;
            saveRecord(record, draftID);
        }
        co_await performWrites(draftID, documentID, record);
        ensureAlive(self);
        co_await finishPush(draftID, documentID, record);
    } catch (...) {
        // C++ allows no co_await inside a catch block, so the error is kept and handled after it.
        failure = std::current_exception();
    }
    if (failure && self)
        co_await handleSyncError(draftID, record, failure);
    co_return {failure};
}

// Sends the writes in plan order and saves each done mark before the next write. With three writes
// and a stop after the second mark, the next push skips indexes 0 and 1 and sends 2. A stop
// between a write and its mark sends that write again under the same key.
QCoro::Task<> SyncEngine::performWrites(QUuid draftID, QString documentID, SyncRecord &record)
{
    QPointer<SyncEngine> self(this);
    if (!record.push)
        co_return;
    // Indexes are used because updateRecord replaces the record after each write, which would
    // leave iterators into the old list dangling.
    const qsizetype count = record.push->writes.size();
    for (qsizetype i = 0; i < count; ++i) {
        if (record.push->writes[i].done)
            continue;
        co_await perform(record.push->writes[i], draftID, documentID);
        ensureAlive(self);
        updateRecord(record, draftID, [i](SyncRecord &marked) { marked.push->writes[i].done = true; });
    }
}

// Reads the service back and makes the result the new base. It also runs after a failed push, when
// some of the writes may not be done.
QCoro::Task<> SyncEngine::finishPush(QUuid draftID, QString documentID, SyncRecord &record)
{
    QPointer<SyncEngine> self(this);
    const DraftSnapshot after = co_await readSnapshot(documentID);
    ensureAlive(self);
    if (after.status != DocumentStatus::draft) {
        // Sent while the writes went out.
        takeSentState(draftID, after);
        record.push.reset();
        co_return;
    }
    // The results and the new base in one write, before the plan goes: a stop in between leaves a
    // plan whose writes are all done, which the next push finishes again.
    m_repository.modifyDraft(draftID, [&](DraftDocument &draft) {
        if (record.push) {
            for (const SyncRecord::PlannedWrite &write : std::as_const(record.push->writes)) {
                // Writes not done bring no results. Their changes still differ from the new base,
                // so a later push plans them again.
                if (write.done)
                    applyPushResults(write, after, draft);
            }
        }
        draft.setBaseSnapshot(after);
    });
    updateRecord(record, draftID, [](SyncRecord &finished) { finished.push.reset(); });
    // Derived rather than simply synced, because the draft may have been edited while the writes
    // went out.
    publishStatus(draftID, derivedStatus(currentDraft(draftID)));
}

// Sorts errors three ways: a cancelled task restores the derived status, an error worth repeating
// keeps intent and plan for the next push, and any other error gives both up.
QCoro::Task<> SyncEngine::handleSyncError(QUuid draftID, SyncRecord &record, std::exception_ptr error)
{
    QPointer<SyncEngine> self(this);
    std::optional<APIError> apiError;
    try {
        std::rethrow_exception(error);
    } catch (const TaskCancelled &) {
        std::optional<DraftDocument> draft;
        try {
            draft = m_repository.draft(draftID);
        } catch (const DraftStoreError &) {
        }
        if (draft)
            publishStatus(draftID, derivedStatus(*draft));
        else
            publishStatus(draftID, DraftSyncStatus::localOnly());
        co_return;
    } catch (const APIError &caught) {
        apiError = caught;
    } catch (...) {
    }
    // An answer that could not be read came with a 2xx: the request may have happened, so its
    // keys stay for the next push, which sends it again instead of planning it anew.
    if (apiError && (!isPermanentFailure(*apiError) || apiError->kind() == APIError::Kind::Decoding)) {
        // Returning here leaves the record as it is, so the keys stay. Being offline counts as
        // waiting, not as a failure.
        publishStatus(draftID, apiError->kind() == APIError::Kind::Offline
                                   ? DraftSyncStatus::pending()
                                   : DraftSyncStatus::failed(apiError->description()));
        co_return;
    }
    record.create.reset();
    std::optional<QString> serverID;
    try {
        serverID = currentDraft(draftID).serverID;
    } catch (const DraftStoreError &) {
    }
    // Some writes may have gone through before the error. Taking their results and the new base
    // over now keeps the next push from planning them a second time.
    if (record.push && serverID) {
        try {
            co_await finishPush(draftID, *serverID, record);
        } catch (...) {
            // The failure shown is the one handed in.
        }
        // The catch above also swallows the cancellation thrown when the engine is gone, so this
        // must be checked before members are used.
        if (!self)
            co_return;
    }
    // If finishing failed, the plan is still there. Dropping it makes the next push compare afresh
    // instead of repeating the refused write.
    record.push.reset();
    try {
        // A failure to save is passed over so that the status below still tells of the original
        // error.
        saveRecord(record, draftID);
    } catch (...) {
    }
    publishStatus(draftID, DraftSyncStatus::failed(userText(error)));
}
