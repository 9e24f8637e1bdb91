// The crash table: a draft is created on the service and then pushed with edits by draftctl, one
// process per command. For every request of those runs, held before it is applied and again held
// after it was applied with its answer withheld, the process is killed (SIGKILL) and the sync run
// again until it reports synced. Afterwards the service holds one upload, one document, each
// signer once and every placed field, and the local draft matches it. The same for sending: the
// service takes exactly one send, and the draft reads as sent.
#include "drafts/DraftRepository.h"
#include "drafts/DraftStore.h"
#include "drafts/SyncRecordStore.h"
#include "support/MinimalPdf.h"
#include "support/service/FakeDocumentService.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

using testsupport::FakeDocumentService;
using FaultKind = FakeDocumentService::FaultKind;

namespace {

// One run of the whole story in a data folder and against a service of its own.
class Story {
public:
    Story() : m_service(m_http)
    {
        EXPECT_TRUE(m_home.isValid());
        m_pdf = QDir(m_home.path()).filePath(QStringLiteral("source.pdf"));
        EXPECT_TRUE(testsupport::writeMinimalPdf(m_pdf, 2));
    }

    ~Story() { m_service.releaseAll(); }

    FakeDocumentService &service() { return m_service; }
    testsupport::FakeService &http() { return m_http; }

    // Runs a command that makes no request; answers its output.
    QString command(const QStringList &arguments)
    {
        QProcess process;
        start(process, arguments);
        EXPECT_TRUE(process.waitForFinished(testsupport::kWaitLimitMs));
        EXPECT_EQ(process.exitCode(), 0) << qPrintable(arguments.join(QLatin1Char(' ')));
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    // Syncs until synced; answers how many runs were killed.
    int syncUntilSynced() { return untilSucceeded(QStringLiteral("sync")); }

    // Sends until a send succeeds; answers how many runs were killed.
    int sendUntilSent() { return untilSucceeded(QStringLiteral("send")); }

    // The command on the draft; when the service holds one of its requests, the process is killed
    // there. Answers whether it exited with success; `killed` tells whether it was killed.
    bool runKillable(const QStringList &arguments, bool &killed)
    {
        QProcess process;
        start(process, arguments);
        killed = false;
        while (process.state() != QProcess::NotRunning) {
            if (m_service.heldCount() > 0) {
                process.kill();
                process.waitForFinished(testsupport::kWaitLimitMs);
                m_service.releaseAll();
                // The held request goes on and ends before the next run looks for holds.
                EXPECT_TRUE(testsupport::runUntil([this] { return m_service.heldCount() == 0; }));
                killed = true;
                return false;
            }
            process.waitForFinished(5);
            QCoreApplication::processEvents();
        }
        m_lastOutput =
            QString::fromUtf8(process.readAllStandardOutput()).trimmed() +
            QStringLiteral(" (exit %1, status %2) ").arg(process.exitCode()).arg(int(process.exitStatus())) +
            QString::fromUtf8(process.readAllStandardError());
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    int untilSucceeded(const QString &command)
    {
        int kills = 0;
        for (int attempt = 0; attempt < 6; ++attempt) {
            bool killed = false;
            if (runKillable({command, m_draft}, killed))
                return kills;
            kills += killed ? 1 : 0;
        }
        ADD_FAILURE() << qPrintable(command) << " never succeeded: " << qPrintable(m_lastOutput);
        return kills;
    }

    // A draft whose parties sign in order, so that a send sets the document's order too.
    void createForSending()
    {
        m_draft = command({QStringLiteral("create-draft"), m_pdf, QStringLiteral("Köpeavtal")});
        command({QStringLiteral("add-party"), m_draft, QStringLiteral("Anna"), QStringLiteral("1")});
        command({QStringLiteral("add-party"), m_draft, QStringLiteral("Bo"), QStringLiteral("2")});
        command({QStringLiteral("place-field"), m_draft, QStringLiteral("f1"), QStringLiteral("Bo")});
    }

    // The draft as the last draftctl run left it on disk, and whether a sync record of it remains.
    std::pair<std::optional<DraftDocument>, bool> storedDraft()
    {
        const QString data = QDir(m_home.path()).filePath(QStringLiteral("Mirvo/desktop"));
        std::unique_ptr<DraftStore> store =
            DraftStore::open(QDir(data).filePath(QStringLiteral("drafts.sqlite")));
        DraftRepository repository(*store, QDir(data).filePath(QStringLiteral("Drafts")));
        SyncRecordStore records(QDir(repository.filesDirectory()).filePath(QStringLiteral("sync")));
        return {repository.draft(QUuid(m_draft)), !records.record(QUuid(m_draft)).isEmpty()};
    }

    // The service took exactly one send of the one document, and the draft reads it back.
    void expectSentOnce()
    {
        ASSERT_EQ(m_service.documents().size(), 1);
        const testsupport::FakeDocument document = m_service.documents().first();
        EXPECT_EQ(document.status, DocumentStatus::pending);
        EXPECT_EQ(document.signingOrder, QStringLiteral("SEQUENTIAL"));
        EXPECT_EQ(
            m_service.appliedWrites().filter(QRegularExpression(QStringLiteral("^POST .*/send$"))).size(), 1);
        EXPECT_EQ(command({QStringLiteral("status"), m_draft}), QStringLiteral("synced"));

        const auto [draft, keepsSyncRecord] = storedDraft();
        ASSERT_TRUE(draft.has_value());
        EXPECT_EQ(draft->status, QStringLiteral("PENDING"));
        ASSERT_TRUE(draft->baseSnapshot().has_value());
        EXPECT_EQ(draft->baseSnapshot()->status, DocumentStatus::pending);
        EXPECT_FALSE(keepsSyncRecord);
    }

    void createLocally()
    {
        m_draft = command({QStringLiteral("create-draft"), m_pdf, QStringLiteral("Hyresavtal")});
        command({QStringLiteral("add-party"), m_draft, QStringLiteral("Anna")});
        command({QStringLiteral("add-party"), m_draft, QStringLiteral("Bo")});
        command({QStringLiteral("place-field"), m_draft, QStringLiteral("f1"), QStringLiteral("Anna")});
    }

    void editLocally()
    {
        command({QStringLiteral("add-party"), m_draft, QStringLiteral("Cecilia")});
        command({QStringLiteral("place-field"), m_draft, QStringLiteral("f2"), QStringLiteral("Cecilia")});
        command({QStringLiteral("place-field"), m_draft, QStringLiteral("f3"), QStringLiteral("Bo")});
    }

    // Both sides hold exactly the story's document, parties and fields.
    void expectInStep()
    {
        ASSERT_EQ(m_service.documents().size(), 1);
        EXPECT_EQ(m_service.uploadedFiles().size(), 1);
        const testsupport::FakeDocument document = m_service.documents().first();
        std::map<QString, QString> signerByName;
        for (const DocumentSigner &signer : document.signers) {
            EXPECT_EQ(signerByName.count(signer.name), 0u) << "signer twice: " << qPrintable(signer.name);
            signerByName[signer.name] = signer.id;
        }
        EXPECT_EQ(signerByName.size(), 3u);
        const std::map<QString, QString> partyOfField{{QStringLiteral("f1"), QStringLiteral("Anna")},
                                                      {QStringLiteral("f2"), QStringLiteral("Cecilia")},
                                                      {QStringLiteral("f3"), QStringLiteral("Bo")}};
        std::map<QString, int> placed;
        for (const PdfBlock &block : document.blocks) {
            for (const PlacedField &field : block.placedFields) {
                ++placed[field.id];
                EXPECT_EQ(field.partyId, signerByName[partyOfField.at(field.id)]) << qPrintable(field.id);
            }
        }
        EXPECT_EQ(placed,
                  (std::map<QString, int>{
                      {QStringLiteral("f1"), 1}, {QStringLiteral("f2"), 1}, {QStringLiteral("f3"), 1}}));

        const auto [draft, keepsSyncRecord] = storedDraft();
        ASSERT_TRUE(draft.has_value());
        EXPECT_EQ(draft->serverID, document.id);
        ASSERT_EQ(draft->parties.size(), 3);
        for (const DraftParty &party : draft->parties)
            EXPECT_EQ(party.serverID, signerByName[party.name]) << qPrintable(party.name);
        ASSERT_EQ(draft->fields.size(), 3);
        for (const DraftPlacedField &field : draft->fields)
            EXPECT_EQ(field.blockID, document.blocks.first().id);
        EXPECT_FALSE(keepsSyncRecord);
    }

private:
    void start(QProcess &process, const QStringList &arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.path());
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(QStringLiteral(MIRVO_DRAFTCTL),
                      QStringList{QStringLiteral("--base-url"), m_http.baseURL().toString(),
                                  QStringLiteral("--token"), QStringLiteral("seeded-token")} +
                          arguments);
        EXPECT_TRUE(process.waitForStarted(testsupport::kWaitLimitMs));
    }

    QTemporaryDir m_home;
    testsupport::FakeService m_http;
    FakeDocumentService m_service;
    QString m_pdf;
    QString m_draft;
    QString m_lastOutput;
};

// Runs the story once for every request index of a measured run, with that request held before
// it is applied and again after it was applied.
void forEveryHeldRequest(int requests, const std::function<void(FaultKind hold, int index)> &run)
{
    for (const FaultKind hold : {FaultKind::holdBefore, FaultKind::holdAfter}) {
        for (int index = 0; index < requests; ++index) {
            SCOPED_TRACE(testing::Message()
                         << (hold == FaultKind::holdBefore ? "before" : "after") << " request " << index);
            run(hold, index);
        }
    }
}

} // namespace

TEST(SyncCrashTest, EveryRequestOfCreationAndPushSurvivesAKill)
{
    // The requests of an undisturbed run.
    int requests = 0;
    {
        Story story;
        story.createLocally();
        EXPECT_EQ(story.syncUntilSynced(), 0);
        story.editLocally();
        EXPECT_EQ(story.syncUntilSynced(), 0);
        story.expectInStep();
        requests = int(story.http().requests().size());
        // Creation, the first push, and the push of the edits, each ending in reads.
        EXPECT_GE(requests, 12);
    }

    forEveryHeldRequest(requests, [](FaultKind hold, int index) {
        Story story;
        story.service().arm(FakeDocumentService::Fault{hold}, {}, {}, index);
        story.createLocally();
        int kills = story.syncUntilSynced();
        story.editLocally();
        kills += story.syncUntilSynced();
        // A run can take fewer requests than the measured one (a retry there under load):
        // then nothing was held and nothing killed.
        if (kills == 0)
            EXPECT_LE(int(story.http().requests().size()), index);
        else
            EXPECT_EQ(kills, 1);
        story.expectInStep();
    });
}

TEST(SyncCrashTest, EveryRequestOfASendSurvivesAKillAndSendsOnce)
{
    // The requests of an undisturbed send of a synced draft.
    int requests = 0;
    {
        Story story;
        story.createForSending();
        EXPECT_EQ(story.syncUntilSynced(), 0);
        const int before = int(story.http().requests().size());
        EXPECT_EQ(story.sendUntilSent(), 0);
        story.expectSentOnce();
        requests = int(story.http().requests().size()) - before;
        // The push's reads, the signing order, the send and the reads after it.
        EXPECT_GE(requests, 6);
    }

    forEveryHeldRequest(requests, [](FaultKind hold, int index) {
        Story story;
        story.createForSending();
        EXPECT_EQ(story.syncUntilSynced(), 0);
        const int before = int(story.http().requests().size());
        story.service().arm(FakeDocumentService::Fault{hold}, {}, {}, index);
        const int kills = story.sendUntilSent();
        if (kills == 0)
            EXPECT_LE(int(story.http().requests().size()) - before, index);
        else
            EXPECT_EQ(kills, 1);
        story.expectSentOnce();
    });
}
