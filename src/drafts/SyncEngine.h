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
#include <QPointer>
#include <QUuid>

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

signals:
    // On every publish of the draft's status.
    void statusChanged(const QUuid &draftID);

private:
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
