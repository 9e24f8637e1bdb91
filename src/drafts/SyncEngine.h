// The engine that keeps local drafts in step with the service: one per run, over the account
// session and the draft repository. It tracks whether the network is usable (online from its
// creation until a report of its reachability source says otherwise), keeps the drafts' sync
// records, and publishes a status per draft; a draft without a published status shows the status
// derived from its record and its state.
#pragma once

#include "drafts/DraftModels.h"
#include "drafts/DraftQueue.h"
#include "drafts/DraftSyncStatus.h"
#include "drafts/LocalDraftState.h"
#include "drafts/SyncRecordStore.h"
#include "service/Clock.h"

#include <QHash>
#include <QObject>
#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QUuid>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>

class APIError;
class AppSession;
class DraftRepository;
class QTimer;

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

    // Whether any report has arrived since the engine was created. When the session finishes
    // restoring its sign-in while online, the catch-up runs too.
    bool hasSeenNetwork() const { return m_hasSeenNetwork; }

    // The clock the read-backs of sends whose outcome is unknown wait on; the system's unless set.
    void setClock(Clock &clock);

    // Whether the service can be read now: online, with a sign-in (a refresh token) held.
    bool canReadService() const;

    // One report of the network state; the source delivers one right after the start and one
    // after each change. The first usable report, and a usable one after an unusable one, start
    // the catch-up (syncAllPending). Nothing running is cancelled when the network goes.
    void networkChanged(bool usable);

    // --- Scheduling.

    // How long an edit waits for further edits before its push; 2 seconds.
    std::chrono::milliseconds debounce() const { return m_debounce; }
    void setDebounce(std::chrono::milliseconds debounce) { m_debounce = debounce; }

    // Called after every local edit of a draft. A draft never uploaded stays localOnly and one in
    // conflict stays conflict, without a push; any other becomes pending and, while online, is
    // pushed once the edits have paused for the debounce (each edit starts the wait again).
    // Offline, the push waits for the catch-up. A draft that cannot be read is left alone.
    void scheduleSync(const QUuid &draftID);

    // Whether a debounce of the draft is waiting to push it.
    bool isSyncScheduled(const QUuid &draftID) const { return m_scheduled.contains(draftID); }

    // Drops the draft's waiting debounce and pushes it now, after the runs of the draft queued
    // before it; returns when its own push has ended. The outcome is the published status.
    QCoro::Task<> syncNow(QUuid draftID);

    // While a refresh token is held: every draft with unpushed changes or a recorded send (which
    // the service may have taken without its answer arriving), the one edited last first, one
    // after another. A store that cannot be read ends it quietly.
    QCoro::Task<> syncAllPending();

    // Removes a draft that never reached the service and that nothing works on (its making
    // failed, or a failed try left it): the draft with its parties, fields and PDF copy
    // (DraftRepository::deleteDraft), then its sync record. Throws the store's errors, and then
    // nothing was removed, and the record's, which nothing reads once its draft is gone.
    void removeDraft(const QUuid &draftID);

    // --- Sending for signing.

    // What a send that returned did; either way the draft was read back as sent.
    enum class SendOutcome {
        // The service took this send, or an earlier one with the same message.
        sent,
        // An earlier send had gone through with another message (or none), so this one's message
        // reached nobody.
        alreadySent,
    };

    // Sends the draft to its signers, with the message when one is given. Brings the service up
    // to date first (creating the document when needed; a write whose answer was lost is finished
    // under its key before the send decides) and refuses a draft that is not then in step
    // (SyncError notSynced with the reason). The send carries a key recorded on disk before it
    // goes out, and a document the service (or the draft) no longer holds as a draft is never
    // sent again. Whenever the request's outcome is unknown (no answer, a lost connection, a 5xx,
    // or a success whose body cannot be read) the service is read before anything is reported:
    // a document it shows sent counts as accepted; otherwise the request's error is thrown, the
    // key stays for the next send and the send is read back later (isSendOutcomeUnknown).
    // Returning means the draft was read back as sent. One send of a draft at a time; pushes of
    // the draft wait for it. Throws the store's, the record's and the service's errors.
    QCoro::Task<SendOutcome> send(QUuid draftID, std::optional<QString> message);

    // After a send: reads the document and its blocks; a document no longer a draft is taken as
    // sent (takeSentState). One still a draft stores its status and the new base snapshot (name,
    // parties and fields stay), drops the send intent and publishes synced. Throws the reads' and
    // the store's errors; the intent then stays.
    QCoro::Task<> refresh(DraftDocument draft, QString documentID);

    // Whether a send of the draft has been asked for and not ended; sendingChanged follows it.
    bool isSending(const QUuid &draftID) const { return m_sending.value(draftID) > 0; }

    // Whether the draft's last send may have reached the service without the engine learning it:
    // its request went out (or the application stopped around it) and neither an answer nor a
    // read of the service has told. Such a send keeps its intent and is read back on its own:
    // 30 s after it became unknown, then 1, 2 and 5 minutes after the read before, then every 5
    // minutes, while the service can be read (reading goes on at once when it can be again), until
    // a read finds the document sent or a send, a refusal or a sync settles its intent.
    bool isSendOutcomeUnknown(const QUuid &draftID) const { return m_readBacks.contains(draftID); }
    // Whether a read-back of the draft is waiting for its turn or for the service now.
    bool isReadingBack(const QUuid &draftID) const
    {
        const std::shared_ptr<ReadBack> tracked = m_readBacks.value(draftID);
        return tracked && tracked->running;
    }

    // --- Conflicts.

    // The user's choice for a draft whose service document changed beside local edits; reads
    // the service afresh. keepLocal rebases the local draft onto the service's state and, while
    // the document is still a draft there, pushes it; otherwise the service's state replaces the
    // local one. Either way the conflict and any planned push are dropped and the service's state
    // becomes the base. Never throws: every outcome is the published status. A draft that cannot
    // be read or was never uploaded is left alone. Waits for the draft's running push or send.
    QCoro::Task<> resolveConflict(QUuid draftID, bool keepLocal);

    // Three-way merge of the local draft (a value) with the service's state against the base:
    // local changes of the name, a party or a field stay; what the user did not change takes the
    // service's version (a party's position and signing order stay), including the service's
    // additions and deletions; local deletions stay deleted. Never touches the status, service
    // id, external id or base snapshot; the edit time only when a party goes. Does not store.
    static void rebaseLocalDraft(DraftDocument &draft, const DraftSnapshot &base,
                                 const DraftSnapshot &service);

    // --- Status. Views read it on every repaint and follow statusChanged.

    // The published status of the draft; without one, the draft's derived status; localOnly for a
    // draft that cannot be found or read.
    DraftSyncStatus status(const QUuid &draftID);

    // Publishes the draft's status; tells the observers on every call, also when it is unchanged.
    void publishStatus(const QUuid &draftID, const DraftSyncStatus &status);

    // From the record and the draft alone, first rule that holds: a conflict; a send of unknown
    // outcome while the service cannot be read (failed, saying so); creation or planned writes
    // under way (pending); never uploaded (localOnly); sent with local changes kept that the
    // service never got (failed with alreadySentMessage); unpushed changes (pending); synced.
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

    // The user text of an error: the engine's own errors have theirs, the rest the session's.
    static QString userText(const std::exception_ptr &error);

    // The engine's messages, in Swedish.
    static QString alreadySentMessage();
    static QString changedOnServiceMessage();
    static QString notSavedMessage();
    // What the sync status says of a draft whose last send outcome is unknown and that cannot be
    // read now: signed out, the user is asked to sign in; offline, the fact alone.
    static QString sendOutcomeUnknownMessage(bool signedOut);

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

    // --- Push: bringing one draft and its service document into step. It takes its turn in the
    // draft's queue, so it never overlaps another push, a send or a resolution of the draft.

    // Creates the document on the service when the draft has none, reads the service's state and
    // then does nothing, takes the service's state over, records a conflict, or records the writes
    // of the local changes (each with its own idempotency key) before the first one and sends them
    // one by one, marking each done on disk. A document the service no longer holds as a draft is
    // taken as sent (takeSentState). Publishes syncing while it works and one final status.
    // Never throws; every step re-reads the draft before it writes, so edits made meanwhile stay.
    QCoro::Task<> push(QUuid draftID);

    // How a draft that the service holds as sent takes that in: decided by whether it holds local
    // changes, or the user's choice in a conflict.
    enum class SentMerge { byLocalChanges, keepLocal, takeService };

    // A read found the document no longer a draft on the service (the snapshot, read now): the
    // draft takes the service's status and the snapshot as its base at once, so it is locked as a
    // sent document; local changes stay, rebased onto the service's state (without any, or with
    // takeService, the service's state replaces the local one). The send intent, planned writes
    // and any conflict are settled, since nothing can be written any more. Publishes and answers
    // failed with alreadySentMessage while local changes remain that the service lacks, else
    // synced. Throws the store's and the record's errors.
    DraftSyncStatus takeSentState(const QUuid &draftID, const DraftSnapshot &service,
                                  SentMerge merge = SentMerge::byLocalChanges);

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
    // When isSending of the draft changes.
    void sendingChanged(const QUuid &draftID);

private:
    // The members of a sync record; each run writes only its own ones.
    enum RecordMember : unsigned {
        createMember = 1,
        pushMember = 2,
        conflictMember = 4,
        sendMember = 8,
        keptLocalMember = 16
    };
    static constexpr unsigned kPushMembers = createMember | pushMember | conflictMember;

    // Marks a send as running from its creation to its destruction.
    class SendingMark;

    // How a push ended: the failure it handled, none when it ended otherwise.
    struct PushEnding {
        std::exception_ptr failure;
    };
    // The push itself, run while the caller holds the draft's turn.
    QCoro::Task<PushEnding> runPush(QUuid draftID);
    // Whether a push that ended with `failure` left a write whose answer was lost (the service may
    // have applied it), with the write still recorded to be finished under its key.
    bool lostAWritesAnswer(const std::exception_ptr &failure, const QUuid &draftID);
    // The send's steps, run while it holds the draft's turn.
    QCoro::Task<SendOutcome> sendInTurn(QUuid draftID, std::optional<QString> message);
    // A send that finds the document sent already: reads it back and tells whether the message
    // went with the earlier send (recorded: that send's intent, none when it is unknown).
    QCoro::Task<SendOutcome> takeEarlierSend(DraftDocument draft, QString documentID,
                                             std::optional<SyncRecord::SendIntent> recorded,
                                             std::optional<QString> message);
    // Whether a failed send request may have reached the service: no answer, a 5xx, or a success
    // that could not be read.
    static bool mayHaveBeenApplied(const APIError &error);
    void cancelScheduled(const QUuid &draftID);
    void dropSendIntent(const QUuid &draftID, const SyncRecord::SendIntent &intent);
    // The service answered the send without taking it: the intent stays, known not sent.
    void markSendRefused(const QUuid &draftID, const SyncRecord::SendIntent &intent);
    // Whether the service holds the document as no longer a draft; false when it cannot be read.
    QCoro::Task<bool> sentMeanwhile(QString documentID);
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
    // The snapshot of a document whose detail was just read: its blocks read now, beside it.
    QCoro::Task<DraftSnapshot> snapshotOf(DocumentDetail detail);
    // Takes the service's state over (overwrite) and stores it as the base; with parties or fields
    // only this machine has, records a conflict instead. Publishes the outcome.
    void adopt(const QUuid &draftID, const DraftSnapshot &snapshot, SyncRecord &record);
    void storeBase(const QUuid &draftID, const DraftSnapshot &snapshot);
    // The draft's record; none when its file cannot be used, after publishing failed with why.
    std::optional<SyncRecord> usableRecord(const QUuid &draftID);
    // Writes the push's members of the record (creation, plan, conflict) onto the newest record.
    void saveRecord(const SyncRecord &record, const QUuid &draftID);
    // Writes the given members of `from` onto the draft's newest record and saves it; the other
    // members stay as they are, so no run erases what another recorded.
    void saveRecordMembers(const SyncRecord &from, const QUuid &draftID, unsigned members);
    // Changes a copy of the record, saves it, and only then takes it over: the run never holds
    // keys that the disk does not.
    void updateRecord(SyncRecord &record, const QUuid &draftID,
                      const std::function<void(SyncRecord &)> &change);
    DraftDocument currentDraft(const QUuid &draftID) const;
    // Throws TaskCancelled when the engine is gone (after a wait).
    static void ensureAlive(const QPointer<SyncEngine> &self);

    void startMonitoring(std::unique_ptr<platform::ReachabilitySource> monitor);
    static bool hasUnpushedChanges(const DraftDocument &draft, const SyncRecord &record);
    // Whether the draft's record holds a send intent; false for a record that cannot be used.
    bool hasRecordedSend(const QUuid &draftID);

    // Whether a sign-in is held (a refresh token), signed in or still being restored.
    bool holdsSignIn() const;
    // What a send of unknown outcome shows while the service cannot be read.
    DraftSyncStatus sendOutcomeUnknownStatus() const;

    // --- Read-backs of sends whose outcome is unknown.
    struct ReadBack {
        int step = 0;           // reads made so far
        quint64 generation = 0; // raised when a new unknown outcome starts the reads over
        std::unique_ptr<Clock::Alarm> alarm;
        bool running = false;
    };
    // Whether the draft's intent is of a send whose outcome is unknown: recorded, not refused, the
    // draft still a draft on the service.
    static bool isUnknownSend(const DraftDocument &draft, const SyncRecord &record);
    // Starts (or, with restart, starts again from the first wait) the read-backs of the draft.
    void trackUnknownSend(const QUuid &draftID, bool restart);
    void forgetUnknownSend(const QUuid &draftID);
    // Sets the alarm of the draft's next read-back, while the service can be read.
    void armReadBack(const QUuid &draftID);
    QCoro::Task<> readBack(QUuid draftID);
    // The drafts whose recorded send is of unknown outcome, found when the engine starts.
    void findUnknownSends();
    // Reading became possible or impossible (network, sign-in): statuses are told again, and
    // read-backs pause or go on at once.
    void readabilityChanged();

    AppSession &m_session;
    DraftRepository &m_repository;
    bool m_isOnline = true;
    SyncRecordStore m_records;
    QPointer<platform::ReachabilitySource> m_monitor;
    bool m_hasSeenNetwork = false;
    bool m_sessionLoading = false; // the session was still reading its sign-in at the last look
    QHash<QUuid, DraftSyncStatus> m_statuses;
    std::chrono::milliseconds m_debounce{2000};
    QHash<QUuid, QTimer *> m_scheduled;
    DraftQueue m_queue;
    QHash<QUuid, int> m_sending;
    Clock *m_clock = &Clock::system();
    QHash<QUuid, std::shared_ptr<ReadBack>> m_readBacks;
    bool m_couldRead = false; // canReadService at the last look
};
