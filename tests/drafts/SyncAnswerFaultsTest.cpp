// Every request of a push answered as a broken service or a proxy in front of it may answer: the
// push never reports what did not happen, keeps the local draft, and the next pushes bring the
// service into step without a second document, signer or field.
#include "SyncFixture.h"

#include "drafts/DraftRepository.h"
#include "service/APIError.h"

#include <QSet>

using testsupport::FakeDocumentService;
using Fault = FakeDocumentService::Fault;
using FaultKind = FakeDocumentService::FaultKind;

namespace {

struct Answer {
    const char *name;
    Fault fault;
};

Fault answered(FaultKind kind, int status, QByteArray body, QByteArray contentType = "application/json",
               QList<QPair<QByteArray, QByteArray>> headers = {})
{
    return Fault{kind, status, std::move(body), std::move(headers), std::move(contentType)};
}

// Answers a service, or a proxy in front of it, may give: after the service applied the request
// (its own answer lost on the way) or instead of the service (the request never reached it).
const QList<Answer> &brokenAnswers()
{
    static const QList<Answer> answers = {
        {"a page instead of the answer",
         answered(FaultKind::answerAfter, 200, "<html><body>Proxy</body></html>", "text/html")},
        {"a page instead of the service",
         answered(FaultKind::refuse, 200, "<html><body>Logga in</body></html>", "text/html")},
        {"204 after", answered(FaultKind::answerAfter, 204, "", "")},
        {"an array for an object instead of the service", answered(FaultKind::refuse, 200, "[]")},
        {"false gzip after", answered(FaultKind::answerAfter, 200, "not gzip at all",
                                      "application/octet-stream", {{"Content-Encoding", "gzip"}})},
        {"503 after",
         answered(FaultKind::answerAfter, 503, "<html>busy</html>", "text/html", {{"Retry-After", "1"}})},
        {"429 before", answered(FaultKind::refuse, 429, "{\"message\":\"För många\"}", "application/json",
                                {{"Retry-After", "1"}})},
        {"dropped after", Fault{FaultKind::dropAfter}},
        {"dropped before", Fault{FaultKind::dropBefore}},
    };
    return answers;
}

struct Step {
    const char *method;
    const char *path;
    int skip;
};

class SyncAnswerFaultsTest : public SyncFixture, public ::testing::WithParamInterface<std::tuple<int, int>> {
protected:
    // Texts a failed push may show.
    static QSet<QString> knownTexts()
    {
        QSet<QString> texts;
        for (const APIError &error : {APIError::transport({}), APIError::decoding({}), APIError::offline(),
                                      APIError::sessionExpired(), APIError::http(503)})
            texts.insert(error.description());
        texts.insert(QStringLiteral("För många"));
        texts.insert(QStringLiteral("Uppladdningen misslyckades."));
        // The fake's own refusal of a document whose file never arrived.
        texts.insert(QStringLiteral("No file under that key"));
        return texts;
    }

    // The service holds what the draft holds: one document, one signer per party, every field.
    void expectInStep(const QUuid &id)
    {
        const DraftDocument stored = draft(id);
        ASSERT_TRUE(stored.serverID.has_value());
        const QList<testsupport::FakeDocument> documents = service.documents();
        ASSERT_EQ(documents.size(), 1);
        const testsupport::FakeDocument &document = documents.first();
        EXPECT_EQ(document.id, *stored.serverID);
        EXPECT_EQ(document.name, stored.name);
        EXPECT_EQ(document.signers.size(), stored.parties.size());
        QSet<QString> linked;
        for (const DraftParty &party : stored.parties) {
            ASSERT_TRUE(party.serverID.has_value()) << party.name.toStdString();
            linked.insert(*party.serverID);
            const auto signer =
                std::find_if(document.signers.begin(), document.signers.end(),
                             [&](const DocumentSigner &s) { return s.id == *party.serverID; });
            ASSERT_NE(signer, document.signers.end());
            EXPECT_EQ(signer->name, party.name);
        }
        EXPECT_EQ(linked.size(), stored.parties.size());
        int served = 0;
        for (const PdfBlock &block : document.blocks)
            served += int(block.placedFields.size());
        EXPECT_EQ(served, stored.fields.size());
    }

    // Pushes until the draft is synced, at most three times.
    void pushUntilSynced(const QUuid &id)
    {
        for (int i = 0; i < 3 && status(id) != DraftSyncStatus::synced(); ++i)
            push(id);
        EXPECT_EQ(status(id), DraftSyncStatus::synced());
    }

    // A failure shows a text of the service's errors; synced only when the service holds it all.
    void expectHonestStatus(const QUuid &id)
    {
        const DraftSyncStatus shown = status(id);
        if (shown.kind() == DraftSyncStatus::Kind::failed) {
            EXPECT_TRUE(knownTexts().contains(shown.text())) << shown.text().toStdString();
        }
        if (shown == DraftSyncStatus::synced())
            expectInStep(id);
    }
};

class SyncEditAnswerFaultsTest : public SyncAnswerFaultsTest {};

// The requests of the first push of a draft with two parties and a field, in their order.
const QList<Step> &firstPushSteps()
{
    static const QList<Step> steps = {
        {"POST", "uploads", 0},
        {"PUT", "upload/.*", 0},
        {"POST", "documents", 0},
        {"GET", "documents/[^/]+", 0},
        {"GET", "documents/[^/]+/pdf-blocks", 0},
        {"GET", "documents/[^/]+", 1},
        {"GET", "documents/[^/]+/pdf-blocks", 1},
        {"PATCH", "documents/[^/]+/pdf-blocks/[^/]+/placed-fields", 0},
        {"GET", "documents/[^/]+", 2},
        {"GET", "documents/[^/]+/pdf-blocks", 2},
    };
    return steps;
}

// The requests of a push of a rename, a new party with its field, a changed and a removed party.
const QList<Step> &editSteps()
{
    static const QList<Step> steps = {
        {"GET", "documents/[^/]+", 0},
        {"GET", "documents/[^/]+/pdf-blocks", 0},
        {"PATCH", "documents/[^/]+", 0},
        {"POST", "documents/[^/]+/signers", 0},
        {"PATCH", "documents/[^/]+/signers/[^/]+", 0},
        {"PATCH", "documents/[^/]+/pdf-blocks/[^/]+/placed-fields", 0},
        {"DELETE", "documents/[^/]+/signers/[^/]+", 0},
        {"GET", "documents/[^/]+", 1},
        {"GET", "documents/[^/]+/pdf-blocks", 1},
    };
    return steps;
}

} // namespace

TEST_P(SyncAnswerFaultsTest, EveryRequestOfTheFirstPush)
{
    const Step step = firstPushSteps().at(std::get<0>(GetParam()));
    const Answer answer = brokenAnswers().at(std::get<1>(GetParam()));
    SCOPED_TRACE(std::string(step.method) + " " + step.path + " #" + std::to_string(step.skip) + ": " +
                 answer.name);
    const QUuid id = newDraft({QStringLiteral("Anna"), QStringLiteral("Bo")});
    const DraftParty anna = *partyNamed(id, QStringLiteral("Anna"));
    repository->upsertFields(fieldFor(QStringLiteral("f1")), std::nullopt, anna.id, id);
    service.arm(answer.fault, QString::fromLatin1(step.method), QString::fromLatin1(step.path), step.skip);
    push(id);
    expectHonestStatus(id);
    EXPECT_EQ(draft(id).parties.size(), 2);
    EXPECT_EQ(draft(id).fields.size(), 1);
    service.disarmAll();
    pushUntilSynced(id);
    expectInStep(id);
}

INSTANTIATE_TEST_SUITE_P(AnswerFaults, SyncAnswerFaultsTest,
                         ::testing::Combine(::testing::Range(0, int(firstPushSteps().size())),
                                            ::testing::Range(0, int(brokenAnswers().size()))));

TEST_P(SyncEditAnswerFaultsTest, EveryRequestOfAPushOfEdits)
{
    const Step step = editSteps().at(std::get<0>(GetParam()));
    const Answer answer = brokenAnswers().at(std::get<1>(GetParam()));
    SCOPED_TRACE(std::string(step.method) + " " + step.path + " #" + std::to_string(step.skip) + ": " +
                 answer.name);
    const QUuid id = syncedDraft({QStringLiteral("Anna"), QStringLiteral("Bo"), QStringLiteral("Cecilia")});
    // A rename, a new party with a field, a changed party and a removed one: every kind of write.
    repository->modifyDraft(id, [](DraftDocument &draft) { draft.name = QStringLiteral("Nytt namn"); });
    const DraftParty david = addParty(id, QStringLiteral("David"));
    repository->upsertFields(fieldFor(QStringLiteral("f1")), std::nullopt, david.id, id);
    repository->updateParty(partyNamed(id, QStringLiteral("Bo"))->id,
                            [](DraftParty &party) { party.name = QStringLiteral("Bosse"); });
    repository->removeParties(partyNamed(id, QStringLiteral("Cecilia"))->id);
    service.arm(answer.fault, QString::fromLatin1(step.method), QString::fromLatin1(step.path), step.skip);
    push(id);
    expectHonestStatus(id);
    EXPECT_EQ(draft(id).name, QStringLiteral("Nytt namn"));
    EXPECT_EQ(draft(id).parties.size(), 3);
    EXPECT_TRUE(partyNamed(id, QStringLiteral("Bosse")).has_value());
    EXPECT_EQ(draft(id).fields.size(), 1);
    service.disarmAll();
    pushUntilSynced(id);
    expectInStep(id);
}

INSTANTIATE_TEST_SUITE_P(AnswerFaults, SyncEditAnswerFaultsTest,
                         ::testing::Combine(::testing::Range(0, int(editSteps().size())),
                                            ::testing::Range(0, int(brokenAnswers().size()))));
