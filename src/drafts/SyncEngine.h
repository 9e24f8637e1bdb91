// The engine that keeps local drafts in step with the service: one per run, over the account
// session and the draft repository. It tracks whether the network is usable (online from its
// creation until a report of its reachability source says otherwise), keeps the drafts' sync
// records, and publishes a status per draft; a draft without a published status shows the status
// derived from its record and its state.
#pragma once

#include "drafts/DraftModels.h"
#include "drafts/DraftSyncStatus.h"
#include "drafts/LocalDraftState.h"
#include "drafts/SyncRecordStore.h"

#include <QHash>
#include <QObject>
#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QUuid>

#include <exception>
#include <functional>
#include <memory>

class APIError;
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
    // The drafts' sync records, in the "sync" folder of the repository's Drafts folder.
    SyncRecordStore &records() { return m_records; }

    // Whether the network was usable at the last report.
    bool isOnline() const { return m_isOnline; }

    // Whether any report has arrived since the engine was created.
    bool hasSeenNetwork() const { return m_hasSeenNetwork; }

    // One report of the network state; the source delivers one right after the start and one
    // after each change.
    void networkChanged(bool usable);

    // --- Status. Views read it on every repaint and follow statusChanged.

    // The published status of the draft; without one, the draft's derived status; localOnly for a
    // draft that cannot be found or read.
    DraftSyncStatus status(const QUuid &draftID);

    // Publishes the draft's status; tells the observers on every call, also when it is unchanged.
    void publishStatus(const QUuid &draftID, const DraftSyncStatus &status);

    // From the record and the draft alone, first rule that holds: a conflict; creation or planned
    // writes under way (pending); never uploaded (localOnly); unpushed changes (pending); synced.
    // A record file that cannot be used gives, and publishes, failed with its text, since its
    // keys are lost or out of reach until the user tries again.
    DraftSyncStatus derivedStatus(const DraftDocument &draft);

    // Whether the draft holds changes the service lacks: creation or planned writes under way, or
    // a diff against its base snapshot (a document created without a base yet counts as changed
    // while it has a PDF copy). Never for a draft in conflict, never uploaded, or no longer a
    // draft on the service. A record that cannot be used counts as changed.
    bool hasUnpushedChanges(const DraftDocument &draft);

    // Whether the service has answered the request for good, so that repeating it with the same
    // idempotency key cannot help: a refusal other than 408, 409, 429 and 5xx, or an unreadable
    // answer. Lost connections, timeouts and an expired session pass.
    static bool isPermanentFailure(const APIError &error);

    // The engine's messages, in Swedish.
    static QString alreadySentMessage();
    static QString changedOnServiceMessage();
    static QString notSavedMessage();

    // --- The draft as the diff sees it.

    // Name, parties by position with their party bodies, and the fields whose wire form decodes,
    // ordered by field id (store order among equal ids).
    static LocalDraftState makeLocalDraftState(const DraftDocument &draft);

    // Local party id to the party's signer id on the service, for the parties that have one.
    static QHash<QUuid, QString> partyServerIDs(const DraftDocument &draft);

    // Copies the service signer onto the party: its id, name, e-mail, telephone, role, signature
    // type and delivery method (absent ones clear the party's). Position and signing order stay;
    // nothing is trimmed. The caller stores the party (DraftRepository::updateParty).
    static void applySigner(const DocumentSigner &signer, DraftParty &party);

    // --- Push: bringing one draft and its service document into step. One push of a draft at a
    // time; the caller keeps them apart.

    // Creates the document on the service when the draft has none, reads the service's state and
    // then does nothing, takes the service's state over, records a conflict, or records the writes
    // of the local changes (each with its own idempotency key) before the first one and sends them
    // one by one, marking each done on disk. Publishes syncing while it works and one final status.
    // Never throws; every step re-reads the draft before it writes, so edits made meanwhile stay.
    QCoro::Task<> push(QUuid draftID);

    // Writes the service's state into the draft value: overwrite takes the name and status, drops
    // parties and fields the service lacks and rewrites the ones it has; merge only adds what the
    // draft lacks. Both give blockless fields the block of lowest position. serverID, externalID,
    // updatedAt and the base snapshot stay.
    static void applyServerState(const DraftSnapshot &snapshot, DraftDocument &draft, bool overwrite);

    // What a finished write tells about the draft after the service was read again (after): a
    // written party or field still as it was written takes the service's copy; edited ones stay.
    static void applyPushResults(const SyncRecord::PlannedWrite &write, const DraftSnapshot &after,
                                 DraftDocument &draft);

    // Whether the draft holds parties or fields that only this machine has (a party without a
    // signer on the service, a field neither the base nor the service's state lists); an overwrite
    // would delete them.
    static bool hasLocalOnlyItems(const DraftDocument &draft, const DraftSnapshot &service);

    // Of the signers, the one an addSigner of input created: not in the base, not held by another
    // party of the draft; one whose content matches first, else the first of them.
    static std::optional<QString> createdSignerID(const QList<DocumentSigner> &signers, const QUuid &partyID,
                                                  const SignerInput &input, const DraftDocument &draft);

signals:
    // On every publish of the draft's status.
    void statusChanged(const QUuid &draftID);

private:
    QCoro::Task<> createRemoteDocument(QUuid draftID, SyncRecord::CreateIntent intent, SyncRecord &record);
    QCoro::Task<> uploadFile(QUuid draftID, SyncRecord::CreateIntent &intent, SyncRecord &record);
    QCoro::Task<> finishCreation(QUuid draftID, QString documentID, SyncRecord &record);
    QCoro::Task<std::optional<QString>> findDocument(QString externalID);
    QCoro::Task<> performWrites(QUuid draftID, QString documentID, SyncRecord &record);
    QCoro::Task<> perform(SyncRecord::PlannedWrite write, QUuid draftID, QString documentID);
    QCoro::Task<> finishPush(QUuid draftID, QString documentID, SyncRecord &record);
    QCoro::Task<> handleSyncError(QUuid draftID, SyncRecord &record, std::exception_ptr error);
    // The service's document and blocks as one snapshot, read now.
    QCoro::Task<DraftSnapshot> readSnapshot(QString documentID);
    // Takes the service's state over (overwrite) and stores it as the base; with parties or fields
    // only this machine has, records a conflict instead. Publishes the outcome.
    void adopt(const QUuid &draftID, const DraftSnapshot &snapshot, SyncRecord &record);
    void storeBase(const QUuid &draftID, const DraftSnapshot &snapshot);
    void saveRecord(const SyncRecord &record, const QUuid &draftID);
    // Changes a copy of the record, saves it, and only then takes it over: the run never holds
    // keys that the disk does not.
    void updateRecord(SyncRecord &record, const QUuid &draftID,
                      const std::function<void(SyncRecord &)> &change);
    DraftDocument currentDraft(const QUuid &draftID) const;
    // Throws TaskCancelled when the engine is gone (after a wait).
    static void ensureAlive(const QPointer<SyncEngine> &self);

    void startMonitoring(std::unique_ptr<platform::ReachabilitySource> monitor);
    static bool hasUnpushedChanges(const DraftDocument &draft, const SyncRecord &record);

    AppSession &m_session;
    DraftRepository &m_repository;
    bool m_isOnline = true;
    SyncRecordStore m_records;
    QPointer<platform::ReachabilitySource> m_monitor;
    bool m_hasSeenNetwork = false;
    QHash<QUuid, DraftSyncStatus> m_statuses;
};
