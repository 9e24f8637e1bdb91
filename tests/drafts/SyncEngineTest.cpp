#include "drafts/SyncEngine.h"

#include "drafts/DraftRepository.h"
#include "platform/os/Reachability.h"
#include "service/AppSession.h"
#include "support/service/FakeWebAuthenticator.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class FakeReachability : public platform::ReachabilitySource {
public:
    explicit FakeReachability(bool reachable) : m_reachable(reachable) {}

    bool isReachable() const override { return m_reachable; }

    void report(bool reachable)
    {
        m_reachable = reachable;
        emit reachabilityChanged(reachable);
    }

private:
    bool m_reachable;
};

class SyncEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = DraftStore::open(dir.filePath(QStringLiteral("drafts.sqlite")));
        repository = std::make_unique<DraftRepository>(*store, dir.filePath(QStringLiteral("Drafts")));
    }

    // The engine with a fake source it owns; the pointer stays valid while the engine lives.
    std::unique_ptr<SyncEngine> engineWith(bool reachableAtStart, FakeReachability **source)
    {
        auto fake = std::make_unique<FakeReachability>(reachableAtStart);
        *source = fake.get();
        return std::make_unique<SyncEngine>(session, *repository, std::move(fake));
    }

    static void deliver() { QCoreApplication::processEvents(); }

    QTemporaryDir dir;
    AppSession session{AppConfig::defaults(), std::make_unique<testsupport::FakeWebAuthenticator>()};
    std::unique_ptr<DraftStore> store;
    std::unique_ptr<DraftRepository> repository;
};

} // namespace

TEST_F(SyncEngineTest, HoldsTheSessionAndRepository)
{
    SyncEngine engine(session, *repository, false);
    EXPECT_EQ(&engine.session(), &session);
    EXPECT_EQ(&engine.repository(), repository.get());
}

TEST_F(SyncEngineTest, WithoutMonitoringItStaysOnline)
{
    SyncEngine engine(session, *repository, false);
    deliver();
    EXPECT_TRUE(engine.isOnline());
    EXPECT_FALSE(engine.hasSeenNetwork());

    SyncEngine noSource(session, *repository, std::unique_ptr<platform::ReachabilitySource>());
    deliver();
    EXPECT_TRUE(noSource.isOnline());
    EXPECT_FALSE(noSource.hasSeenNetwork());
}

TEST_F(SyncEngineTest, FirstReportArrivesAfterTheStart)
{
    for (const bool reachable : {true, false}) {
        FakeReachability *source = nullptr;
        const auto engine = engineWith(reachable, &source);
        EXPECT_TRUE(engine->isOnline()) << "online until the first report";
        EXPECT_FALSE(engine->hasSeenNetwork());
        deliver();
        EXPECT_EQ(engine->isOnline(), reachable);
        EXPECT_TRUE(engine->hasSeenNetwork());
    }
}

TEST_F(SyncEngineTest, TracksEachChangeOfTheSource)
{
    FakeReachability *source = nullptr;
    const auto engine = engineWith(true, &source);
    deliver();

    const std::vector<bool> reports = {false, false, true, true, false, true};
    for (const bool reachable : reports) {
        source->report(reachable);
        deliver();
        EXPECT_EQ(engine->isOnline(), reachable);
        EXPECT_TRUE(engine->hasSeenNetwork());
    }
}

TEST_F(SyncEngineTest, NetworkChangedFollowsTheReport)
{
    struct Case {
        bool usable;
        bool onlineBefore;
        bool seenBefore;
    };
    for (const Case c : {Case{true, false, true}, Case{true, true, false}, Case{true, true, true},
                         Case{false, true, false}, Case{false, false, true}}) {
        SyncEngine engine(session, *repository, false);
        if (c.seenBefore || !c.onlineBefore)
            engine.networkChanged(c.onlineBefore);
        ASSERT_EQ(engine.isOnline(), c.onlineBefore);
        ASSERT_EQ(engine.hasSeenNetwork(), c.seenBefore || !c.onlineBefore);

        engine.networkChanged(c.usable);
        EXPECT_EQ(engine.isOnline(), c.usable);
        EXPECT_TRUE(engine.hasSeenNetwork());
    }
}

TEST_F(SyncEngineTest, EngineOwnsItsSourceAndOutlivesNoReport)
{
    FakeReachability *source = nullptr;
    auto engine = engineWith(false, &source);
    QPointer<FakeReachability> watched(source);
    source->report(false);
    engine.reset();
    EXPECT_TRUE(watched.isNull());
    deliver(); // the pending reports go nowhere
}

// A draft that never reached the service goes with its sync record, on disk and as the engine
// read it.
TEST_F(SyncEngineTest, RemovingADraftTakesItsRecordAlong)
{
    SyncEngine engine(session, *repository, false);
    const QString pdf = dir.filePath(QStringLiteral("source.pdf"));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\n%%EOF\n");
    file.close();
    const DraftDocument draft = repository->createDraft(QStringLiteral("Avtal"), QUrl::fromLocalFile(pdf));
    SyncRecord record;
    record.send = SyncRecord::SendIntent{QStringLiteral("key-1"), std::nullopt};
    engine.records().save(record, draft.id);
    ASSERT_TRUE(engine.records().record(draft.id).send.has_value());

    engine.removeDraft(draft.id);

    EXPECT_FALSE(repository->draft(draft.id).has_value());
    EXPECT_FALSE(QFileInfo::exists(repository->fileURL(draft)->toLocalFile()));
    EXPECT_FALSE(QFileInfo::exists(engine.records().filePath(draft.id)));
    EXPECT_TRUE(engine.records().record(draft.id).isEmpty());
    EXPECT_EQ(engine.status(draft.id), DraftSyncStatus::localOnly());
}
