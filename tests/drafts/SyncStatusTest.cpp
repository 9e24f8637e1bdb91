// The status the engine shows per draft: published, or derived from the draft and its record; the
// classification of failed requests; the engine's texts.
#include "DraftStoreFixture.h"

#include "drafts/DraftSyncStatus.h"
#include "drafts/SyncEngine.h"
#include "drafts/SyncError.h"
#include "service/APIError.h"
#include "service/AppConfig.h"
#include "service/AppSession.h"
#include "support/service/FakeWebAuthenticator.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <functional>
#include <vector>

namespace {

// Tests run a SyncEngine against the fixture's repository and check the status it shows for a
// draft, how it sorts request errors and the wording of its messages. uploaded() builds a draft
// whose stored base agrees with it, and the with... helpers build records holding one intent or
// finding. A test changes the draft or the record, stores both, and asks the engine, which finds
// the record by the draft's id. A published status takes precedence over the derived one, so tests
// of the derived status publish nothing first.
class SyncStatusTest : public DraftStoreFixture {
protected:
    void SetUp() override
    {
        DraftStoreFixture::SetUp();
        // The base SetUp has to run first, because the repository is dereferenced here.
        engine = std::make_unique<SyncEngine>(session, *repository, false);
    }

    void TearDown() override
    {
        // The engine goes before the fixture is torn down, since it was built on the fixture's
        // repository.
        engine.reset();
        DraftStoreFixture::TearDown();
    }

    // A draft on the service, in step with its base: one party and one field.
    static DraftDocument uploaded()
    {
        DraftDocument draft = DraftDocument::create(QStringLiteral("Avtal"), QStringLiteral("doc-1"),
                                                    QStringLiteral("DRAFT"), QStringLiteral("copy.pdf"));
        DraftParty anna = party(QStringLiteral("Anna"), 0);
        // baseOf() dereferences this id, and partyServerIDs() needs it to map the field's local
        // party to "s-a".
        anna.serverID = QStringLiteral("s-a");
        draft.parties = {anna};
        draft.fields = {DraftPlacedField::create(placed("f", 1), QStringLiteral("b-1"), anna.id)};
        // Taken last, so that the base covers the party and the field. A party or field added
        // after this line would count as a local change.
        draft.setBaseSnapshot(baseOf(draft));
        return draft;
    }

    // The service's state that agrees with the draft.
    static DraftSnapshot baseOf(const DraftDocument &draft)
    {
        DraftSnapshot base{draft.name, DocumentStatus::draft, {}, {}, QDateTime::currentDateTimeUtc()};
        for (const DraftParty &p : draft.parties) {
            DocumentSigner signer;
            // The id is dereferenced unchecked, so a draft passed in must have a serverID on its
            // parties.
            signer.id = *p.serverID;
            signer.name = p.name;
            signer.role = SignerRole(p.role);
            signer.deliveryMethod = DeliveryMethod(QStringLiteral("EMAIL"));
            base.signers.append(signer);
        }
        // All fields land in this single block, whatever block they were created with. That agrees
        // with uploaded(), whose only field is created on "b-1".
        PdfBlock block{QStringLiteral("b-1"), 0, std::nullopt, {}};
        const QHash<QUuid, QString> ids = SyncEngine::partyServerIDs(draft);
        // A draft's field names its party by local id, the base by the service's id.
        // resolvingParty() translates it, here from Anna's id to "s-a". Both dereferences need a
        // value: the field must be readable and its party must be in ids.
        for (const DraftPlacedField &f : draft.fields)
            block.placedFields.append(*PlannedField{*f.placedField(), f.partyID}.resolvingParty(ids));
        base.blocks = {block};
        return base;
    }

    // Declared before the engine so that it is destroyed after it, as members are destroyed in
    // reverse order.
    AppSession session{AppConfig::defaults(), std::make_unique<testsupport::FakeWebAuthenticator>()};
    std::unique_ptr<SyncEngine> engine;
};

SyncRecord withConflict()
{
    SyncRecord record;
    // The snapshot has no signers or blocks. The cases below expect a conflict from its presence,
    // even when the draft itself equals its base.
    record.conflict = DraftSnapshot{
        QStringLiteral("Avtal"), DocumentStatus::draft, {}, {}, QDateTime::currentDateTimeUtc()};
    return record;
}

SyncRecord withCreate()
{
    SyncRecord record;
    record.create = SyncRecord::CreateIntent{QStringLiteral("k"),
                                             QStringLiteral("e"),
                                             QStringLiteral("Avtal"),
                                             std::nullopt,
                                             QDateTime::currentDateTimeUtc(),
                                             std::nullopt,
                                             std::nullopt,
                                             std::nullopt};
    return record;
}

SyncRecord withSend(bool refused)
{
    SyncRecord record;
    // The key is the same in both variants, so refused alone separates a failed status (false)
    // from a synced one (true).
    record.send = SyncRecord::SendIntent{QStringLiteral("k"), std::nullopt, refused};
    return record;
}

SyncRecord keptLocal()
{
    SyncRecord record;
    record.keptLocal = true;
    return record;
}

SyncRecord withPush()
{
    SyncRecord record;
    // The first member is left empty: a push that is merely present already makes an unchanged
    // draft pending.
    record.push = SyncRecord::Push{{}, QDateTime::currentDateTimeUtc()};
    return record;
}

} // namespace

// Each row changes a fresh uploaded() draft, stores it with its record and asks three questions.
// Rows that differ in one respect show which rule decides, and rows with two causes show which
// comes first.
TEST_F(SyncStatusTest, TheDerivedStatusFollowsTheFirstRuleThatHolds)
{
    struct Case {
        const char *name;
        std::function<void(DraftDocument &)> change;
        SyncRecord record;
        DraftSyncStatus expected;
        // Kept apart from the expected status because the two can disagree: a conflict without
        // local changes has nothing unpushed, and neither has a draft that was never uploaded.
        bool unpushed;
    };
    // Both go together: without a serverID the draft is local only, whereas losing just the base
    // is a separate case further down.
    const auto notUploaded = [](DraftDocument &d) {
        d.serverID.reset();
        d.baseSnapshotData.reset();
    };
    // Holds a conflict and a push at once. The push alone would give pending, so the row proves
    // that the conflict is looked at first.
    SyncRecord conflictAndPush = withConflict();
    conflictAndPush.push = withPush().push;
    const std::vector<Case> cases = {
        {"never uploaded", notUploaded, {}, DraftSyncStatus::localOnly(), false},
        {"never uploaded, creation under way", notUploaded, withCreate(), DraftSyncStatus::pending(), true},
        {"in step", [](DraftDocument &) {}, {}, DraftSyncStatus::synced(), false},
        {"a party renamed",
         [](DraftDocument &d) { d.parties[0].name = QStringLiteral("Annika"); },
         {},
         DraftSyncStatus::pending(),
         true},
        {"a field removed", [](DraftDocument &d) { d.fields.clear(); }, {}, DraftSyncStatus::pending(), true},
        {"a field that cannot be read is no change",
         [](DraftDocument &d) { d.fields[0].wire = "{"; },
         {},
         DraftSyncStatus::synced(),
         false},
        {"planned writes", [](DraftDocument &) {}, withPush(), DraftSyncStatus::pending(), true},
        {"creation under way", [](DraftDocument &) {}, withCreate(), DraftSyncStatus::pending(), true},
        {"a conflict over planned writes", [](DraftDocument &d) { d.name = QStringLiteral("x"); },
         conflictAndPush, DraftSyncStatus::conflict(), true},
        {"a conflict without local changes", [](DraftDocument &) {}, withConflict(),
         DraftSyncStatus::conflict(), false},
        {"sent: local changes are not pushed",
         [](DraftDocument &d) {
             // The name now differs from the base, which would be pending for a DRAFT. The status
             // PENDING is what turns that into synced.
             d.status = QStringLiteral("PENDING");
             d.name = QStringLiteral("x");
         },
         {},
         DraftSyncStatus::synced(),
         false},
        {"sent, with local changes the service never got kept here",
         [](DraftDocument &d) {
             // The same change as in the row above. Only the keptLocal record differs, and it
             // turns synced into failed.
             d.status = QStringLiteral("PENDING");
             d.name = QStringLiteral("x");
         },
         keptLocal(), DraftSyncStatus::failed(SyncEngine::alreadySentMessage()), false},
        // Nothing can be read without a sign-in, still being restored here.
        {"a send of unknown outcome", [](DraftDocument &) {}, withSend(false),
         DraftSyncStatus::failed(QStringLiteral("Okänt om dokumentet skickades.")), false},
        {"a send the service refused", [](DraftDocument &) {}, withSend(true), DraftSyncStatus::synced(),
         false},
        {"no base yet, with a PDF copy",
         [](DraftDocument &d) { d.baseSnapshotData.reset(); },
         {},
         DraftSyncStatus::pending(),
         true},
        {"no base yet, without a PDF copy",
         [](DraftDocument &d) {
             // With no base to compare against, the PDF copy decides: with "copy.pdf" the draft is
             // pending, without it synced.
             d.baseSnapshotData.reset();
             d.localFileName.reset();
         },
         {},
         DraftSyncStatus::synced(),
         false},
        {"a base that does not read counts as none",
         [](DraftDocument &d) { d.baseSnapshotData = "{}"; },
         {},
         DraftSyncStatus::pending(),
         true},
    };
    for (const Case &c : cases) {
        // Built anew for each row, so that one row's change does not carry over to the next.
        DraftDocument draft = uploaded();
        c.change(draft);
        repository->insertDraft(draft);
        // Saved before the questions below, since the engine is handed only the draft or its id
        // and must look the record up itself.
        engine->records().save(c.record, draft.id);
        EXPECT_EQ(engine->derivedStatus(draft), c.expected) << c.name;
        // Nothing was published for this draft, so status() has to fall back to the derived status
        // and give the same answer.
        EXPECT_EQ(engine->status(draft.id), c.expected) << c.name;
        EXPECT_EQ(engine->hasUnpushedChanges(draft), c.unpushed) << c.name;
    }
}

TEST_F(SyncStatusTest, APublishedStatusWinsAndEveryPublishIsTold)
{
    const DraftDocument draft = uploaded();
    repository->insertDraft(draft);
    // Set up before the first publish, as a spy records only signals emitted after it was created.
    QSignalSpy told(engine.get(), &SyncEngine::statusChanged);
    engine->publishStatus(draft.id, DraftSyncStatus::syncing());
    EXPECT_EQ(engine->status(draft.id), DraftSyncStatus::syncing());
    engine->publishStatus(draft.id, DraftSyncStatus::syncing());
    // The second publish repeats the same status and still signals, hence 2 and not 1. The
    // assertion stops the test before told[0] is read from an empty list.
    ASSERT_EQ(told.count(), 2);
    EXPECT_EQ(told[0][0].value<QUuid>(), draft.id);

    // Even a status for a draft that is not stored.
    const QUuid unknown = QUuid::createUuid();
    // An id with neither a stored draft nor a published status gives local only, not an error.
    EXPECT_EQ(engine->status(unknown), DraftSyncStatus::localOnly());
    engine->publishStatus(unknown, DraftSyncStatus::failed(QStringLiteral("a")));
    EXPECT_EQ(engine->status(unknown), DraftSyncStatus::failed(QStringLiteral("a")));
    // The text is part of the status, so the same case with another message must not compare
    // equal.
    EXPECT_NE(engine->status(unknown), DraftSyncStatus::failed(QStringLiteral("b")));
}

TEST_F(SyncStatusTest, StatusesCompareByCaseAndText)
{
    const std::vector<DraftSyncStatus> all = {DraftSyncStatus::failed(QStringLiteral("a")),
                                              DraftSyncStatus::failed(QStringLiteral("b")),
                                              DraftSyncStatus::localOnly(),
                                              DraftSyncStatus::synced(),
                                              DraftSyncStatus::pending(),
                                              DraftSyncStatus::syncing(),
                                              DraftSyncStatus::conflict()};
    for (size_t i = 0; i < all.size(); ++i) {
        // Compares all ordered pairs, an entry with itself included. Equality may hold only where
        // i equals j: entries 0 and 1 are both failed but differ in text, the others differ in
        // case.
        for (size_t j = 0; j < all.size(); ++j)
            EXPECT_EQ(all[i] == all[j], i == j) << i << " " << j;
    }
    EXPECT_EQ(DraftSyncStatus::failed(QStringLiteral("a")).text(), QStringLiteral("a"));
    EXPECT_EQ(DraftSyncStatus::synced().text(), QString());
}

TEST_F(SyncStatusTest, ADraftThatCannotBeReadIsLocalOnly)
{
    const DraftDocument draft = uploaded();
    repository->insertDraft(draft);
    QSqlQuery query(store->database());
    // Takes away a table the draft is read from, so the draft was stored but loading it fails.
    // status() must then answer instead of letting the failure out.
    ASSERT_TRUE(query.exec(QStringLiteral("DROP TABLE draft_parties")));
    EXPECT_EQ(engine->status(draft.id), DraftSyncStatus::localOnly());
}

TEST_F(SyncStatusTest, ADamagedRecordFailsTheDraftUntilARetryStartsOver)
{
    const DraftDocument draft = uploaded();
    repository->insertDraft(draft);
    EXPECT_EQ(engine->records().directory(),
              QDir(repository->filesDirectory()).filePath(QStringLiteral("sync")));
    {
        // The inner scope closes the file, which flushes it to disk before the engine reads it.
        QFile file(engine->records().filePath(draft.id));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The JSON breaks off in the middle of a value, so the file opens but does not parse.
        file.write(R"({"send":{"key":)");
    }
    // Created before the first status() call, because that call itself finds the damage and
    // publishes the failure.
    QSignalSpy told(engine.get(), &SyncEngine::statusChanged);
    const DraftSyncStatus failed = DraftSyncStatus::failed(
        QStringLiteral("Synkinformationen för utkastet var skadad och har flyttats undan. Försök igen."));
    EXPECT_EQ(engine->status(draft.id), failed);
    EXPECT_EQ(told.count(), 1);
    // It stays in view although the file is gone; the record starts over empty.
    EXPECT_EQ(engine->status(draft.id), failed);
    EXPECT_FALSE(QFile::exists(engine->records().filePath(draft.id)));
    EXPECT_TRUE(engine->records().record(draft.id).isEmpty());
    // derivedStatus() passes over the published failure and sees an empty record and an unchanged
    // draft, hence synced, while status() keeps showing the failure.
    EXPECT_EQ(engine->derivedStatus(draft), DraftSyncStatus::synced());
}

TEST_F(SyncStatusTest, ARecordThatCannotBeReadFailsTheDraft)
{
    const DraftDocument draft = uploaded();
    repository->insertDraft(draft);
    // A directory at the record's path makes reading it as a file fail. This differs from damaged
    // content and has its own message.
    ASSERT_TRUE(QDir().mkpath(engine->records().filePath(draft.id)));
    // The draft equals its base, so the unreadable record alone makes the answer true: when in
    // doubt, changes count as unpushed.
    EXPECT_TRUE(engine->hasUnpushedChanges(draft));
    EXPECT_EQ(engine->status(draft.id),
              DraftSyncStatus::failed(
                  QStringLiteral("Synkinformationen för utkastet kunde inte läsas. Försök igen.")));
}

TEST(SyncEngineClassification, PermanentFailuresAreRefusalsAndUnreadableAnswers)
{
    // Among the 4xx answers listed, 408, 409 and 429 are not permanent, nor are the 5xx ones. A
    // 401 answer is permanent while sessionExpired() is not, so the two must not be merged.
    const std::vector<std::pair<APIError, bool>> cases = {
        {APIError::http(400), true},
        {APIError::http(401), true},
        {APIError::http(403), true},
        {APIError::http(404), true},
        {APIError::http(410), true},
        {APIError::http(422), true},
        {APIError::http(408), false},
        {APIError::http(409), false},
        {APIError::http(429), false},
        {APIError::http(500), false},
        {APIError::http(503), false},
        {APIError::http(599), false},
        {APIError::decoding(QStringLiteral("x")), true},
        {APIError::transport(QStringLiteral("x")), false},
        {APIError::sessionExpired(), false},
        {APIError::offline(), false},
    };
    // The rows have no names, so a failure prints the error's kind and status to identify the row.
    for (const auto &[error, permanent] : cases)
        EXPECT_EQ(SyncEngine::isPermanentFailure(error), permanent)
            << int(error.kind()) << " " << error.status();
}

TEST(SyncEngineTexts, TheEngineSpeaksSwedish)
{
    // The wording is compared in full, so a changed message must be changed here too. The
    // keptLocal case above shows this same text as its failure.
    EXPECT_EQ(SyncEngine::alreadySentMessage(),
              QStringLiteral(
                  "Dokumentet har redan skickats för signering. Dina ändringar har inte sparats i mirvo men "
                  "finns kvar på den här datorn."));
    EXPECT_EQ(SyncEngine::changedOnServiceMessage(),
              QStringLiteral(
                  "Utkastet har ändrats i mirvo sedan du hämtade det. Välj vilken version du vill behålla "
                  "innan du skickar."));
    EXPECT_EQ(
        SyncEngine::notSavedMessage(),
        QStringLiteral("Utkastet kunde inte sparas i mirvo. Kontrollera anslutningen och försök igen."));
    EXPECT_EQ(SyncError::missingFile().description(),
              QStringLiteral("PDF-filen för utkastet saknas på den här datorn."));
    EXPECT_EQ(SyncError::unresolvedParty().description(),
              QStringLiteral("En ruta hör till en part som inte finns i mirvo ännu."));
    // notSynced() passes the caller's text on unchanged, unlike the two errors above, which bring
    // their own.
    EXPECT_EQ(SyncError::notSynced(QStringLiteral("Vad som helst")).description(),
              QStringLiteral("Vad som helst"));
    EXPECT_EQ(SyncError::notSynced(QStringLiteral("a")), SyncError::notSynced(QStringLiteral("a")));
    // Uses == inside EXPECT_FALSE so that the equality operator itself is tested: the same case
    // with different texts is not equal.
    EXPECT_FALSE(SyncError::notSynced(QStringLiteral("a")) == SyncError::notSynced(QStringLiteral("b")));
    EXPECT_FALSE(SyncError::missingFile() == SyncError::unresolvedParty());
}
