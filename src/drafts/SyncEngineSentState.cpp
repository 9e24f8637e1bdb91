// A draft whose document the service holds as sent: it takes that state at once, keeping the
// local changes the service never got.
#include "drafts/DraftDiff.h"
#include "drafts/DraftRepository.h"
#include "drafts/SyncEngine.h"

DraftSyncStatus SyncEngine::takeSentState(const QUuid &draftID, const DraftSnapshot &service, SentMerge merge)
{
    const SyncRecord recorded = m_records.record(draftID);
    bool unsaved = false;
    // The state, the status and the new base in one write: the draft is never seen sent with an
    // old base, nor a draft with the sent base.
    m_repository.modifyDraft(draftID, [&](DraftDocument &draft) {
        const std::optional<DraftSnapshot> base = draft.baseSnapshot();
        // Changes made here that the service never got, told against what was last read from it,
        // so that whatever the service itself changed on sending counts for nothing.
        const bool localChanges =
            recorded.push || hasLocalOnlyItems(draft, service) ||
            (base && !DraftDiff::operations(*base, makeLocalDraftState(draft)).isEmpty());
        const bool keepLocal =
            merge == SentMerge::keepLocal || (merge == SentMerge::byLocalChanges && localChanges);
        if (keepLocal)
            rebaseLocalDraft(draft, base.value_or(service), service);
        else
            applyServerState(service, draft, true);
        draft.status = service.status.rawValue();
        draft.setBaseSnapshot(service);
        unsaved = keepLocal && localChanges;
    });
    // Nothing can be written or sent any more: the intent is settled, the plan and a conflict go;
    // what stays here unsaved is remembered, so the draft says so after a restart too.
    SyncRecord settled;
    settled.keptLocal = unsaved;
    saveRecordMembers(settled, draftID, sendMember | pushMember | conflictMember | keptLocalMember);
    forgetUnknownSend(draftID);
    const DraftSyncStatus status =
        unsaved ? DraftSyncStatus::failed(alreadySentMessage()) : DraftSyncStatus::synced();
    publishStatus(draftID, status);
    return status;
}
