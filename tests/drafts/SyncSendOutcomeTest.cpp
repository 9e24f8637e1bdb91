// What a send ends in when the service answers with faults at each step: one outcome per send, at
// most one send per document, every repeat under its recorded key, and a draft that the service
// holds as sent locked as sent the moment any read sees it. A send whose outcome stays unknown is
// read back on its own timer, which the test's clock drives.
#include "SyncFixture.h"

#include "drafts/DraftRepository.h"
#include "drafts/SyncError.h"
#include "service/APIError.h"

#include <QCoreApplication>
#include <QRegularExpression>

using namespace std::chrono_literals;
using testsupport::FakeDocumentService;
using Fault = FakeDocumentService::Fault;
using FaultKind = FakeDocumentService::FaultKind;

namespace {

const QString kSendPath = QStringLiteral("documents/[^/]+/send");
const QString kDocumentPath = QStringLiteral("documents/[^/]+");

const QList<QPair<QByteArray, QByteArray>> kGzip{{QByteArray("Content-Encoding"), QByteArray("gzip")}};

// How a request of a step goes wrong.
struct Trouble {
    const char *name;
    Fault fault;
    // Held by the service until the request's time-out on the test's clock has passed.
    bool stalls = false;
};

const Trouble kTroubles[] = {
    {"cut after it was applied", Fault{FaultKind::dropAfter}},
    {"cut before it was applied", Fault{FaultKind::dropBefore}},
    {"500 after it was applied", Fault{FaultKind::answerAfter, 500}},
    {"503 before it was applied", Fault{FaultKind::refuse, 503}},
    // A type the server leaves alone: it would otherwise pack the body itself.
    {"a false gzip after it was applied",
     Fault{FaultKind::answerAfter, 200, "not gzip", kGzip, "application/octet-stream"}},
    {"a false gzip before it was applied",
     Fault{FaultKind::refuse, 200, "not gzip", kGzip, "application/octet-stream"}},
    {"a stall past the time-out before it was applied", Fault{FaultKind::holdBefore}, true},
    {"a stall past the time-out after it was applied", Fault{FaultKind::holdAfter}, true},
};

class SyncSendOutcomeTest : public SyncFixture {
protected:
    QString doc(const QUuid &id) const { return documentID(id); }

    // Sends of the draft's document the service took.
    int sendsApplied(const QUuid &id) const
    {
        return int(service.appliedWrites().count(QStringLiteral("POST documents/%1/send").arg(doc(id))));
    }

    int reads(const QUuid &id) const
    {
        return harness.service.count(QStringLiteral("GET"), api(QStringLiteral("documents/") + doc(id)));
    }

    // The requests whose method and API path (after the prefix) match.
    QList<testsupport::RecordedRequest> requestsOf(const QString &method, const QString &pathPattern) const
    {
        const QRegularExpression path(QRegularExpression::anchoredPattern(pathPattern));
        QList<testsupport::RecordedRequest> matching;
        for (const testsupport::RecordedRequest &request : harness.service.requests()) {
            if (request.method == method && path.match(request.path.mid(api({}).size())).hasMatch())
                matching.append(request);
        }
        return matching;
    }

    int applied(const QString &method, const QString &pathPattern) const
    {
        const QRegularExpression line(
            QRegularExpression::anchoredPattern(method + QLatin1Char(' ') + pathPattern));
        int count = 0;
        for (const QString &write : service.appliedWrites())
            count += line.match(write).hasMatch() ? 1 : 0;
        return count;
    }

    // Runs a send to its end; a send whose request the service holds is let go past its time-out.
    testsupport::StartedTask<SyncEngine::SendOutcome> &runSend(const QUuid &id, bool stalls,
                                                               const std::optional<QString> &message)
    {
        running =
            std::make_unique<testsupport::StartedTask<SyncEngine::SendOutcome>>(engine->send(id, message));
        if (stalls) {
            EXPECT_TRUE(service.waitUntilHeld());
            harness.clock.advance(60s);
        }
        EXPECT_TRUE(running->finish());
        return *running;
    }

    // The draft reads as the service's sent document: status and base, nothing left to send.
    void expectLockedAsSent(const QUuid &id, const DraftSyncStatus &status)
    {
        EXPECT_EQ(draft(id).status, QStringLiteral("PENDING"));
        ASSERT_TRUE(draft(id).baseSnapshot().has_value());
        EXPECT_EQ(draft(id).baseSnapshot()->status, DocumentStatus::pending);
        EXPECT_FALSE(recordOnDisk(id).send.has_value());
        EXPECT_FALSE(recordOnDisk(id).push.has_value());
        EXPECT_FALSE(engine->isSendOutcomeUnknown(id));
        EXPECT_EQ(this->status(id), status);
        EXPECT_EQ(service.document(doc(id))->status, DocumentStatus::pending);
        EXPECT_EQ(sendsApplied(id), 1);
    }

    // A send the service took, answering 500, whose read right after it met a 503.
    QUuid sentUnseen()
    {
        const QUuid id = syncedDraft();
        service.arm(Fault{FaultKind::answerAfter, 500}, QStringLiteral("POST"), kSendPath);
        // The push reads the document first; the second read is the one after the send.
        service.arm(Fault{FaultKind::refuse, 503}, QStringLiteral("GET"), kDocumentPath, 1);
        const std::optional<APIError> error =
            testsupport::awaitError<APIError>(engine->send(id, std::nullopt));
        EXPECT_TRUE(error.has_value());
        EXPECT_EQ(draft(id).status, QStringLiteral("DRAFT"));
        EXPECT_TRUE(recordOnDisk(id).send.has_value());
        EXPECT_TRUE(engine->isSendOutcomeUnknown(id));
        EXPECT_EQ(sendsApplied(id), 1);
        return id;
    }

    // Drops the sign-in, as a sign-out does.
    void signOut()
    {
        harness.tokens.clear();
        session->signOutLocally();
    }

    void signInAgain()
    {
        harness.signIn(QStringLiteral("a1"), QStringLiteral("r1"));
        harness.service.on(QStringLiteral("GET"), api(QStringLiteral("me")),
                           testsupport::FakeResponse::json(200, R"({"userId":"u-1","email":"a@example.se",
            "name":"Anna","locale":"sv","workspace":{"id":"w-1","slug":"w","name":"W","color":"#336699",
            "icon":"briefcase","permissions":[]},"organization":{"id":"o-1","name":"O","logo":null,
            "packageId":"p"},"workspaces":[]})"));
        testsupport::await(session->restore());
        EXPECT_EQ(session->state(), AppSession::State::signedIn);
    }

    std::unique_ptr<testsupport::StartedTask<SyncEngine::SendOutcome>> running;
};

} // namespace

// The send went through unseen; the user then adds a party. Whichever read comes next (a sync, the
// read-back timer, a conflict's resolution, another press), the draft takes the service's sent
// state at once: locked, "Skicka" gone with it, the party kept here with the sentence that says
// it was not saved, and nothing sent again.
TEST_F(SyncSendOutcomeTest, ADraftTheServiceSentIsLockedAsSentByTheNextReadOfAnyKind)
{
    struct Case {
        const char *name;
        std::function<void(const QUuid &)> learn;
    };
    const Case cases[] = {
        {"a sync", [this](const QUuid &id) { push(id); }},
        {"the read-back, after two of its reads met 503s",
         [this](const QUuid &id) {
             service.arm(Fault{FaultKind::refuse, 503}, QStringLiteral("GET"), kDocumentPath);
             service.arm(Fault{FaultKind::refuse, 503}, QStringLiteral("GET"), kDocumentPath);
             for (int read = 1; read <= 3; ++read) {
                 const int before = reads(id);
                 ASSERT_TRUE(harness.clock.advanceToNextAlarm());
                 ASSERT_TRUE(testsupport::runUntil(
                     [&] { return reads(id) == before + 1 && !engine->isReadingBack(id); }));
             }
             EXPECT_FALSE(engine->isSendOutcomeUnknown(id));
         }},
        {"a conflict's resolution",
         [this](const QUuid &id) { testsupport::await(engine->resolveConflict(id, true)); }},
        {"another press", [this](const QUuid &id) { testsupport::await(engine->send(id, std::nullopt)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QUuid id = sentUnseen();
        addParty(id, QStringLiteral("Bo"));
        c.learn(id);

        expectLockedAsSent(id, DraftSyncStatus::failed(SyncEngine::alreadySentMessage()));
        EXPECT_TRUE(partyNamed(id, QStringLiteral("Bo")).has_value());
        EXPECT_TRUE(recordOnDisk(id).keptLocal);
        EXPECT_EQ(service.document(doc(id))->signers.size(), 1);
        EXPECT_EQ(harness.clock.pendingAlarms(), 0);
        // Every later sync and send only reads: the document is sent, the party stays here.
        push(id);
        testsupport::await(engine->send(id, std::nullopt));
        expectLockedAsSent(id, DraftSyncStatus::failed(SyncEngine::alreadySentMessage()));
        EXPECT_EQ(requestsOf(QStringLiteral("POST"), kSendPath).size(), 1);
        harness.service.clearRequests();
        service.disarmAll();
    }
}

// A write of the send's own sync whose answer is lost, or that the service refuses for now, is
// finished under its key before the send decides: the press ends sent, the write is applied once,
// and no error is left beside a toolbar that reports the draft saved.
TEST_F(SyncSendOutcomeTest, AWriteOfTheSendsSyncThatMeetsAFaultIsFinishedUnderItsKeyBeforeTheSend)
{
    struct Step {
        const char *name;
        QString method;
        QString path;
    };
    const Step steps[] = {
        {"rename", QStringLiteral("PATCH"), kDocumentPath},
        {"add signer", QStringLiteral("POST"), QStringLiteral("documents/[^/]+/signers")},
        {"update signer", QStringLiteral("PATCH"), QStringLiteral("documents/[^/]+/signers/[^/]+")},
        {"place fields", QStringLiteral("PATCH"),
         QStringLiteral("documents/[^/]+/pdf-blocks/[^/]+/placed-fields")},
        {"remove signer", QStringLiteral("DELETE"), QStringLiteral("documents/[^/]+/signers/[^/]+")},
    };
    for (const Step &step : steps) {
        for (const Trouble &trouble : kTroubles) {
            SCOPED_TRACE(std::string(step.name) + ", " + trouble.name);
            const QUuid id = syncedDraft({QStringLiteral("Anna"), QStringLiteral("Bo")});
            repository->modifyDraft(id, [](DraftDocument &d) { d.name = QStringLiteral("Nytt namn"); });
            repository->updateParty(partyNamed(id, QStringLiteral("Anna"))->id,
                                    [](DraftParty &party) { party.name = QStringLiteral("Anna B"); });
            repository->removeParties(partyNamed(id, QStringLiteral("Bo"))->id);
            const DraftParty cecilia = addParty(id, QStringLiteral("Cecilia"));
            repository->upsertFields(fieldFor(QStringLiteral("f1")), std::nullopt, cecilia.id, id);
            service.arm(trouble.fault, step.method, step.path);

            testsupport::StartedTask<SyncEngine::SendOutcome> &sending =
                runSend(id, trouble.stalls, QStringLiteral("Hej"));
            EXPECT_TRUE(sending.succeeded());
            service.releaseAll();
            ASSERT_TRUE(testsupport::runUntil([&] { return service.heldCount() == 0; }));

            expectLockedAsSent(id, DraftSyncStatus::synced());
            QString path = step.path;
            path.replace(kDocumentPath, QStringLiteral("documents/") + QRegularExpression::escape(doc(id)));
            EXPECT_EQ(applied(step.method, path), 1);
            const QList<testsupport::RecordedRequest> tries = requestsOf(step.method, path);
            ASSERT_GE(tries.size(), 2);
            for (const testsupport::RecordedRequest &attempt : tries)
                EXPECT_EQ(attempt.header("Idempotency-Key"), tries[0].header("Idempotency-Key"));
            const testsupport::FakeDocument sent = *service.document(doc(id));
            EXPECT_EQ(sent.name, QStringLiteral("Nytt namn"));
            ASSERT_EQ(sent.signers.size(), 2);
            EXPECT_EQ(sent.signers[0].name, QStringLiteral("Anna B"));
            EXPECT_EQ(sent.signers[1].name, QStringLiteral("Cecilia"));
            ASSERT_EQ(sent.blocks.value(0).placedFields.size(), 1);
            EXPECT_EQ(sent.sentMessage, QStringLiteral("Hej"));
            service.disarmAll();
        }
    }
}

// The same for the creation of a draft never uploaded: one document, sent once.
TEST_F(SyncSendOutcomeTest, ACreationStepThatMeetsAFaultIsFinishedBeforeTheSend)
{
    struct Step {
        const char *name;
        QString method;
        QString path;
    };
    const Step steps[] = {
        {"upload target", QStringLiteral("POST"), QStringLiteral("uploads")},
        {"upload", QStringLiteral("PUT"), QStringLiteral("upload/.+")},
        {"create", QStringLiteral("POST"), QStringLiteral("documents")},
    };
    for (const Step &step : steps) {
        for (const Trouble &trouble : kTroubles) {
            SCOPED_TRACE(std::string(step.name) + ", " + trouble.name);
            const QList<testsupport::FakeDocument> before = service.documents();
            const QUuid id = newDraft({QStringLiteral("Anna")});
            service.arm(trouble.fault, step.method, step.path);

            testsupport::StartedTask<SyncEngine::SendOutcome> &sending =
                runSend(id, trouble.stalls, std::nullopt);
            EXPECT_TRUE(sending.succeeded());
            service.releaseAll();
            ASSERT_TRUE(testsupport::runUntil([&] { return service.heldCount() == 0; }));

            EXPECT_EQ(service.documents().size(), before.size() + 1);
            expectLockedAsSent(id, DraftSyncStatus::synced());
            EXPECT_EQ(service.document(doc(id))->signers.size(), 1);
            service.disarmAll();
        }
    }
}

// The send request itself at fault: taken or not, one press ends in what happened; a send whose
// outcome stays unknown keeps its key, is read back on its timer, and is learned without another
// press when the service takes it late.
TEST_F(SyncSendOutcomeTest, TheSendRequestAtFaultEndsInWhatHappenedAndAnUnknownOneIsLearnedLater)
{
    for (const Trouble &trouble : kTroubles) {
        SCOPED_TRACE(trouble.name);
        const QUuid id = syncedDraft();
        service.arm(trouble.fault, QStringLiteral("POST"), kSendPath);
        testsupport::StartedTask<SyncEngine::SendOutcome> &sending =
            runSend(id, trouble.stalls, std::nullopt);
        const QList<testsupport::RecordedRequest> sends = requestsOf(QStringLiteral("POST"), kSendPath);
        ASSERT_EQ(sends.size(), 1);
        if (sending.succeeded()) {
            // Taken: the read right after it saw the document sent.
            service.releaseAll();
            expectLockedAsSent(id, DraftSyncStatus::synced());
        } else {
            // Not taken by the time it was read: the key stays and the timer reads on.
            EXPECT_EQ(sendsApplied(id), 0);
            EXPECT_EQ(draft(id).status, QStringLiteral("DRAFT"));
            ASSERT_TRUE(recordOnDisk(id).send.has_value());
            EXPECT_EQ(recordOnDisk(id).send->key.toUtf8(), sends[0].header("Idempotency-Key"));
            EXPECT_TRUE(engine->isSendOutcomeUnknown(id));
            EXPECT_EQ(harness.clock.nextAlarmIn(), std::optional<std::chrono::milliseconds>(30s));
            // A stalled request is taken late by the service; the others never arrive.
            service.releaseAll();
            if (trouble.stalls) {
                ASSERT_TRUE(testsupport::runUntil([&] { return sendsApplied(id) == 1; }));
                const int readsBefore = reads(id);
                ASSERT_TRUE(harness.clock.advanceToNextAlarm());
                ASSERT_TRUE(testsupport::runUntil([&] { return !engine->isSendOutcomeUnknown(id); }));
                EXPECT_EQ(reads(id), readsBefore + 1);
                expectLockedAsSent(id, DraftSyncStatus::synced());
            } else {
                // Pressed again: the same key, taken once.
                EXPECT_EQ(testsupport::await(engine->send(id, std::nullopt)), SyncEngine::SendOutcome::sent);
                const QList<testsupport::RecordedRequest> again =
                    requestsOf(QStringLiteral("POST"), kSendPath);
                ASSERT_EQ(again.size(), 2);
                EXPECT_EQ(again[1].header("Idempotency-Key"), again[0].header("Idempotency-Key"));
                expectLockedAsSent(id, DraftSyncStatus::synced());
            }
        }
        EXPECT_EQ(harness.clock.pendingAlarms(), 0);
        harness.service.clearRequests();
        service.disarmAll();
    }
}

// The read-back reads 30 s, then 1, 2 and 5 minutes after the read before, then every 5 minutes;
// not a moment early, and never while the service cannot be read (the sync status says the outcome
// is unknown instead), going on at once when it can again. A sync between two reads leaves the
// schedule alone, and nothing of it ever sends.
TEST_F(SyncSendOutcomeTest, TheReadBackFollowsItsScheduleWhileTheServiceCanBeReadAndNeverSends)
{
    const QUuid id = syncedDraft();
    service.arm(Fault{FaultKind::refuse, 503}, QStringLiteral("POST"), kSendPath);
    EXPECT_TRUE(testsupport::awaitError<APIError>(engine->send(id, std::nullopt)).has_value());
    ASSERT_TRUE(engine->isSendOutcomeUnknown(id));
    const auto readAfter = [&](std::chrono::milliseconds wait) {
        const int before = reads(id);
        ASSERT_EQ(harness.clock.nextAlarmIn(), std::optional<std::chrono::milliseconds>(wait));
        harness.clock.advance(wait - 1ms);
        QCoreApplication::processEvents();
        EXPECT_EQ(reads(id), before);
        EXPECT_FALSE(engine->isReadingBack(id));
        harness.clock.advance(1ms);
        ASSERT_TRUE(
            testsupport::runUntil([&] { return reads(id) == before + 1 && !engine->isReadingBack(id); }));
        EXPECT_TRUE(engine->isSendOutcomeUnknown(id));
    };
    readAfter(30s);
    readAfter(1min);
    harness.clock.advance(10s);
    repository->upsertFields(fieldFor(QStringLiteral("f1")), std::nullopt, std::nullopt, id);
    push(id);
    ASSERT_EQ(status(id), DraftSyncStatus::synced());
    readAfter(2min - 10s);
    readAfter(5min);
    readAfter(5min);
    readAfter(5min);

    // Offline: nothing is read, and the status no longer claims the draft saved.
    engine->networkChanged(false);
    EXPECT_EQ(harness.clock.pendingAlarms(), 0);
    EXPECT_EQ(status(id), DraftSyncStatus::failed(QStringLiteral("Okänt om dokumentet skickades.")));
    int before = reads(id);
    harness.clock.advance(1h);
    EXPECT_EQ(reads(id), before);
    // Online again: read at once (the catch-up's sync reads too), then the schedule goes on.
    engine->networkChanged(true);
    testsupport::await(engine->syncNow(id));
    EXPECT_GE(reads(id), before + 2);
    EXPECT_TRUE(engine->isSendOutcomeUnknown(id));
    EXPECT_EQ(status(id), DraftSyncStatus::synced());
    EXPECT_EQ(harness.clock.nextAlarmIn(), std::optional<std::chrono::milliseconds>(5min));

    // Signed out: the same, and the user is asked to sign in.
    signOut();
    EXPECT_EQ(harness.clock.pendingAlarms(), 0);
    EXPECT_EQ(status(id),
              DraftSyncStatus::failed(QStringLiteral("Okänt om dokumentet skickades. Logga in för att se.")));
    before = reads(id);
    harness.clock.advance(1h);
    EXPECT_EQ(reads(id), before);
    signInAgain();
    testsupport::await(engine->syncNow(id));
    EXPECT_GT(reads(id), before);
    EXPECT_EQ(status(id), DraftSyncStatus::synced());
    EXPECT_EQ(harness.clock.nextAlarmIn(), std::optional<std::chrono::milliseconds>(5min));

    // The only send was the first; a press now sends under its key and ends the read-backs.
    EXPECT_EQ(requestsOf(QStringLiteral("POST"), kSendPath).size(), 1);
    EXPECT_EQ(testsupport::await(engine->send(id, std::nullopt)), SyncEngine::SendOutcome::sent);
    const QList<testsupport::RecordedRequest> sends = requestsOf(QStringLiteral("POST"), kSendPath);
    ASSERT_EQ(sends.size(), 2);
    EXPECT_EQ(sends[1].header("Idempotency-Key"), sends[0].header("Idempotency-Key"));
    expectLockedAsSent(id, DraftSyncStatus::synced());
    EXPECT_EQ(harness.clock.pendingAlarms(), 0);
}

// Stopped while the send request was out, and started again signed out: the application cannot
// know whether the service took it, and says so instead of "saved"; offline, the same. Once it can
// read, the service tells, and the draft follows. A send the service answered as refused is known
// not sent, and says nothing of the kind.
TEST_F(SyncSendOutcomeTest, ARestartWithASendOfUnknownOutcomeSaysSoUntilTheServiceTells)
{
    const QUuid id = syncedDraft();
    service.arm(Fault{FaultKind::holdAfter}, QStringLiteral("POST"), kSendPath);
    {
        testsupport::StartedTask<SyncEngine::SendOutcome> sending(engine->send(id, std::nullopt));
        ASSERT_TRUE(service.waitUntilHeld());
        ASSERT_TRUE(recordOnDisk(id).send.has_value());
        // The run ends here, as after a kill: nothing more of it reaches the draft.
        engine.reset();
        service.releaseAll();
        ASSERT_TRUE(sending.finish());
        EXPECT_FALSE(sending.succeeded());
    }
    ASSERT_EQ(sendsApplied(id), 1);
    EXPECT_EQ(draft(id).status, QStringLiteral("DRAFT"));

    signOut();
    engine = std::make_unique<SyncEngine>(*session, *repository, false);
    engine->setClock(harness.clock);
    EXPECT_TRUE(engine->isSendOutcomeUnknown(id));
    EXPECT_EQ(status(id),
              DraftSyncStatus::failed(QStringLiteral("Okänt om dokumentet skickades. Logga in för att se.")));
    EXPECT_EQ(harness.clock.pendingAlarms(), 0);
    engine->networkChanged(false);
    signInAgain();
    EXPECT_EQ(status(id), DraftSyncStatus::failed(QStringLiteral("Okänt om dokumentet skickades.")));
    EXPECT_EQ(draft(id).status, QStringLiteral("DRAFT"));

    const int before = reads(id);
    engine->networkChanged(true);
    ASSERT_TRUE(testsupport::runUntil([&] { return !engine->isSendOutcomeUnknown(id); }));
    EXPECT_GT(reads(id), before);
    expectLockedAsSent(id, DraftSyncStatus::synced());

    // Refused by the service: known not sent, nothing to read back.
    const QUuid refused = syncedDraft();
    SyncRecord record;
    record.send = SyncRecord::SendIntent{QStringLiteral("k"), std::nullopt, true};
    engine->records().save(record, refused);
    engine = std::make_unique<SyncEngine>(*session, *repository, false);
    EXPECT_FALSE(engine->isSendOutcomeUnknown(refused));
    EXPECT_EQ(status(refused), DraftSyncStatus::synced());
}

// A read-back that falls due while the user's next press is sending waits for that send, which it
// never crosses; when that send ends unknown too, the reads start over from their first wait, and
// the service still takes the document once.
TEST_F(SyncSendOutcomeTest, AReadBackDueDuringASendWaitsForItAndStartsOverWhenItEndsUnknown)
{
    const QUuid id = syncedDraft();
    service.arm(Fault{FaultKind::refuse, 503}, QStringLiteral("POST"), kSendPath);
    EXPECT_TRUE(testsupport::awaitError<APIError>(engine->send(id, std::nullopt)).has_value());
    ASSERT_EQ(harness.clock.nextAlarmIn(), std::optional<std::chrono::milliseconds>(30s));

    service.arm(Fault{FaultKind::holdBefore}, QStringLiteral("POST"), kSendPath);
    testsupport::StartedTask<SyncEngine::SendOutcome> pressed(engine->send(id, std::nullopt));
    ASSERT_TRUE(service.waitUntilHeld());
    const int before = reads(id);
    harness.clock.advance(30s);
    EXPECT_TRUE(engine->isReadingBack(id));
    QCoreApplication::processEvents();
    EXPECT_EQ(reads(id), before);

    // The held send times out: read back as a draft, it is unknown again, and the waiting read
    // goes after it. The clock moves a whole time-out: the client may hear of its own upload only
    // in the turn of the loop above, which starts its idle time over from there.
    harness.clock.advance(60s);
    ASSERT_TRUE(pressed.finish());
    EXPECT_TRUE(pressed.error<APIError>().has_value());
    ASSERT_TRUE(testsupport::runUntil([&] { return !engine->isReadingBack(id); }));
    EXPECT_EQ(reads(id), before + 2);
    EXPECT_TRUE(engine->isSendOutcomeUnknown(id));
    EXPECT_EQ(harness.clock.nextAlarmIn(), std::optional<std::chrono::milliseconds>(30s));
    const QList<testsupport::RecordedRequest> sends = requestsOf(QStringLiteral("POST"), kSendPath);
    ASSERT_EQ(sends.size(), 2);
    EXPECT_EQ(sends[1].header("Idempotency-Key"), sends[0].header("Idempotency-Key"));
    EXPECT_EQ(sendsApplied(id), 0);

    // The service takes the held request after all; the next read finds it.
    service.releaseAll();
    ASSERT_TRUE(testsupport::runUntil([&] { return sendsApplied(id) == 1; }));
    ASSERT_TRUE(harness.clock.advanceToNextAlarm());
    ASSERT_TRUE(testsupport::runUntil([&] { return !engine->isSendOutcomeUnknown(id); }));
    expectLockedAsSent(id, DraftSyncStatus::synced());
    EXPECT_EQ(requestsOf(QStringLiteral("POST"), kSendPath).size(), 2);
}
