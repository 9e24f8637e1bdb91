// Sending a draft for signing: once, with a key recorded before the request, never again once the
// service holds the document as sent, and read back afterwards.
#include "SyncFixture.h"

#include "drafts/DraftRepository.h"
#include "drafts/SyncError.h"
#include "service/APIError.h"

#include <QSignalSpy>

using testsupport::FakeDocumentService;
using Fault = FakeDocumentService::Fault;
using FaultKind = FakeDocumentService::FaultKind;

namespace {

const QString kSendPath = QStringLiteral("documents/[^/]+/send");

class SyncSendTest : public SyncFixture {
protected:
    SyncEngine::SendOutcome send(const QUuid &id, const std::optional<QString> &message = std::nullopt)
    {
        return testsupport::await(engine->send(id, message));
    }

    // The text of the SyncError the send ends with; empty when it ends otherwise.
    QString refusal(const QUuid &id)
    {
        try {
            send(id);
        } catch (const SyncError &error) {
            return error.description();
        } catch (...) {
        }
        return {};
    }

    int sendsApplied() const
    {
        int sends = 0;
        for (const QString &write : service.appliedWrites())
            sends += write.endsWith(QStringLiteral("/send")) ? 1 : 0;
        return sends;
    }

    QList<testsupport::RecordedRequest> sendRequests() const
    {
        return harness.service.requests(QStringLiteral("POST"),
                                        api(QStringLiteral("documents/%1/send").arg(onlyDocument().id)));
    }

    // The draft reads as sent: the service's status, read back as the base, and no intent left.
    void expectReadAsSent(const QUuid &id)
    {
        EXPECT_EQ(draft(id).status, QStringLiteral("PENDING"));
        ASSERT_TRUE(draft(id).baseSnapshot().has_value());
        EXPECT_EQ(draft(id).baseSnapshot()->status, DocumentStatus::pending);
        EXPECT_FALSE(recordOnDisk(id).send.has_value());
        EXPECT_FALSE(engine->isSendOutcomeUnknown(id));
        EXPECT_EQ(status(id), DraftSyncStatus::synced());
    }
};

} // namespace

TEST_F(SyncSendTest, SendsOnceWithItsRecordedKeyAndReadsTheDocumentBack)
{
    const QUuid id = syncedDraft();
    const QString doc = documentID(id);
    send(id);

    EXPECT_EQ(sent(), (QStringList{QStringLiteral("GET documents/") + doc,
                                   QStringLiteral("GET documents/%1/pdf-blocks").arg(doc),
                                   QStringLiteral("POST documents/%1/send").arg(doc),
                                   QStringLiteral("GET documents/") + doc,
                                   QStringLiteral("GET documents/%1/pdf-blocks").arg(doc)}));
    const QList<testsupport::RecordedRequest> sends = sendRequests();
    ASSERT_EQ(sends.size(), 1);
    EXPECT_EQ(sends[0].body, QByteArray("{}"));
    const std::optional<QByteArray> key = sends[0].header("Idempotency-Key");
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->size(), 36);
    EXPECT_EQ(*key, key->toLower());
    EXPECT_EQ(onlyDocument().status, DocumentStatus::pending);
    expectReadAsSent(id);
    // Name, parties and fields stay as they were.
    EXPECT_EQ(draft(id).name, QStringLiteral("Avtal"));
    EXPECT_EQ(draft(id).parties.size(), 1);
}

TEST_F(SyncSendTest, AMessageAndASigningOrderGoWithTheSend)
{
    const QUuid id = syncedDraft({QStringLiteral("Anna"), QStringLiteral("Bo")});
    repository->updateParty(partyNamed(id, QStringLiteral("Bo"))->id,
                            [](DraftParty &party) { party.signingOrder = 2; });
    send(id, QStringLiteral("Hej, skriv under"));

    const QString doc = documentID(id);
    const QList<testsupport::RecordedRequest> patches =
        harness.service.requests(QStringLiteral("PATCH"), api(QStringLiteral("documents/") + doc));
    // The party's order went out with the push; the document's order on its own, without a key.
    const auto order =
        std::find_if(patches.begin(), patches.end(), [](const testsupport::RecordedRequest &r) {
            return r.body == QByteArray("{\"meta\":{\"signingOrder\":\"SEQUENTIAL\"}}");
        });
    ASSERT_NE(order, patches.end());
    EXPECT_FALSE(order->hasHeader("Idempotency-Key"));
    const QStringList lines = sent();
    EXPECT_LT(lines.indexOf(QStringLiteral("PATCH documents/") + doc),
              lines.indexOf(QStringLiteral("POST documents/%1/send").arg(doc)));
    EXPECT_EQ(onlyDocument().signingOrder, QStringLiteral("SEQUENTIAL"));
    EXPECT_EQ(sendRequests().at(0).body, QByteArray("{\"customMessage\":\"Hej, skriv under\"}"));
    EXPECT_EQ(onlyDocument().sentMessage, QStringLiteral("Hej, skriv under"));
    expectReadAsSent(id);
}

TEST_F(SyncSendTest, WithoutASigningOrderTheDocumentsOrderIsLeftAlone)
{
    const QUuid id = syncedDraft();
    send(id);
    EXPECT_EQ(
        harness.service.count(QStringLiteral("PATCH"), api(QStringLiteral("documents/") + documentID(id))),
        0);
    EXPECT_EQ(onlyDocument().signingOrder, QStringLiteral("PARALLEL"));
}

TEST_F(SyncSendTest, ANeverUploadedDraftIsCreatedThenSent)
{
    const QUuid id = newDraft({QStringLiteral("Anna")});
    send(id);
    EXPECT_EQ(sendsApplied(), 1);
    EXPECT_EQ(onlyDocument().signers.size(), 1);
    expectReadAsSent(id);
}

TEST_F(SyncSendTest, AnUndecodableSendAnswerCountsAsSentAndARetrySendsNothingMore)
{
    const QUuid id = syncedDraft();
    service.arm(Fault{FaultKind::garbageAfter}, QStringLiteral("POST"), kSendPath);
    send(id);
    EXPECT_EQ(sendsApplied(), 1);
    expectReadAsSent(id);

    send(id);
    EXPECT_EQ(sendRequests().size(), 1);
    EXPECT_EQ(sendsApplied(), 1);
    expectReadAsSent(id);
}

TEST_F(SyncSendTest, ARefreshFailingAfterASendKeepsTheIntentAndARetrySendsNothingMore)
{
    const QUuid id = syncedDraft();
    // The push reads the document first; the second read is the refresh's.
    service.arm(Fault{FaultKind::refuse, 503}, QStringLiteral("GET"), QStringLiteral("documents/[^/]+"), 1);
    const std::optional<APIError> error = testsupport::awaitError<APIError>(engine->send(id, std::nullopt));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->status(), 503);
    EXPECT_EQ(sendsApplied(), 1);
    EXPECT_TRUE(recordOnDisk(id).send.has_value());
    EXPECT_EQ(draft(id).status, QStringLiteral("DRAFT"));

    harness.service.clearRequests();
    send(id);
    const QString doc = documentID(id);
    // The intent sends the retry to the service's state first, which shows the send.
    EXPECT_EQ(sent(),
              (QStringList{QStringLiteral("GET documents/") + doc, QStringLiteral("GET documents/") + doc,
                           QStringLiteral("GET documents/%1/pdf-blocks").arg(doc)}));
    EXPECT_EQ(sendsApplied(), 1);
    expectReadAsSent(id);
}

// A refusal the service answered is known not sent: a repeatable one (409, 429) keeps its key,
// marked refused, a final one drops it. A 503 may come after the service took the send: its
// outcome stays unknown (read back later) until the next send settles it.
TEST_F(SyncSendTest, AFailedSendKeepsOrDropsItsIntentByTheKindOfFailure)
{
    struct Case {
        int status;
        bool keeps;
        bool unknown;
    };
    for (const Case c : {Case{409, true, false}, Case{429, true, false}, Case{503, true, true},
                         Case{400, false, false}, Case{403, false, false}, Case{422, false, false}}) {
        SCOPED_TRACE(c.status);
        const QUuid id = syncedDraft();
        service.arm(Fault{FaultKind::refuse, c.status}, QStringLiteral("POST"), kSendPath);
        const std::optional<APIError> error =
            testsupport::awaitError<APIError>(engine->send(id, std::nullopt));
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->status(), c.status);
        const std::optional<SyncRecord::SendIntent> intent = recordOnDisk(id).send;
        EXPECT_EQ(intent.has_value(), c.keeps);
        EXPECT_EQ(intent && intent->refused, c.keeps && !c.unknown);
        EXPECT_EQ(engine->isSendOutcomeUnknown(id), c.unknown);

        send(id);
        const QList<testsupport::RecordedRequest> sends = harness.service.requests(
            QStringLiteral("POST"), api(QStringLiteral("documents/%1/send").arg(documentID(id))));
        ASSERT_EQ(sends.size(), 2);
        EXPECT_EQ(sends[0].header("Idempotency-Key") == sends[1].header("Idempotency-Key"), c.keeps);
        EXPECT_EQ(draft(id).status, QStringLiteral("PENDING"));
        EXPECT_FALSE(recordOnDisk(id).send.has_value());
        EXPECT_FALSE(engine->isSendOutcomeUnknown(id));
    }
}

TEST_F(SyncSendTest, AnotherMessageTakesANewKey)
{
    const QUuid id = syncedDraft();
    service.arm(Fault{FaultKind::refuse, 503}, QStringLiteral("POST"), kSendPath);
    EXPECT_TRUE(testsupport::awaitError<APIError>(engine->send(id, QStringLiteral("Ett"))).has_value());
    const SyncRecord::SendIntent first = *recordOnDisk(id).send;
    EXPECT_EQ(first.message, QStringLiteral("Ett"));

    send(id, QStringLiteral("Två"));
    const QList<testsupport::RecordedRequest> sends = sendRequests();
    ASSERT_EQ(sends.size(), 2);
    EXPECT_EQ(sends[0].header("Idempotency-Key"), first.key.toUtf8());
    EXPECT_NE(sends[1].header("Idempotency-Key"), first.key.toUtf8());
    EXPECT_EQ(onlyDocument().sentMessage, QStringLiteral("Två"));
}

TEST_F(SyncSendTest, ADraftNotInStepIsRefusedWithTheReasonAndNothingIsSent)
{
    // Offline: the local change cannot go out.
    const QUuid offline = syncedDraft();
    repository->upsertFields(fieldFor(QStringLiteral("f1")), std::nullopt, std::nullopt, offline);
    engine->networkChanged(false);
    EXPECT_EQ(refusal(offline), SyncEngine::notSavedMessage());
    engine->networkChanged(true);
    EXPECT_EQ(sendsApplied(), 0);
}

TEST_F(SyncSendTest, ADraftInConflictIsRefused)
{
    const QUuid id = syncedDraft();
    repository->modifyDraft(id, [](DraftDocument &draft) { draft.name = QStringLiteral("Lokalt"); });
    service.edit(documentID(id),
                 [](testsupport::FakeDocument &document) { document.name = QStringLiteral("Webb"); });
    EXPECT_EQ(refusal(id), SyncEngine::changedOnServiceMessage());
    EXPECT_EQ(status(id), DraftSyncStatus::conflict());
    EXPECT_EQ(sendsApplied(), 0);
}

TEST_F(SyncSendTest, AMissingDraftIsRefused)
{
    EXPECT_EQ(refusal(QUuid::createUuid()), SyncEngine::notSavedMessage());
    EXPECT_TRUE(harness.service.requests().isEmpty());
}

TEST_F(SyncSendTest, ADocumentTheServiceHoldsAsSentIsNeverSentAgain)
{
    // Sent before, with the intent lost (a damaged record): the sync takes the sent state over.
    const QUuid id = syncedDraft();
    service.edit(documentID(id),
                 [](testsupport::FakeDocument &document) { document.status = DocumentStatus::pending; });
    send(id);
    EXPECT_TRUE(sendRequests().isEmpty());
    expectReadAsSent(id);

    // Read back as sent: a later send only reads the service again.
    harness.service.clearRequests();
    send(id);
    EXPECT_TRUE(sendRequests().isEmpty());
    expectReadAsSent(id);
}

TEST_F(SyncSendTest, OneSendOfADraftAtATime)
{
    const QUuid id = syncedDraft();
    QSignalSpy sending(engine.get(), &SyncEngine::sendingChanged);
    service.arm(Fault{FaultKind::holdBefore}, QStringLiteral("POST"), kSendPath);
    testsupport::StartedTask<SyncEngine::SendOutcome> first(engine->send(id, std::nullopt));
    testsupport::StartedTask<SyncEngine::SendOutcome> second(engine->send(id, QStringLiteral("Annat")));
    ASSERT_TRUE(service.waitUntilHeld());
    EXPECT_TRUE(engine->isSending(id));
    EXPECT_FALSE(engine->isSending(QUuid::createUuid()));
    EXPECT_EQ(sending.count(), 1);
    EXPECT_EQ(sendRequests().size(), 1);
    service.releaseAll();
    ASSERT_TRUE(first.finish());
    ASSERT_TRUE(second.finish());
    EXPECT_TRUE(first.succeeded());
    EXPECT_TRUE(second.succeeded());
    EXPECT_EQ(first.value(), SyncEngine::SendOutcome::sent);
    // The second found the document sent by the first: its message went nowhere, and it says so.
    EXPECT_EQ(second.value(), SyncEngine::SendOutcome::alreadySent);

    EXPECT_EQ(sendRequests().size(), 1);
    EXPECT_EQ(sendsApplied(), 1);
    EXPECT_FALSE(engine->isSending(id));
    ASSERT_EQ(sending.count(), 2);
    EXPECT_EQ(sending.at(1).at(0).value<QUuid>(), id);
    expectReadAsSent(id);
}

TEST_F(SyncSendTest, AFailedSendEndsSending)
{
    const QUuid id = syncedDraft();
    service.arm(Fault{FaultKind::refuse, 400}, QStringLiteral("POST"), kSendPath);
    QSignalSpy sending(engine.get(), &SyncEngine::sendingChanged);
    EXPECT_TRUE(testsupport::awaitError<APIError>(engine->send(id, std::nullopt)).has_value());
    EXPECT_FALSE(engine->isSending(id));
    EXPECT_EQ(sending.count(), 2);
}

TEST_F(SyncSendTest, ADebouncedPushDuringTheSigningOrderPatchKeepsTheSendIntent)
{
    const QUuid id = syncedDraft();
    repository->updateParty(partyNamed(id, QStringLiteral("Anna"))->id,
                            [](DraftParty &party) { party.signingOrder = 1; });
    push(id);
    ASSERT_EQ(status(id), DraftSyncStatus::synced());
    engine->setDebounce(std::chrono::milliseconds(0));

    service.arm(Fault{FaultKind::holdBefore}, QStringLiteral("PATCH"), QStringLiteral("documents/[^/]+"));
    service.arm(Fault{FaultKind::holdBefore}, QStringLiteral("POST"), kSendPath);
    testsupport::StartedTask<SyncEngine::SendOutcome> sending(engine->send(id, std::nullopt));
    ASSERT_TRUE(service.waitUntilHeld());

    // An edit while the signing order goes out; its debounce ends and its push waits its turn.
    repository->upsertFields(fieldFor(QStringLiteral("f1")), std::nullopt, std::nullopt, id);
    engine->scheduleSync(id);
    ASSERT_TRUE(testsupport::runUntil([&] { return !engine->isSyncScheduled(id); }));
    const qsizetype requestsBefore = harness.service.requests().size();
    service.releaseAll();

    // The send records its intent and is held again at its request: the intent is on disk.
    ASSERT_TRUE(testsupport::runUntil([&] { return service.heldCount() > 0 && sendRequests().size() == 1; }));
    EXPECT_TRUE(recordOnDisk(id).send.has_value());
    // Nothing of the push went out between the two: only the send itself.
    EXPECT_EQ(harness.service.requests().size(), requestsBefore + 1);
    service.releaseAll();
    ASSERT_TRUE(sending.finish());
    EXPECT_TRUE(sending.succeeded());
    EXPECT_EQ(draft(id).status, QStringLiteral("PENDING"));

    // The push after it finds the document sent and keeps the edit on this machine.
    ASSERT_TRUE(testsupport::runUntil([&] { return status(id).kind() == DraftSyncStatus::Kind::failed; }));
    EXPECT_EQ(status(id).text(), SyncEngine::alreadySentMessage());
    EXPECT_EQ(sendsApplied(), 1);
    EXPECT_FALSE(recordOnDisk(id).send.has_value());
    EXPECT_EQ(draft(id).fields.size(), 1);
}

// The service took the send, and the connection dropped before its answer while the service
// could not be read either (the application may have stopped there): the next sync, not only the
// next send, finds the document sent and clears the intent. A later run's catch-up syncs the draft
// for it.
TEST_F(SyncSendTest, ASendTheServiceTookWithoutAnsweringIsClearedAtTheNextSync)
{
    for (const bool restarted : {false, true}) {
        SCOPED_TRACE(restarted ? "catch-up of a later run" : "sync");
        const QUuid id = syncedDraft();
        service.arm(Fault{FaultKind::dropAfter}, QStringLiteral("POST"), kSendPath);
        // The push reads the document first; the second read is the one after the send.
        service.arm(Fault{FaultKind::refuse, 503}, QStringLiteral("GET"), QStringLiteral("documents/[^/]+"),
                    1);
        EXPECT_TRUE(testsupport::awaitError<APIError>(engine->send(id, std::nullopt)).has_value());
        ASSERT_TRUE(recordOnDisk(id).send.has_value());
        EXPECT_EQ(draft(id).status, QStringLiteral("DRAFT"));

        if (restarted) {
            engine = std::make_unique<SyncEngine>(*session, *repository, false);
            testsupport::await(engine->syncAllPending());
        } else {
            push(id);
        }
        EXPECT_FALSE(recordOnDisk(id).send.has_value());
        expectReadAsSent(id);
        const QList<testsupport::RecordedRequest> sends = harness.service.requests(
            QStringLiteral("POST"), api(QStringLiteral("documents/%1/send").arg(documentID(id))));
        EXPECT_EQ(sends.size(), 1);
    }
}

// A 2xx answer to the send that cannot be read counts as sent only when the service then shows
// the document sent. Otherwise the send fails with the decoding error and keeps its key, so that
// pressing again sends once at most: the service that did not take the first send takes the
// second under the same key; one that took it is only read back.
TEST_F(SyncSendTest, AnUnreadableSendAnswerFailsUnlessTheServiceShowsTheDocumentSent)
{
    struct Case {
        const char *name;
        Fault sendFault;
        bool readBackFails; // the read after the send answers 503
        int sentByFirst;
    };
    const Case cases[] = {
        {"not sent, truncated", Fault{FaultKind::refuse, 200, "<truncated>"}, false, 0},
        {"not sent, empty", Fault{FaultKind::refuse, 200, ""}, false, 0},
        {"not sent, no answer to the read", Fault{FaultKind::refuse, 200, "{\"id\":"}, true, 0},
        {"sent, no answer to the read", Fault{FaultKind::garbageAfter}, true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QUuid id = syncedDraft();
        const QString sendPath = api(QStringLiteral("documents/%1/send").arg(documentID(id)));
        const auto applied = [&] {
            return service.appliedWrites().count(
                QStringLiteral("POST documents/%1/send").arg(documentID(id)));
        };
        service.arm(c.sendFault, QStringLiteral("POST"), kSendPath);
        if (c.readBackFails) {
            // The push reads the document first; the second read is the one after the send.
            service.arm(Fault{FaultKind::refuse, 503}, QStringLiteral("GET"),
                        QStringLiteral("documents/[^/]+"), 1);
        }
        const std::optional<APIError> error =
            testsupport::awaitError<APIError>(engine->send(id, std::nullopt));
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->kind(), APIError::Kind::Decoding);
        EXPECT_EQ(SyncEngine::userText(std::make_exception_ptr(*error)),
                  QStringLiteral("Svaret från mirvo gick inte att läsa."));
        EXPECT_EQ(applied(), c.sentByFirst);
        const std::optional<SyncRecord::SendIntent> intent = recordOnDisk(id).send;
        ASSERT_TRUE(intent.has_value());
        EXPECT_EQ(draft(id).status, QStringLiteral("DRAFT"));

        send(id);
        const QList<testsupport::RecordedRequest> sends =
            harness.service.requests(QStringLiteral("POST"), sendPath);
        ASSERT_EQ(sends.size(), 2 - c.sentByFirst);
        for (const testsupport::RecordedRequest &request : sends)
            EXPECT_EQ(request.header("Idempotency-Key"), intent->key.toUtf8());
        EXPECT_EQ(applied(), 1);
        expectReadAsSent(id);
    }
}

// An answer larger than the transport takes fails as the transport does, and keeps the key.
TEST_F(SyncSendTest, AnAnswerAboveTheSizeCapKeepsTheTransportsText)
{
    const QUuid id = syncedDraft();
    service.arm(Fault{FaultKind::refuse, 200, QByteArray(HTTPRequest::kDefaultMaxResponseBytes + 1, ' ')},
                QStringLiteral("POST"), kSendPath);
    const std::optional<APIError> error = testsupport::awaitError<APIError>(engine->send(id, std::nullopt));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind(), APIError::Kind::Transport) << error->detail().toStdString();
    EXPECT_EQ(SyncEngine::userText(std::make_exception_ptr(*error)), APIError::transport({}).description());
    EXPECT_EQ(sendsApplied(), 0);
    EXPECT_TRUE(recordOnDisk(id).send.has_value());
    EXPECT_EQ(draft(id).status, QStringLiteral("DRAFT"));
}

// Every send whose outcome is unknown (an answer cut short or unreadable, a lost connection, a 5xx)
// reads the service before it reports anything. A service that took the send shows it sent: the
// send returns as accepted and the draft reads as sent. One that did not leaves the request's own
// error, the draft a draft and the key kept, so that pressing again sends once, under that key.
TEST_F(SyncSendTest, EverySendWhoseOutcomeIsUnknownIsReadBackBeforeItFails)
{
    const QList<QPair<QByteArray, QByteArray>> gzip{{QByteArray("Content-Encoding"), QByteArray("gzip")}};
    const QByteArray oversized(HTTPRequest::kDefaultMaxResponseBytes + 1, ' ');
    struct Case {
        const char *name;
        Fault applied;
        Fault notApplied;
        APIError::Kind kind;
        int status; // the status the error keeps
        QString text;
    };
    const QString unreachable = QStringLiteral("Kunde inte nå mirvo. Försök igen.");
    const Case cases[] = {
        // A type the server leaves alone: it would otherwise pack the body itself.
        {"2xx said to be gzip that is not",
         Fault{FaultKind::answerAfter, 200, "not gzip at all", gzip, "application/octet-stream"},
         Fault{FaultKind::refuse, 200, "not gzip at all", gzip, "application/octet-stream"},
         APIError::Kind::Transport, 200, unreachable},
        {"2xx above the size cap", Fault{FaultKind::answerAfter, 200, oversized},
         Fault{FaultKind::refuse, 200, oversized}, APIError::Kind::Transport, 200, unreachable},
        {"500", Fault{FaultKind::answerAfter, 500}, Fault{FaultKind::refuse, 500}, APIError::Kind::Http, 500,
         QStringLiteral("Något gick fel (500). Försök igen.")},
        {"503", Fault{FaultKind::answerAfter, 503}, Fault{FaultKind::refuse, 503}, APIError::Kind::Http, 503,
         QStringLiteral("Något gick fel (503). Försök igen.")},
        // The kind that keeps the key, with the text of an answer lost: the machine is online.
        {"dropped connection", Fault{FaultKind::dropAfter}, Fault{FaultKind::dropBefore},
         APIError::Kind::Offline, 200, QStringLiteral("Svaret från mirvo gick inte att läsa.")},
    };
    for (const Case &c : cases) {
        for (const bool applied : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (applied ? ", applied" : ", not applied"));
            const QUuid id = syncedDraft();
            const QString doc = documentID(id);
            const QString sendPath = api(QStringLiteral("documents/%1/send").arg(doc));
            const auto sendsOfThis = [&] {
                return service.appliedWrites().count(QStringLiteral("POST documents/%1/send").arg(doc));
            };
            service.arm(applied ? c.applied : c.notApplied, QStringLiteral("POST"), kSendPath);
            harness.service.clearRequests();
            if (applied) {
                EXPECT_EQ(send(id, QStringLiteral("Hej")), SyncEngine::SendOutcome::sent);
                EXPECT_EQ(sendsOfThis(), 1);
                expectReadAsSent(id);
                EXPECT_EQ(service.document(doc)->sentMessage, QStringLiteral("Hej"));
                // The read after the send came before the read-back's blocks.
                const QStringList lines = sent();
                EXPECT_EQ(lines.mid(lines.indexOf(QStringLiteral("POST documents/%1/send").arg(doc))),
                          (QStringList{QStringLiteral("POST documents/%1/send").arg(doc),
                                       QStringLiteral("GET documents/") + doc,
                                       QStringLiteral("GET documents/") + doc,
                                       QStringLiteral("GET documents/%1/pdf-blocks").arg(doc)}));
                continue;
            }
            const std::optional<APIError> error =
                testsupport::awaitError<APIError>(engine->send(id, QStringLiteral("Hej")));
            ASSERT_TRUE(error.has_value());
            EXPECT_EQ(error->kind(), c.kind);
            EXPECT_EQ(error->status(), c.status);
            EXPECT_EQ(SyncEngine::userText(std::make_exception_ptr(*error)), c.text);
            EXPECT_EQ(sendsOfThis(), 0);
            // The service was read after the send before the error came back.
            const QStringList lines = sent();
            EXPECT_EQ(lines.mid(lines.indexOf(QStringLiteral("POST documents/%1/send").arg(doc))),
                      (QStringList{QStringLiteral("POST documents/%1/send").arg(doc),
                                   QStringLiteral("GET documents/") + doc}));
            const std::optional<SyncRecord::SendIntent> intent = recordOnDisk(id).send;
            ASSERT_TRUE(intent.has_value());
            EXPECT_EQ(draft(id).status, QStringLiteral("DRAFT"));
            // Not known either way: the service is read again later.
            EXPECT_TRUE(engine->isSendOutcomeUnknown(id));
            EXPECT_EQ(harness.clock.nextAlarmIn(), std::chrono::milliseconds(30000));

            EXPECT_EQ(send(id, QStringLiteral("Hej")), SyncEngine::SendOutcome::sent);
            const QList<testsupport::RecordedRequest> sends =
                harness.service.requests(QStringLiteral("POST"), sendPath);
            ASSERT_EQ(sends.size(), 2);
            for (const testsupport::RecordedRequest &request : sends)
                EXPECT_EQ(request.header("Idempotency-Key"), intent->key.toUtf8());
            EXPECT_EQ(sendsOfThis(), 1);
            expectReadAsSent(id);
        }
    }
}

// A send that went through while neither its answer nor the read after it came back, then a send
// with the message changed: the document is sent already, the new message went nowhere, and the
// send tells its caller so. The same message again is simply the earlier send.
TEST_F(SyncSendTest, ASendWithAnotherMessageThatFindsTheDocumentSentSaysSo)
{
    const std::optional<QString> none;
    struct Case {
        std::optional<QString> first;
        std::optional<QString> second;
        SyncEngine::SendOutcome outcome;
    };
    const Case cases[] = {
        {QStringLiteral("Hej"), QStringLiteral("Hej igen"), SyncEngine::SendOutcome::alreadySent},
        {none, QStringLiteral("Hej"), SyncEngine::SendOutcome::alreadySent},
        {QStringLiteral("Hej"), none, SyncEngine::SendOutcome::alreadySent},
        {QStringLiteral("Hej"), QStringLiteral("Hej"), SyncEngine::SendOutcome::sent},
        {none, none, SyncEngine::SendOutcome::sent},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.first.value_or(QStringLiteral("(none)")).toStdString() + " then " +
                     c.second.value_or(QStringLiteral("(none)")).toStdString());
        const QUuid id = syncedDraft();
        const QString doc = documentID(id);
        service.arm(Fault{FaultKind::answerAfter, 500}, QStringLiteral("POST"), kSendPath);
        service.arm(Fault{FaultKind::refuse, 503}, QStringLiteral("GET"), QStringLiteral("documents/[^/]+"),
                    1);
        EXPECT_TRUE(testsupport::awaitError<APIError>(engine->send(id, c.first)).has_value());
        ASSERT_EQ(service.document(doc)->status, DocumentStatus::pending);

        EXPECT_EQ(send(id, c.second), c.outcome);
        EXPECT_EQ(service.appliedWrites().count(QStringLiteral("POST documents/%1/send").arg(doc)), 1);
        EXPECT_EQ(service.document(doc)->sentMessage, c.first);
        expectReadAsSent(id);
    }
}
