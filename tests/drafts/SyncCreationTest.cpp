// Creating a draft's document on the service: once, with its parties linked, resumed after a
// stop at any request without a second upload, document or signer.
#include "SyncFixture.h"

#include "drafts/DraftRepository.h"
#include "drafts/SyncError.h"

using testsupport::FakeDocumentService;
using Fault = FakeDocumentService::Fault;
using FaultKind = FakeDocumentService::FaultKind;

namespace {

class SyncCreationTest : public SyncFixture {};

} // namespace

TEST_F(SyncCreationTest, FirstPushUploadsCreatesLinksAndPlacesTheFields)
{
    const QUuid id = newDraft({QStringLiteral("Anna"), QStringLiteral("Bo")});
    const DraftParty anna = *partyNamed(id, QStringLiteral("Anna"));
    repository->upsertFields(fieldFor(QStringLiteral("f1")), std::nullopt, anna.id, id);

    push(id);

    EXPECT_EQ(status(id), DraftSyncStatus::synced());
    const testsupport::FakeDocument document = onlyDocument();
    EXPECT_EQ(service.uploadedFiles().size(), 1);
    EXPECT_EQ(document.externalId, draft(id).externalID);
    ASSERT_EQ(document.signers.size(), 2);
    ASSERT_EQ(document.blocks.size(), 1);
    ASSERT_EQ(document.blocks[0].placedFields.size(), 1);
    EXPECT_EQ(document.blocks[0].placedFields[0].partyId, partyNamed(id, QStringLiteral("Anna"))->serverID);

    EXPECT_EQ(sent(), (QStringList{
                          QStringLiteral("POST uploads"),
                          QStringLiteral("PUT /upload/file-1"),
                          QStringLiteral("POST documents"),
                          QStringLiteral("GET documents/doc-2"),
                          QStringLiteral("GET documents/doc-2/pdf-blocks"),
                          QStringLiteral("GET documents/doc-2"),
                          QStringLiteral("GET documents/doc-2/pdf-blocks"),
                          QStringLiteral("PATCH documents/doc-2/pdf-blocks/blk-5/placed-fields"),
                          QStringLiteral("GET documents/doc-2"),
                          QStringLiteral("GET documents/doc-2/pdf-blocks"),
                      }));
    // The presigned upload never carries the bearer token.
    const QList<testsupport::RecordedRequest> puts =
        harness.service.requests(QStringLiteral("PUT"), QStringLiteral("/upload/file-1"));
    ASSERT_EQ(puts.size(), 1);
    EXPECT_FALSE(puts[0].hasHeader("Authorization"));

    const DraftDocument stored = draft(id);
    EXPECT_EQ(stored.serverID, document.id);
    for (const DraftParty &party : stored.parties)
        EXPECT_TRUE(party.serverID.has_value()) << party.name.toStdString();
    ASSERT_EQ(stored.fields.size(), 1);
    EXPECT_EQ(stored.fields[0].blockID, document.blocks[0].id);
    EXPECT_TRUE(recordOnDisk(id).isEmpty());

    // Nothing left to do: only the reads.
    harness.service.clearRequests();
    push(id);
    EXPECT_EQ(status(id), DraftSyncStatus::synced());
    EXPECT_EQ(sent(), (QStringList{QStringLiteral("GET documents/doc-2"),
                                   QStringLiteral("GET documents/doc-2/pdf-blocks")}));
}

TEST_F(SyncCreationTest, TheIntentIsOnDiskBeforeEachStepGoesOut)
{
    const QUuid id = newDraft({QStringLiteral("Anna")});
    service.arm(Fault{FaultKind::holdBefore}, QStringLiteral("POST"), QStringLiteral("uploads"));
    service.arm(Fault{FaultKind::holdBefore}, QStringLiteral("POST"), QStringLiteral("documents"));
    testsupport::StartedTask<void> running(engine->push(id));

    ASSERT_TRUE(service.waitUntilHeld());
    EXPECT_EQ(status(id), DraftSyncStatus::syncing());
    std::optional<SyncRecord::CreateIntent> intent = recordOnDisk(id).create;
    ASSERT_TRUE(intent.has_value());
    EXPECT_EQ(intent->key.size(), 36);
    EXPECT_EQ(intent->key, intent->key.toLower());
    EXPECT_NE(intent->key, intent->externalIDKey);
    EXPECT_EQ(intent->name, QStringLiteral("Avtal"));
    EXPECT_FALSE(intent->fileKey.has_value());
    service.releaseAll();

    ASSERT_TRUE(testsupport::runUntil([&] {
        return harness.service.count(QStringLiteral("POST"), api(QStringLiteral("documents"))) == 1;
    }));
    ASSERT_TRUE(service.waitUntilHeld());
    intent = recordOnDisk(id).create;
    ASSERT_TRUE(intent.has_value());
    EXPECT_TRUE(intent->fileKey.has_value());
    EXPECT_EQ(intent->partyIDs, QList<QUuid>{partyNamed(id, QStringLiteral("Anna"))->id});
    ASSERT_TRUE(intent->signers.has_value());
    EXPECT_EQ(intent->signers->size(), 1);
    service.releaseAll();
    ASSERT_TRUE(running.finish());
    EXPECT_EQ(status(id), DraftSyncStatus::synced());
}

TEST_F(SyncCreationTest, ALostCreateAnswerIsRepeatedWithTheSameKeyAndMakesNoSecondDocument)
{
    const QUuid id = newDraft({QStringLiteral("Anna")});
    service.arm(Fault{FaultKind::dropAfter}, QStringLiteral("POST"), QStringLiteral("documents"));
    push(id);
    // A connection lost on the way back reads as no network: the draft waits.
    EXPECT_EQ(status(id), DraftSyncStatus::pending());
    EXPECT_TRUE(recordOnDisk(id).create.has_value());

    push(id);
    EXPECT_EQ(status(id), DraftSyncStatus::synced());
    EXPECT_EQ(service.documents().size(), 1);
    EXPECT_EQ(service.uploadedFiles().size(), 1);
    const QList<testsupport::RecordedRequest> creates =
        harness.service.requests(QStringLiteral("POST"), api(QStringLiteral("documents")));
    ASSERT_EQ(creates.size(), 2);
    EXPECT_EQ(creates[0].header("Idempotency-Key"), creates[1].header("Idempotency-Key"));
    EXPECT_EQ(creates[0].body, creates[1].body);
    EXPECT_EQ(harness.service.count(QStringLiteral("POST"), api(QStringLiteral("uploads"))), 1);
}

TEST_F(SyncCreationTest, AnUndecodableCreateAnswerLinksTheDocumentByItsExternalID)
{
    const QUuid id = newDraft({QStringLiteral("Anna"), QStringLiteral("Bo")});
    service.arm(Fault{FaultKind::garbageAfter}, QStringLiteral("POST"), QStringLiteral("documents"));
    push(id);

    EXPECT_EQ(status(id), DraftSyncStatus::synced());
    const testsupport::FakeDocument document = onlyDocument();
    EXPECT_EQ(document.signers.size(), 2);
    const DraftDocument stored = draft(id);
    EXPECT_EQ(stored.serverID, document.id);
    EXPECT_EQ(stored.parties.size(), 2);
    for (const DraftParty &party : stored.parties)
        EXPECT_TRUE(party.serverID.has_value());
    EXPECT_EQ(service.uploadedFiles().size(), 1);
}

// Ids the application puts into addresses must name something: an answer whose id is empty (or
// "." or "..") is no answer to read, and the document is found by its external id instead of
// being tied to an id no request can use.
TEST_F(SyncCreationTest, ACreateAnswerWhoseIdNamesNothingLinksTheDocumentByItsExternalID)
{
    for (const QByteArray &unusable : {QByteArray(""), QByteArray("."), QByteArray("..")}) {
        SCOPED_TRACE(unusable.constData());
        harness.service.clearRequests();
        const QUuid id = newDraft({QStringLiteral("Anna")});
        service.arm(
            Fault{FaultKind::answerAfter, 201,
                  R"({"id":")" + unusable + R"(","status":"DRAFT","signers":[],"pendingSenderInputs":0})"},
            QStringLiteral("POST"), QStringLiteral("documents"));
        push(id);
        EXPECT_EQ(status(id), DraftSyncStatus::synced());
        const DraftDocument stored = draft(id);
        ASSERT_TRUE(stored.serverID.has_value());
        EXPECT_NE(*stored.serverID, QString::fromLatin1(unusable));
        EXPECT_TRUE(service.document(*stored.serverID).has_value());
        EXPECT_TRUE(partyNamed(id, QStringLiteral("Anna"))->serverID.has_value());
        repository->deleteDraft(id);
    }
}

TEST_F(SyncCreationTest, ADuplicateExternalIDLinksTheExistingDocumentByContent)
{
    const QUuid id = newDraft({QStringLiteral("Anna"), QStringLiteral("Bo")});
    // An earlier attempt created the document, and its key was lost with the record.
    testsupport::FakeDocument earlier;
    earlier.name = QStringLiteral("Avtal");
    earlier.externalId = draft(id).externalID;
    SignerInput bo;
    bo.name = QStringLiteral("Bo");
    bo.email = QStringLiteral("bo@example.com");
    SignerInput anna;
    anna.name = QStringLiteral("Anna");
    anna.email = QStringLiteral("anna@example.com");
    earlier.signers = {service.newSigner(bo), service.newSigner(anna)};
    earlier.blocks = {PdfBlock{QStringLiteral("blk-a"), 0, 1, {}}};
    service.addDocument(earlier);

    push(id);

    EXPECT_EQ(status(id), DraftSyncStatus::synced());
    const testsupport::FakeDocument document = onlyDocument();
    EXPECT_EQ(document.signers.size(), 2);
    EXPECT_EQ(partyNamed(id, QStringLiteral("Anna"))->serverID, document.signers[1].id);
    EXPECT_EQ(partyNamed(id, QStringLiteral("Bo"))->serverID, document.signers[0].id);
    EXPECT_EQ(draft(id).parties.size(), 2);
    EXPECT_EQ(harness.service.count(QStringLiteral("PATCH"), api(QStringLiteral("documents/") + document.id)),
              0);
}

TEST_F(SyncCreationTest, ADifferentSignerCountLinksPartiesByContentWithoutDuplicates)
{
    service.setSenderAddedOnCreate(true);
    const QUuid id = newDraft({QStringLiteral("Anna"), QStringLiteral("Bo")});
    push(id);
    EXPECT_EQ(status(id), DraftSyncStatus::synced());

    const testsupport::FakeDocument document = onlyDocument();
    ASSERT_EQ(document.signers.size(), 3);
    const DraftDocument stored = draft(id);
    ASSERT_EQ(stored.parties.size(), 3);
    QSet<QString> linked;
    for (const DraftParty &party : stored.parties) {
        ASSERT_TRUE(party.serverID.has_value());
        linked.insert(*party.serverID);
    }
    EXPECT_EQ(linked.size(), 3);
    EXPECT_EQ(partyNamed(id, QStringLiteral("Anna"))->serverID, document.signers[1].id);

    harness.service.clearRequests();
    push(id);
    EXPECT_EQ(status(id), DraftSyncStatus::synced());
    EXPECT_EQ(onlyDocument().signers.size(), 3);
    EXPECT_EQ(sent().size(), 2);
}

TEST_F(SyncCreationTest, AnAnswerWithoutTheExternalIDIsFollowedByItsPatch)
{
    service.setEchoExternalId(false);
    const QUuid id = newDraft();
    push(id);
    EXPECT_EQ(status(id), DraftSyncStatus::synced());
    const testsupport::FakeDocument document = onlyDocument();
    const QList<testsupport::RecordedRequest> patches =
        harness.service.requests(QStringLiteral("PATCH"), api(QStringLiteral("documents/") + document.id));
    ASSERT_EQ(patches.size(), 1);
    EXPECT_EQ(patches[0].body, QByteArray("{\"externalId\":\"") + draft(id).externalID.toUtf8() + "\"}");
}

TEST_F(SyncCreationTest, AMissingCopyFailsBeforeAnyRequest)
{
    const QUuid id = newDraft();
    ASSERT_TRUE(QFile::remove(repository->fileURL(draft(id))->toLocalFile()));
    push(id);
    EXPECT_EQ(status(id), DraftSyncStatus::failed(SyncError::missingFile().description()));
    EXPECT_TRUE(harness.service.requests().isEmpty());
}

TEST_F(SyncCreationTest, AnUploadAddressThatIsNotHttpsIsNeverUsed)
{
    for (const QString &address : {QStringLiteral("file:///tmp/stolen.pdf"),
                                   QStringLiteral("http://example.com/u"), QStringLiteral("not a url")}) {
        SCOPED_TRACE(address.toStdString());
        harness.service.clearRequests();
        service.setUploadURL(address);
        const QUuid id = newDraft();
        push(id);
        EXPECT_EQ(status(id).kind(), DraftSyncStatus::Kind::failed);
        EXPECT_EQ(sent(), QStringList{QStringLiteral("POST uploads")});

        // The next attempt asks for a new target.
        service.setUploadURL(std::nullopt);
        push(id);
        EXPECT_EQ(status(id), DraftSyncStatus::synced());
    }
    EXPECT_EQ(service.uploadedFiles().size(), 3);
}
