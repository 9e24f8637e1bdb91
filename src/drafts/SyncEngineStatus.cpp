// The engine's statuses: published, derived, and the classification of failed requests.
#include "drafts/DraftDiff.h"
#include "drafts/DraftRepository.h"
#include "drafts/SyncEngine.h"
#include "service/APIError.h"

#include <QCoreApplication>

namespace {

const QString kDraftStatus = QStringLiteral("DRAFT");

} // namespace

// The answer comes from the last published status, else from the stored draft through
// derivedStatus, else it is local only when the store fails or has no such draft. A draft listed
// in m_readBacks while the service cannot be read bypasses all that and reports the unknown send,
// except that a published conflict still wins.
DraftSyncStatus SyncEngine::status(const QUuid &draftID)
{
    const auto published = m_statuses.constFind(draftID);
    // Whatever was last published, a send whose outcome is unknown is not known to be saved.
    if (m_readBacks.contains(draftID) && !canReadService() &&
        (published == m_statuses.constEnd() || published->kind() != DraftSyncStatus::Kind::conflict))
        return sendOutcomeUnknownStatus();
    if (published != m_statuses.constEnd())
        return *published;
    std::optional<DraftDocument> draft;
    try {
        draft = m_repository.draft(draftID);
    } catch (const DraftStoreError &) {
        return DraftSyncStatus::localOnly();
    }
    if (!draft)
        return DraftSyncStatus::localOnly();
    // Not kept in m_statuses, apart from the failure derivedStatus publishes itself, so the next
    // call derives it afresh from the draft and its record.
    return derivedStatus(*draft);
}

// The status is stored before the signal goes out, so a slot that calls status() in response
// already reads the new value.
void SyncEngine::publishStatus(const QUuid &draftID, const DraftSyncStatus &status)
{
    m_statuses.insert(draftID, status);
    emit statusChanged(draftID);
}

// The first match wins, so the order of the tests is the rule: a record holding both a conflict
// and a push reports the conflict, not pending.
DraftSyncStatus SyncEngine::derivedStatus(const DraftDocument &draft)
{
    SyncRecord record;
    try {
        record = m_records.record(draft.id);
    } catch (const SyncRecordError &error) {
        // Published, so it stays in view after a damaged file was moved aside.
        const DraftSyncStatus failed = DraftSyncStatus::failed(error.description());
        publishStatus(draft.id, failed);
        return failed;
    }
    if (record.conflict)
        return DraftSyncStatus::conflict();
    if (isUnknownSend(draft, record) && !canReadService())
        return sendOutcomeUnknownStatus();
    // Tested before serverID, so that a draft being created, with no server ID yet, shows as
    // pending and not as local only.
    if (record.create || record.push)
        return DraftSyncStatus::pending();
    if (!draft.serverID)
        return DraftSyncStatus::localOnly();
    // hasUnpushedChanges gives false once the status is no longer DRAFT, so without this test the
    // edits takeSentState left behind would show as synced.
    if (record.keptLocal && draft.status != kDraftStatus)
        return DraftSyncStatus::failed(alreadySentMessage());
    if (hasUnpushedChanges(draft, record))
        return DraftSyncStatus::pending();
    return DraftSyncStatus::synced();
}

bool SyncEngine::hasUnpushedChanges(const DraftDocument &draft)
{
    try {
        return hasUnpushedChanges(draft, m_records.record(draft.id));
    } catch (const SyncRecordError &) {
        // With the record unreadable, nothing shows that the changes reached the service, so they
        // count as unpushed.
        return true;
    }
}

bool SyncEngine::hasUnpushedChanges(const DraftDocument &draft, const SyncRecord &record)
{
    if (record.create || record.push)
        return true;
    // These drafts give false even if their content differs from the base; a push already recorded
    // has returned true above, whatever the conflict or status.
    if (record.conflict || !draft.serverID || draft.status != kDraftStatus)
        return false;
    const std::optional<DraftSnapshot> base = draft.baseSnapshot();
    // Without a base there is nothing to compare with, so the presence of a local file name
    // decides alone.
    if (!base)
        return draft.localFileName.has_value();
    return !DraftDiff::operations(*base, makeLocalDraftState(draft)).isEmpty();
}

// True for an HTTP status below 500 other than 408, 409 and 429, and for an unreadable answer: 404
// gives true, 429 and 503 give false. Transport, session and offline errors give false as well.
bool SyncEngine::isPermanentFailure(const APIError &error)
{
    switch (error.kind()) {
    case APIError::Kind::Http:
        return error.status() < 500 && error.status() != 408 && error.status() != 409 &&
               error.status() != 429;
    case APIError::Kind::Decoding:
        return true;
    case APIError::Kind::Transport:
    case APIError::Kind::SessionExpired:
    case APIError::Kind::Offline:
        break;
    }
    return false;
}

QString SyncEngine::alreadySentMessage()
{
    // Looked up once, on the first call; a translator installed after that does not change the
    // text.
    static const QString message = QCoreApplication::translate(
        "SyncEngine",
        "Dokumentet har redan skickats för signering. Dina ändringar har inte sparats i mirvo men "
        "finns kvar på den här datorn.");
    return message;
}

QString SyncEngine::changedOnServiceMessage()
{
    static const QString message = QCoreApplication::translate(
        "SyncEngine",
        "Utkastet har ändrats i mirvo sedan du hämtade det. Välj vilken version du vill behålla "
        "innan du skickar.");
    return message;
}

QString SyncEngine::sendOutcomeUnknownMessage(bool signedOut)
{
    if (signedOut)
        return QCoreApplication::translate("SyncEngine",
                                           "Okänt om dokumentet skickades. Logga in för att se.");
    return QCoreApplication::translate("SyncEngine", "Okänt om dokumentet skickades.");
}

QString SyncEngine::notSavedMessage()
{
    static const QString message = QCoreApplication::translate(
        "SyncEngine", "Utkastet kunde inte sparas i mirvo. Kontrollera anslutningen och försök igen.");
    return message;
}
