// Pushing an uploaded draft: planned writes recorded before they go out, adopting the service's
// state, conflicts, and edits made while a push waits.
#include "SyncFixture.h"

#include "drafts/DraftRepository.h"
#include "drafts/SyncError.h"
#include "service/APIError.h"

using testsupport::FakeDocumentService;
using Fault = FakeDocumentService::Fault;
using FaultKind = FakeDocumentService::FaultKind;

namespace {

class SyncPushTest : public SyncFixture {
protected:
    int writesSent() const
    {
        int writes = 0;
        for (const testsupport::RecordedRequest &request : harness.service.requests())
            writes += request.method != QStringLiteral("GET") ? 1 : 0;
        return writes;
    }
};

} // namespace

TEST_F(SyncPushTest, LocalEditsArePlannedRecordedAndWrittenOncePerBlock)
{
    const QUuid id = syncedDraft();
    const DraftParty bo = addParty(id, QStringLiteral("Bo"));
    repository->upsertFields(fieldFor(QStringLiteral("f1")), std::nullopt, bo.id, id);
    repository->upsertFields(fieldFor(QStringLiteral("f2")), std::nullopt, bo.id, id);
    repository->modifyDraft(id, [](DraftDocument &draft) { draft.name = QStringLiteral("Nytt namn"); });

    service.arm(Fault{FaultKind::holdBefore}, QStringLiteral("PATCH"), QStringLiteral(".*/placed-fields"));
    testsupport::StartedTask<void> running(engine->push(id));
    ASSERT_TRUE(service.waitUntilHeld());
    // The plan is on disk, with the writes before it marked done.
    const std::optional<SyncRecord::Push> plan = recordOnDisk(id).push;
    ASSERT_TRUE(plan.has_value());
    ASSERT_EQ(plan->writes.size(), 3);
    EXPECT_TRUE(std::holds_alternative<SyncOperation::Rename>(plan->writes[0].operation.value));
    EXPECT_TRUE(plan->writes[0].done);
    EXPECT_TRUE(std::holds_alternative<SyncOperation::AddSigner>(plan->writes[1].operation.value));
    EXPECT_TRUE(plan->writes[1].done);
    EXPECT_FALSE(plan->writes[2].done);
    EXPECT_TRUE(partyNamed(id, QStringLiteral("Bo"))->serverID.has_value());
    service.releaseAll();
    ASSERT_TRUE(running.finish());

    EXPECT_EQ(status(id), DraftSyncStatus::synced());
    EXPECT_FALSE(recordOnDisk(id).push.has_value());
    const testsupport::FakeDocument document = onlyDocument();
    EXPECT_EQ(document.name, QStringLiteral("Nytt namn"));
    ASSERT_EQ(document.signers.size(), 2);
    ASSERT_EQ(document.blocks[0].placedFields.size(), 2);
    for (const PlacedField &field : document.blocks[0].placedFields)
        EXPECT_EQ(field.partyId, partyNamed(id, QStringLiteral("Bo"))->serverID);
    EXPECT_EQ(harness.service.count(QStringLiteral("PATCH"),
                                    api(QStringLiteral("documents/%1/pdf-blocks/%2/placed-fields")
                                            .arg(document.id, document.blocks[0].id))),
              1);
    // Each write carried its recorded key.
    const QList<testsupport::RecordedRequest> renames =
        harness.service.requests(QStringLiteral("PATCH"), api(QStringLiteral("documents/") + document.id));
    ASSERT_EQ(renames.size(), 1);
    EXPECT_EQ(renames[0].header("Idempotency-Key"), plan->writes[0].idempotencyKey.toUtf8());
    EXPECT_EQ(renames[0].body, QByteArray("{\"name\":\"Nytt namn\"}"));
}

// A success whose body cannot be read (a proxy's page, say) does not tell whether the service
// took the write: it is sent again with its key, and the service's own answer decides.
TEST_F(SyncPushTest, AnUndecodableAddSignerAnswerIsSentAgainWithItsKeyAndLeavesOneSigner)
{
    const QUuid id = syncedDraft();
    addParty(id, QStringLiteral("Bo"));
    service.arm(Fault{FaultKind::garbageAfter}, QStringLiteral("POST"),
                QStringLiteral("documents/[^/]+/signers"));
    push(id);
    EXPECT_EQ(status(id), DraftSyncStatus::failed(APIError::decoding({}).description()));
    ASSERT_TRUE(recordOnDisk(id).push.has_value());
    EXPECT_FALSE(partyNamed(id, QStringLiteral("Bo"))->serverID.has_value());

    push(id);
    EXPECT_EQ(status(id), DraftSyncStatus::synced());
    EXPECT_EQ(onlyDocument().signers.size(), 2);
    EXPECT_TRUE(partyNamed(id, QStringLiteral("Bo"))->serverID.has_value());
    const QList<testsupport::RecordedRequest> adds = harness.service.requests(
        QStringLiteral("POST"), api(QStringLiteral("documents/%1/signers").arg(documentID(id))));
    ASSERT_EQ(adds.size(), 2);
    EXPECT_EQ(adds[0].header("Idempotency-Key"), adds[1].header("Idempotency-Key"));

    harness.service.clearRequests();
    push(id);
    EXPECT_EQ(status(id), DraftSyncStatus::synced());
    EXPECT_EQ(onlyDocument().signers.size(), 2);
    EXPECT_EQ(writesSent(), 0);
}

// The same page while the service never saw the write: what the user changed stays theirs and is
// not shown as saved.
TEST_F(SyncPushTest, AWriteAnsweredByAPageInsteadOfTheServiceKeepsTheLocalChange)
{
    const Fault page{
        FaultKind::refuse, 200, "<html><body>Logga in på nätverket</body></html>", {}, "text/html"};
    const QString decodingText = APIError::decoding({}).description();
    {
        SCOPED_TRACE("a changed party");
        const QUuid id = syncedDraft({QStringLiteral("Anna"), QStringLiteral("Bo")});
        repository->updateParty(partyNamed(id, QStringLiteral("Bo"))->id,
                                [](DraftParty &party) { party.name = QStringLiteral("Bosse"); });
        service.arm(page, QStringLiteral("PATCH"), QStringLiteral("documents/[^/]+/signers/[^/]+"));
        push(id);
        EXPECT_EQ(status(id), DraftSyncStatus::failed(decodingText));
        EXPECT_TRUE(partyNamed(id, QStringLiteral("Bosse")).has_value());
        push(id);
        EXPECT_EQ(status(id), DraftSyncStatus::synced());
        EXPECT_TRUE(partyNamed(id, QStringLiteral("Bosse")).has_value());
        EXPECT_EQ(service.document(documentID(id))->signers[1].name, QStringLiteral("Bosse"));
    }
    {
        SCOPED_TRACE("a moved field");
        const QUuid id = syncedDraft({QStringLiteral("Anna")});
        const QUuid anna = partyNamed(id, QStringLiteral("Anna"))->id;
        repository->upsertFields(fieldFor(QStringLiteral("f1"), 10), std::nullopt, anna, id);
        push(id);
        ASSERT_EQ(status(id), DraftSyncStatus::synced());
        repository->upsertFields(fieldFor(QStringLiteral("f1"), 300), std::nullopt, anna, id);
        service.arm(page, QStringLiteral("PATCH"), QStringLiteral(".*/placed-fields"));
        push(id);
        EXPECT_EQ(status(id), DraftSyncStatus::failed(decodingText));
        ASSERT_EQ(draft(id).fields.size(), 1);
        EXPECT_EQ(draft(id).fields[0].placedField()->rect.x, 300);
        push(id);
        EXPECT_EQ(status(id), DraftSyncStatus::synced());
        EXPECT_EQ(draft(id).fields[0].placedField()->rect.x, 300);
        EXPECT_EQ(service.document(documentID(id))->blocks[0].placedFields[0].rect.x, 300);
    }
    {
        SCOPED_TRACE("a new party while someone adds another on the web");
        const QUuid id = syncedDraft({QStringLiteral("Anna")});
        addParty(id, QStringLiteral("Bo"));
        // The first try is lost; the plan is resumed as recorded, without a fresh look.
        service.arm(Fault{FaultKind::dropBefore}, QStringLiteral("POST"),
                    QStringLiteral("documents/[^/]+/signers"));
        push(id);
        ASSERT_EQ(status(id), DraftSyncStatus::pending());
        SignerInput erik;
        erik.name = QStringLiteral("Erik");
        erik.email = QStringLiteral("erik@example.com");
        erik.role = SignerRole::signer;
        const DocumentSigner added = service.newSigner(erik);
        service.edit(documentID(id),
                     [&](testsupport::FakeDocument &document) { document.signers.append(added); });
        service.arm(page, QStringLiteral("POST"), QStringLiteral("documents/[^/]+/signers"));
        push(id);
        EXPECT_EQ(status(id), DraftSyncStatus::failed(decodingText));
        const std::optional<DraftParty> bo = partyNamed(id, QStringLiteral("Bo"));
        ASSERT_TRUE(bo.has_value());
        EXPECT_NE(bo->serverID, std::optional<QString>(added.id));
        EXPECT_EQ(bo->email, QStringLiteral("bo@example.com"));
    }
}

// The token's renewal answered by something that is no token answer fails the write as an
// unreadable answer: the plan and its keys stay for the next push.
TEST_F(SyncPushTest, ARenewalAnsweredWithoutTokensKeepsThePlanAndItsKeys)
{
    const QUuid id = syncedDraft();
    addParty(id, QStringLiteral("Bo"));
    const QString signers = api(QStringLiteral("documents/%1/signers").arg(documentID(id)));
    harness.service.unauthorizedOnce(QStringLiteral("POST"), signers);
    harness.service.once(QStringLiteral("POST"), api(QStringLiteral("auth/refresh")),
                         testsupport::FakeResponse::json(200, "<html><body>Proxy</body></html>"));
    push(id);
    EXPECT_EQ(status(id), DraftSyncStatus::failed(APIError::decoding({}).description()));
    const std::optional<SyncRecord::Push> plan = recordOnDisk(id).push;
    ASSERT_TRUE(plan.has_value());
    EXPECT_EQ(harness.tokens.refreshToken(), QStringLiteral("r0"));

    harness.answerRefreshWith(QStringLiteral("a1"), QStringLiteral("r1"));
    push(id);
    EXPECT_EQ(status(id), DraftSyncStatus::synced());
    EXPECT_EQ(onlyDocument().signers.size(), 2);
    const QList<testsupport::RecordedRequest> adds =
        harness.service.requests(QStringLiteral("POST"), signers);
    ASSERT_EQ(adds.size(), 2);
    EXPECT_EQ(adds[1].header("Idempotency-Key"), plan->writes[0].idempotencyKey.toUtf8());
}

TEST_F(SyncPushTest, AnAddSignerWhoseAnswerIsLostIsSentAgainWithItsKey)
{
    const QUuid id = syncedDraft();
    addParty(id, QStringLiteral("Bo"));
    service.arm(Fault{FaultKind::dropAfter}, QStringLiteral("POST"),
                QStringLiteral("documents/[^/]+/signers"));
    push(id);
    EXPECT_EQ(status(id), DraftSyncStatus::pending());
    ASSERT_TRUE(recordOnDisk(id).push.has_value());

    push(id);
    EXPECT_EQ(status(id), DraftSyncStatus::synced());
    EXPECT_EQ(onlyDocument().signers.size(), 2);
    const QList<testsupport::RecordedRequest> adds = harness.service.requests(
        QStringLiteral("POST"), api(QStringLiteral("documents/%1/signers").arg(documentID(id))));
    ASSERT_EQ(adds.size(), 2);
    EXPECT_EQ(adds[0].header("Idempotency-Key"), adds[1].header("Idempotency-Key"));
}

TEST_F(SyncPushTest, APartyRenamedWhileThePushIsHeldKeepsItsNewName)
{
    const QUuid id = syncedDraft();
    const DraftParty bo = addParty(id, QStringLiteral("Bo"));
    service.arm(Fault{FaultKind::holdAfter}, QStringLiteral("POST"),
                QStringLiteral("documents/[^/]+/signers"));
    testsupport::StartedTask<void> running(engine->push(id));
    ASSERT_TRUE(service.waitUntilHeld());
    repository->updateParty(bo.id, [](DraftParty &party) { party.name = QStringLiteral("Bosse"); });
    service.releaseAll();
    ASSERT_TRUE(running.finish());

    const std::optional<DraftParty> renamed = partyNamed(id, QStringLiteral("Bosse"));
    ASSERT_TRUE(renamed.has_value());
    EXPECT_TRUE(renamed->serverID.has_value());
    EXPECT_EQ(status(id), DraftSyncStatus::pending());

    push(id);
    EXPECT_EQ(status(id), DraftSyncStatus::synced());
    const testsupport::FakeDocument document = onlyDocument();
    ASSERT_EQ(document.signers.size(), 2);
    EXPECT_EQ(document.signers[1].name, QStringLiteral("Bosse"));
    EXPECT_EQ(draft(id).parties.size(), 2);
}

TEST_F(SyncPushTest, AFieldMovedWhileThePushIsHeldKeepsItsPlace)
{
    const QUuid id = syncedDraft();
    const DraftParty anna = *partyNamed(id, QStringLiteral("Anna"));
    repository->upsertFields(fieldFor(QStringLiteral("f1")), std::nullopt, anna.id, id);
    service.arm(Fault{FaultKind::holdAfter}, QStringLiteral("PATCH"), QStringLiteral(".*/placed-fields"));
    testsupport::StartedTask<void> running(engine->push(id));
    ASSERT_TRUE(service.waitUntilHeld());
    const QString block = onlyDocument().blocks[0].id;
    repository->upsertFields(fieldFor(QStringLiteral("f1"), 300), block, anna.id, id);
    service.releaseAll();
    ASSERT_TRUE(running.finish());

    ASSERT_EQ(draft(id).fields.size(), 1);
    EXPECT_EQ(draft(id).fields[0].placedField()->rect.x, 300);
    EXPECT_EQ(status(id), DraftSyncStatus::pending());
    push(id);
    EXPECT_EQ(onlyDocument().blocks[0].placedFields[0].rect.x, 300);
    EXPECT_EQ(status(id), DraftSyncStatus::synced());
}

TEST_F(SyncPushTest, ChangesMadeOnlyOnTheServiceAreTakenOver)
{
    const QUuid id = syncedDraft();
    const QString doc = documentID(id);
    SignerInput cecilia;
    cecilia.name = QStringLiteral("Cecilia");
    const DocumentSigner added = service.newSigner(cecilia);
    service.edit(doc, [&](testsupport::FakeDocument &document) {
        document.name = QStringLiteral("Ändrat på webben");
        document.signers.append(added);
        PlacedField field = fieldFor(QStringLiteral("web-1"));
        field.partyId = added.id;
        document.blocks[0].placedFields.append(field);
    });
    push(id);

    EXPECT_EQ(status(id), DraftSyncStatus::synced());
    EXPECT_EQ(writesSent(), 0);
    const DraftDocument stored = draft(id);
    EXPECT_EQ(stored.name, QStringLiteral("Ändrat på webben"));
    ASSERT_EQ(stored.parties.size(), 2);
    const std::optional<DraftParty> local = partyNamed(id, QStringLiteral("Cecilia"));
    ASSERT_TRUE(local.has_value());
    EXPECT_EQ(local->serverID, added.id);
    ASSERT_EQ(stored.fields.size(), 1);
    EXPECT_EQ(stored.fields[0].partyID, local->id);
    EXPECT_EQ(stored.baseSnapshot()->name, QStringLiteral("Ändrat på webben"));
}

TEST_F(SyncPushTest, ChangesOnBothSidesAreAConflictAndNothingIsWritten)
{
    const QUuid id = syncedDraft();
    service.edit(documentID(id),
                 [](testsupport::FakeDocument &document) { document.name = QStringLiteral("Webb"); });
    addParty(id, QStringLiteral("Bo"));
    push(id);

    EXPECT_EQ(status(id), DraftSyncStatus::conflict());
    EXPECT_EQ(writesSent(), 0);
    ASSERT_TRUE(recordOnDisk(id).conflict.has_value());
    EXPECT_EQ(recordOnDisk(id).conflict->name, QStringLiteral("Webb"));
    EXPECT_EQ(draft(id).name, QStringLiteral("Avtal"));

    harness.service.clearRequests();
    push(id);
    EXPECT_EQ(status(id), DraftSyncStatus::conflict());
    EXPECT_TRUE(harness.service.requests().isEmpty());
}

// Sent elsewhere while a party was added here: the draft takes the service's status and state as
// its base at once, so it is locked as sent, and keeps the party the service never got.
TEST_F(SyncPushTest, ASentDocumentWithLocalChangesFailsAndKeepsThem)
{
    const QUuid id = syncedDraft();
    addParty(id, QStringLiteral("Bo"));
    service.edit(documentID(id),
                 [](testsupport::FakeDocument &document) { document.status = DocumentStatus::pending; });
    push(id);
    EXPECT_EQ(status(id), DraftSyncStatus::failed(SyncEngine::alreadySentMessage()));
    EXPECT_TRUE(partyNamed(id, QStringLiteral("Bo")).has_value());
    EXPECT_EQ(draft(id).status, QStringLiteral("PENDING"));
    ASSERT_TRUE(draft(id).baseSnapshot().has_value());
    EXPECT_EQ(draft(id).baseSnapshot()->status, DocumentStatus::pending);
    // Nothing left to write or send; only the note that local changes were kept.
    SyncRecord kept;
    kept.keptLocal = true;
    EXPECT_EQ(recordOnDisk(id), kept);
    // Only reads: the document, then its blocks for the new base.
    EXPECT_EQ(sent(), (QStringList{QStringLiteral("GET documents/") + documentID(id),
                                   QStringLiteral("GET documents/%1/pdf-blocks").arg(documentID(id))}));
    // Every later push reads the same and keeps the party; after a restart the draft says so too.
    push(id);
    EXPECT_EQ(status(id), DraftSyncStatus::failed(SyncEngine::alreadySentMessage()));
    EXPECT_TRUE(partyNamed(id, QStringLiteral("Bo")).has_value());
    engine = std::make_unique<SyncEngine>(*session, *repository, false);
    EXPECT_EQ(status(id), DraftSyncStatus::failed(SyncEngine::alreadySentMessage()));
}

TEST_F(SyncPushTest, ASentDocumentWithoutLocalChangesIsTakenOver)
{
    const QUuid id = syncedDraft();
    service.edit(documentID(id),
                 [](testsupport::FakeDocument &document) { document.status = DocumentStatus::pending; });
    push(id);
    EXPECT_EQ(status(id), DraftSyncStatus::synced());
    EXPECT_EQ(draft(id).status, QStringLiteral("PENDING"));
    EXPECT_EQ(writesSent(), 0);
}

TEST_F(SyncPushTest, ANeverUploadedPartySurvivesWhenTheDocumentIsNoLongerADraft)
{
    const QUuid id = syncedDraft();
    // Without a base the push would take the service's state over whole.
    repository->modifyDraft(id, [](DraftDocument &draft) { draft.baseSnapshotData.reset(); });
    addParty(id, QStringLiteral("Bo"));
    service.edit(documentID(id),
                 [](testsupport::FakeDocument &document) { document.status = DocumentStatus::pending; });
    push(id);

    // No conflict to settle on a sent document: the draft is sent, with Bo kept here.
    EXPECT_EQ(status(id), DraftSyncStatus::failed(SyncEngine::alreadySentMessage()));
    EXPECT_TRUE(partyNamed(id, QStringLiteral("Bo")).has_value());
    EXPECT_TRUE(partyNamed(id, QStringLiteral("Anna")).has_value());
    EXPECT_EQ(draft(id).status, QStringLiteral("PENDING"));
    EXPECT_TRUE(recordOnDisk(id).keptLocal);
    EXPECT_FALSE(recordOnDisk(id).conflict.has_value());
    EXPECT_EQ(writesSent(), 0);
}

TEST_F(SyncPushTest, FailedWritesKeepOrDropThePlanByTheirKind)
{
    struct Case {
        int status;
        bool planKept;
    };
    for (const Case &test : {Case{503, true}, Case{429, true}, Case{400, false}, Case{422, false}}) {
        SCOPED_TRACE(test.status);
        const QUuid id = syncedDraft();
        addParty(id, QStringLiteral("Bo"));
        service.arm(
            Fault{FaultKind::refuse, test.status, QByteArray("{\"message\":\"Nej tack\",\"code\":\"X\"}")},
            QStringLiteral("POST"), QStringLiteral("documents/[^/]+/signers"));
        push(id);
        EXPECT_EQ(status(id), DraftSyncStatus::failed(QStringLiteral("Nej tack")));
        EXPECT_EQ(recordOnDisk(id).push.has_value(), test.planKept);
        push(id);
        EXPECT_EQ(status(id), DraftSyncStatus::synced());
        EXPECT_EQ(service.document(documentID(id))->signers.size(), 2);
    }
}

TEST_F(SyncPushTest, AFieldOfAPartyWithoutSignerIsRefusedBeforeAnyRequest)
{
    const QUuid id = syncedDraft();
    const DraftParty bo = addParty(id, QStringLiteral("Bo"));
    const QString block = onlyDocument().blocks[0].id;
    SyncRecord record;
    record.push = SyncRecord::Push{
        {SyncRecord::PlannedWrite{
            SyncOperation::PlaceFields{block, {PlannedField{fieldFor(QStringLiteral("f1")), bo.id}}, {}},
            QStringLiteral("k1"), false}},
        QDateTime::currentDateTimeUtc()};
    engine->records().save(record, id);
    push(id);

    EXPECT_EQ(status(id), DraftSyncStatus::failed(SyncError::unresolvedParty().description()));
    EXPECT_EQ(writesSent(), 0);
    // The service's state was read back and the plan dropped.
    EXPECT_FALSE(recordOnDisk(id).push.has_value());
}

TEST_F(SyncPushTest, OfflineGivesTheDerivedStatusWithoutARequest)
{
    const QUuid id = syncedDraft();
    addParty(id, QStringLiteral("Bo"));
    engine->networkChanged(false);
    push(id);
    EXPECT_EQ(status(id), DraftSyncStatus::pending());
    EXPECT_TRUE(harness.service.requests().isEmpty());
}

TEST_F(SyncPushTest, APlanIsResumedUntilItIsOlderThanTwentyThreeHours)
{
    for (const qint64 age : {qint64(82'800), qint64(82'801)}) {
        SCOPED_TRACE(age);
        const QUuid id = syncedDraft();
        const DraftParty bo = addParty(id, QStringLiteral("Bo"));
        SyncRecord record;
        record.push =
            SyncRecord::Push{{SyncRecord::PlannedWrite{SyncOperation::AddSigner{bo.id, bo.signerInput()},
                                                       QStringLiteral("old-key"), false}},
                             QDateTime::currentDateTimeUtc().addSecs(-age)};
        engine->records().save(record, id);
        push(id);
        EXPECT_EQ(status(id), DraftSyncStatus::synced());
        const QList<testsupport::RecordedRequest> adds = harness.service.requests(
            QStringLiteral("POST"), api(QStringLiteral("documents/%1/signers").arg(documentID(id))));
        ASSERT_EQ(adds.size(), 1);
        EXPECT_EQ(adds[0].header("Idempotency-Key") == QByteArray("old-key"), age == 82'800);
    }
}

TEST_F(SyncPushTest, TheFakeRefusesAKeyReusedForAnotherRequest)
{
    const QUuid id = syncedDraft();
    const QString path = api(QStringLiteral("documents/%1").arg(documentID(id)));
    APIClient &client = harness.client;
    DocumentUpdate first;
    first.name = QStringLiteral("Ett");
    testsupport::await(client.updateDocument(documentID(id), first, QStringLiteral("same")));
    DocumentUpdate second;
    second.name = QStringLiteral("Två");
    const std::optional<APIError> refused = testsupport::awaitError<APIError>(
        client.updateDocument(documentID(id), second, QStringLiteral("same")));
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->status(), 422);
    EXPECT_EQ(onlyDocument().name, QStringLiteral("Ett"));
    Q_UNUSED(path);
}
