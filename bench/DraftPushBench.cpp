// A push of a draft with 2,000 placed fields over 20 blocks (and twice that) against the fake
// service over real HTTP on 127.0.0.1: the time of the push that writes them, with the requests it
// sent (one placed-fields write per block with changes, not one per field), and of a second push
// with nothing changed, which sends only the two reads.
#include "BenchApplication.h"
#include "drafts/DraftRepository.h"
#include "drafts/DraftStore.h"
#include "drafts/SyncEngine.h"
#include "service/APIClient.h"
#include "service/AppSession.h"
#include "service/AuthService.h"
#include "service/InMemorySecureStore.h"
#include "service/TokenStore.h"
#include "service/URLSessionTransport.h"
#include "support/AwaitTask.h"
#include "support/service/FakeDocumentService.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The service, the connection to it and a draft store of their own.
struct PushWorld {
    // The body runs once the members below are built, and makes what needs a path inside folder:
    // the store, then the repository that refers to it, then the engine over the repository.
    explicit PushWorld(int blocks)
    {
        service.setBlocksPerDocument(blocks);
        // Waits for the save, so the tokens are stored before a push can ask for them.
        testsupport::await(
            tokens.save(AuthTokens{QStringLiteral("a"), QStringLiteral("r"), std::nullopt, std::nullopt}));
        store = DraftStore::open(QDir(folder.path()).filePath(QStringLiteral("drafts.sqlite")));
        repository =
            std::make_unique<DraftRepository>(*store, QDir(folder.path()).filePath(QStringLiteral("Drafts")));
        engine = std::make_unique<SyncEngine>(session, *repository, false);
        pdf = QDir(folder.path()).filePath(QStringLiteral("source.pdf"));
        // draftWithFields hands this path to createDraft, so the file is written here, before any
        // draft exists.
        QFile file(pdf);
        if (file.open(QIODevice::WriteOnly))
            file.write("%PDF-1.4\n% benchmark upload\n%%EOF\n");
    }

    // Called from auth's initialiser, when only the members declared above auth exist; it may read
    // http, but nothing declared further down.
    AppConfig config() const
    {
        AppConfig config;
        config.baseURL = http.baseURL();
        config.appVersion = QStringLiteral("bench");
        config.deviceName = QStringLiteral("bench");
        return config;
    }

    // The order of the members matters: they are built downwards and destroyed upwards, so the
    // engine goes before the repository and session it was given, the repository before the store,
    // and the folder last.
    QTemporaryDir folder;
    testsupport::FakeService http;
    testsupport::FakeDocumentService service{http};
    InMemorySecureStore secrets;
    TokenStore tokens{&secrets};
    std::shared_ptr<URLSessionTransport> transport = std::make_shared<URLSessionTransport>();
    AuthService auth{config(), &tokens, transport};
    APIClient client{&auth, transport};
    AppSession session{&client};
    std::unique_ptr<DraftStore> store;
    std::unique_ptr<DraftRepository> repository;
    std::unique_ptr<SyncEngine> engine;
    QString pdf;
};

// Index 7 gives id field-00007, a text input (7 % 3 is 1) and a rect at x 72, y 107.
PlacedField placedField(int index)
{
    PlacedField field;
    field.id = QStringLiteral("field-%1").arg(index, 5, 10, QLatin1Char('0'));
    field.kind = PlacedFieldKind::input;
    field.inputType = index % 3 == 0 ? PlacedFieldInputType::signature : PlacedFieldInputType::text;
    field.page = 1;
    field.rect = {72.0 + index % 7, 100.0 + index % 11, 150, 40};
    return field;
}

// A draft created on the service with ten parties, then given its fields spread over the blocks.
QUuid draftWithFields(PushWorld &world, int fields)
{
    const QUuid id =
        world.repository->createDraft(QStringLiteral("Avtal"), QUrl::fromLocalFile(world.pdf)).id;
    for (int i = 0; i < 10; ++i)
        world.repository->addParty(id, QStringLiteral("Part %1").arg(i),
                                   QStringLiteral("part%1@example.se").arg(i), std::nullopt,
                                   QStringLiteral("SIGNER"));
    // The fields need block ids, which come from the base snapshot this first push leaves on the
    // draft, so they can't be added earlier. The snapshot must hold at least one block for the
    // modulo below.
    testsupport::await(world.engine->push(id), std::chrono::seconds(60));
    world.repository->modifyDraft(id, [&](DraftDocument &draft) {
        const QList<PdfBlock> blocks = draft.baseSnapshot()->blocks;
        // With 20 blocks and 10 parties, field 23 goes to block 3 and party 3, and 2,000 fields
        // put 100 in each block.
        for (int i = 0; i < fields; ++i)
            draft.fields.append(DraftPlacedField::create(placedField(i), blocks[i % blocks.size()].id,
                                                         draft.parties[i % draft.parties.size()].id));
    });
    return id;
}

void pushFields(benchmark::State &state, int scale)
{
    ensureApplication();
    const int blocks = 20 * scale;
    // Each round overwrites both counts, so the check after the loop and the counters see the last
    // round's.
    qint64 requests = 0;
    qint64 unchangedRequests = 0;
    for (auto _ : state) {
        // Every round needs a new world, built with the clock stopped: once pushed, the same draft
        // would have no fields left to write.
        state.PauseTiming();
        PushWorld world(blocks);
        const QUuid id = draftWithFields(world, 2000 * scale);
        // Forgets the requests of the setup, so that the count below is the timed push's alone.
        world.http.clearRequests();
        state.ResumeTiming();
        testsupport::await(world.engine->push(id), std::chrono::seconds(120));
        state.PauseTiming();
        if (world.engine->status(id) != DraftSyncStatus::synced())
            state.SkipWithError("the push did not end synced");
        requests = world.http.requests().size();
        world.http.clearRequests();
        // Runs with the clock stopped, for its request count only; pushUnchanged times this case.
        testsupport::await(world.engine->push(id), std::chrono::seconds(60));
        unchangedRequests = world.http.requests().size();
        state.ResumeTiming();
    }
    // Two reads, one write per block, two reads after the writes.
    if (requests != 4 + blocks || unchangedRequests != 2)
        state.SkipWithError("unexpected number of requests");
    // 24 requests at 1x (20 blocks) and 44 at 2x (40 blocks).
    state.counters["requests"] = double(requests);
    state.counters["unchanged_requests"] = double(unchangedRequests);
}

void pushUnchanged(benchmark::State &state, int scale)
{
    ensureApplication();
    PushWorld world(20 * scale);
    const QUuid id = draftWithFields(world, 2000 * scale);
    // Writes the fields before timing starts, so one world serves every round of the loop.
    testsupport::await(world.engine->push(id), std::chrono::seconds(120));
    for (auto _ : state) {
        // Without this the requests would add up over the rounds and the check for two would fail
        // from the second on.
        world.http.clearRequests();
        testsupport::await(world.engine->push(id), std::chrono::seconds(60));
        if (world.http.requests().size() != 2)
            state.SkipWithError("a push with nothing changed sent more than the reads");
    }
    state.counters["requests"] = 2;
}

} // namespace

// The rounds are fixed at three because each builds a whole world outside the timing, which the
// library would not count when choosing a number itself.
BENCHMARK_CAPTURE(pushFields, 1x, 1)
    ->Name("draft_push_fields/1x")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(pushFields, 2x, 2)
    ->Name("draft_push_fields/2x")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(pushUnchanged, 1x, 1)->Name("draft_push_unchanged/1x")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pushUnchanged, 2x, 2)->Name("draft_push_unchanged/2x")->Unit(benchmark::kMillisecond);
