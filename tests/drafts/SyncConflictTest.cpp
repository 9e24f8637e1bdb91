// Resolving a conflict against the service: keep the local draft, rebased and pushed, or take the
// service's version; every outcome is the published status.
#include "SyncFixture.h"

#include "drafts/DraftRepository.h"

#include <QSignalSpy>

using testsupport::FakeDocumentService;
using Fault = FakeDocumentService::Fault;
using FaultKind = FakeDocumentService::FaultKind;

namespace {

// Adds to the shared fixture the steps for reaching a conflict and choosing a side. The expected
// values below depend on what conflictedDraft() changes on each side.
class SyncConflictTest : public SyncFixture {
protected:
    // A synced draft renamed here and on the service, pushed into conflict.
    QUuid conflictedDraft()
    {
        const QUuid id = syncedDraft({QStringLiteral("Anna"), QStringLiteral("Bo")});
        // The two sides change different things: the draft gets a new name here, while the service
        // gains the signer Cecilia and keeps the name "Avtal". A test can therefore read from the
        // name which side won.
        repository->modifyDraft(id, [](DraftDocument &draft) { draft.name = QStringLiteral("Lokalt namn"); });
        const DocumentSigner added = service.newSigner(cecilia());
        service.edit(documentID(id),
                     [&](testsupport::FakeDocument &document) { document.signers.append(added); });
        // The push has to follow both edits, since it must find both sides changed. The conflict
        // is thus recorded by the engine itself, not written by hand.
        push(id);
        EXPECT_EQ(status(id), DraftSyncStatus::conflict());
        EXPECT_TRUE(recordOnDisk(id).conflict.has_value());
        // Drops the requests of the setup, so that a test counts only those of the resolution.
        harness.service.clearRequests();
        return id;
    }

    static SignerInput cecilia()
    {
        SignerInput input;
        input.name = QStringLiteral("Cecilia");
        input.email = QStringLiteral("cecilia@example.com");
        input.role = SignerRole::signer;
        return input;
    }

    void resolve(const QUuid &id, bool keepLocal)
    {
        // Waits for the resolution to end, so the caller can check status, record and draft
        // straight after.
        testsupport::await(engine->resolveConflict(id, keepLocal));
    }

    // Changes the service alone; the draft learns of it only when the engine next reads the
    // document.
    void markSentOnTheService(const QUuid &id)
    {
        service.edit(documentID(id),
                     [](testsupport::FakeDocument &document) { document.status = DocumentStatus::pending; });
    }

    QStringList partyNames(const QUuid &id) const
    {
        QStringList names;
        for (const DraftParty &party : draft(id).sortedParties())
            names.append(party.name);
        return names;
    }
};

} // namespace

TEST_F(SyncConflictTest, KeepMineRebasesAndPushesTheLocalChanges)
{
    const QUuid id = conflictedDraft();
    // Created after the setup, so the first entry is the first status the resolution publishes,
    // not one from the push into conflict.
    QSignalSpy published(engine.get(), &SyncEngine::statusChanged);
    resolve(id, true);

    EXPECT_EQ(status(id), DraftSyncStatus::synced());
    EXPECT_EQ(published.at(0).at(0).value<QUuid>(), id);
    EXPECT_TRUE(recordOnDisk(id).isEmpty());
    // The local name went out; the service's new signer came in.
    EXPECT_EQ(onlyDocument().name, QStringLiteral("Lokalt namn"));
    // Anna and Bo plus the service's Cecilia: the rebased push must neither remove a signer the
    // draft had not yet seen nor create one twice.
    EXPECT_EQ(onlyDocument().signers.size(), 3);
    EXPECT_EQ(partyNames(id),
              (QStringList{QStringLiteral("Anna"), QStringLiteral("Bo"), QStringLiteral("Cecilia")}));
    EXPECT_EQ(draft(id).name, QStringLiteral("Lokalt namn"));
}

TEST_F(SyncConflictTest, UseTheWebsTakesTheServicesVersion)
{
    const QUuid id = conflictedDraft();
    resolve(id, false);

    EXPECT_EQ(status(id), DraftSyncStatus::synced());
    EXPECT_TRUE(recordOnDisk(id).isEmpty());
    EXPECT_EQ(draft(id).name, QStringLiteral("Avtal"));
    EXPECT_EQ(partyNames(id),
              (QStringList{QStringLiteral("Anna"), QStringLiteral("Bo"), QStringLiteral("Cecilia")}));
    ASSERT_TRUE(draft(id).baseSnapshot().has_value());
    // The base must take in Cecilia along with the party list, or the draft and its base would
    // disagree about the service's state.
    EXPECT_EQ(draft(id).baseSnapshot()->signers.size(), 3);
    // Only the two reads.
    EXPECT_EQ(harness.service.requests().size(), 2);
}

// Sent while in conflict, with a send of unknown outcome recorded: the read settles the send, and
// the draft is locked as sent whichever version the user keeps.
TEST_F(SyncConflictTest, OnADocumentAlreadySentKeepMineWritesNothingAndSaysSo)
{
    const QUuid id = conflictedDraft();
    // The stored record is loaded and extended, so the conflict stays in it beside the send.
    SyncRecord withSend = recordOnDisk(id);
    withSend.send = SyncRecord::SendIntent{QStringLiteral("k"), std::nullopt};
    engine->records().save(withSend, id);
    markSentOnTheService(id);
    QSignalSpy changed(repository.get(), &DraftRepository::draftChanged);
    resolve(id, true);

    // Not synced, because the local name is kept but can no longer go out.
    EXPECT_EQ(status(id), DraftSyncStatus::failed(SyncEngine::alreadySentMessage()));
    EXPECT_EQ(harness.service.requests().size(), 2);
    EXPECT_EQ(service.appliedWrites().filter(QStringLiteral("PATCH")).size(), 0);
    // An otherwise empty record with only this mark set: comparing whole records shows that both
    // the conflict and the send are gone.
    SyncRecord kept;
    kept.keptLocal = true;
    EXPECT_EQ(recordOnDisk(id), kept);
    EXPECT_EQ(draft(id).name, QStringLiteral("Lokalt namn"));
    EXPECT_EQ(draft(id).status, QStringLiteral("PENDING"));
    EXPECT_EQ(draft(id).baseSnapshot()->status, DocumentStatus::pending);
    // The merge, the status and the new base went into the store at once.
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(SyncConflictTest, OnADocumentAlreadySentUseTheWebsIsSynced)
{
    const QUuid id = conflictedDraft();
    markSentOnTheService(id);
    resolve(id, false);
    // The same sent document as above, but no local change is held back, so the result is synced
    // and no record remains.
    EXPECT_EQ(status(id), DraftSyncStatus::synced());
    EXPECT_EQ(draft(id).status, QStringLiteral("PENDING"));
    EXPECT_EQ(draft(id).name, QStringLiteral("Avtal"));
    EXPECT_TRUE(recordOnDisk(id).isEmpty());
}

TEST_F(SyncConflictTest, TheRebaseStoresOnceAlsoWhenAPartyGoes)
{
    const QUuid id = conflictedDraft();
    // The service deletes Bo, whom nobody changed here.
    service.edit(documentID(id), [](testsupport::FakeDocument &document) { document.signers.removeAt(1); });
    // A sent document gets no writes, so the single change counted below is the rebase's own.
    markSentOnTheService(id);
    QSignalSpy changed(repository.get(), &DraftRepository::draftChanged);
    resolve(id, true);
    EXPECT_EQ(changed.count(), 1);
    // The signers were Anna, Bo and Cecilia, so removing index 1 took Bo, and the rebase drops him
    // here too.
    EXPECT_EQ(partyNames(id), (QStringList{QStringLiteral("Anna"), QStringLiteral("Cecilia")}));
}

TEST_F(SyncConflictTest, AFailedReadLeavesTheConflictForAnotherChoice)
{
    const QUuid id = conflictedDraft();
    const DraftDocument before = draft(id);
    // Only the read of the blocks fails. Whatever else was read by then must not reach the draft,
    // hence the comparison of the whole draft below.
    service.arm(Fault{FaultKind::refuse, 500}, QStringLiteral("GET"),
                QStringLiteral("documents/[^/]+/pdf-blocks"));
    resolve(id, true);
    EXPECT_EQ(status(id).kind(), DraftSyncStatus::Kind::failed);
    EXPECT_FALSE(status(id).text().isEmpty());
    EXPECT_TRUE(recordOnDisk(id).conflict.has_value());
    EXPECT_EQ(draft(id), before);

    // Nothing is disarmed first: the fault was spent on the one request it answered, so the same
    // choice now goes through.
    resolve(id, true);
    EXPECT_EQ(status(id), DraftSyncStatus::synced());
}

TEST_F(SyncConflictTest, ADraftNeverUploadedOrGoneIsLeftAlone)
{
    const QUuid local = newDraft({QStringLiteral("Anna")});
    QSignalSpy published(engine.get(), &SyncEngine::statusChanged);
    resolve(local, true);
    // An id that no stored draft has. Together the two calls cover both choices, and neither may
    // publish a status or make a request.
    resolve(QUuid::createUuid(), false);
    EXPECT_EQ(published.count(), 0);
    EXPECT_TRUE(harness.service.requests().isEmpty());
}

TEST_F(SyncConflictTest, AResolutionWhileAPushIsHeldDoesNotBringTheConflictBack)
{
    // Both sides change; a push that will find the conflict is held before it reads the blocks.
    const QUuid id = syncedDraft({QStringLiteral("Anna")});
    repository->modifyDraft(id, [](DraftDocument &draft) { draft.name = QStringLiteral("Lokalt namn"); });
    const DocumentSigner added = service.newSigner(cecilia());
    service.edit(documentID(id),
                 [&](testsupport::FakeDocument &document) { document.signers.append(added); });
    service.arm(Fault{FaultKind::holdBefore}, QStringLiteral("GET"),
                QStringLiteral("documents/[^/]+/pdf-blocks"));
    testsupport::StartedTask<void> pushing(engine->syncNow(id));
    // The push must be under way before the choice starts, otherwise the two would not overlap.
    ASSERT_TRUE(service.waitUntilHeld());

    // The user keeps the local version meanwhile; the choice waits for the push.
    testsupport::StartedTask<void> choosing(engine->resolveConflict(id, true));
    // Gives the choice a chance to run; without this, its not being done would prove little.
    QCoreApplication::processEvents();
    EXPECT_FALSE(choosing.done());
    service.releaseAll();
    // The push finishes first, as the choice waits for it.
    ASSERT_TRUE(pushing.finish());
    ASSERT_TRUE(choosing.finish());

    EXPECT_EQ(status(id), DraftSyncStatus::synced());
    // The held push meets the conflict after the user has chosen, so the choice must clear
    // whatever that push recorded.
    EXPECT_FALSE(recordOnDisk(id).conflict.has_value());
    EXPECT_FALSE(recordOnDisk(id).push.has_value());
    EXPECT_EQ(onlyDocument().name, QStringLiteral("Lokalt namn"));
    EXPECT_EQ(partyNames(id), (QStringList{QStringLiteral("Anna"), QStringLiteral("Cecilia")}));
}
