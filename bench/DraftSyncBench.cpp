// The draft side of syncing, each at a size and at twice that size, so that the printed 2x/1x
// ratio shows whether the cost stays linear (about 2):
// - the diff of a draft with 50 parties and 2,000 placed fields over 20 blocks against its base;
// - the derived status of that draft, which the sync button reads on every repaint (from the
//   loaded draft, and with the read of the draft from the store);
// - a full load of a repository of 500 drafts.
#include "BenchApplication.h"
#include "drafts/DraftDiff.h"
#include "drafts/DraftRepository.h"
#include "drafts/DraftStore.h"
#include "drafts/SyncEngine.h"
#include "service/AppConfig.h"
#include "service/AppSession.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

// One store, repository and engine for the whole run, in a folder of their own.
struct Workspace {
    Workspace()
    {
        ensureApplication();
        store = DraftStore::open(QDir(folder.path()).filePath(QStringLiteral("drafts.sqlite")));
        repository =
            std::make_unique<DraftRepository>(*store, QDir(folder.path()).filePath(QStringLiteral("Drafts")));
        session = std::make_unique<AppSession>(AppConfig::defaults(), nullptr);
        engine = std::make_unique<SyncEngine>(*session, *repository, false);
    }

    QTemporaryDir folder;
    std::unique_ptr<DraftStore> store;
    std::unique_ptr<DraftRepository> repository;
    std::unique_ptr<AppSession> session;
    std::unique_ptr<SyncEngine> engine;
};

Workspace &workspace()
{
    static Workspace *shared = new Workspace; // kept to the end: the application outlives statics
    return *shared;
}

PlacedField placedField(int index, int page)
{
    PlacedField field;
    field.id = QStringLiteral("field-%1").arg(index, 5, 10, QLatin1Char('0'));
    field.kind = PlacedFieldKind::input;
    field.inputType = index % 3 == 0 ? PlacedFieldInputType::signature : PlacedFieldInputType::text;
    field.page = page;
    field.rect = {72.0 + index % 7, 100.0 + index % 11, 150, 40};
    field.unit = PlacedFieldUnit::points;
    field.origin = PlacedFieldOrigin::bottomLeft;
    field.pageRotation = 0;
    return field;
}

// A draft on the service with its parties and fields spread over the blocks, and a base snapshot
// that agrees with it but for one renamed party and one field moved on its page.
DraftDocument syncedDraft(int parties, int fields, int blocks)
{
    DraftDocument draft = DraftDocument::create(QStringLiteral("Avtal"), QStringLiteral("doc-1"),
                                                QStringLiteral("DRAFT"), QStringLiteral("copy.pdf"));
    DraftSnapshot base{draft.name, DocumentStatus::draft, {}, {}, QDateTime::currentDateTimeUtc()};
    for (int i = 0; i < parties; ++i) {
        DraftParty party = DraftParty::create(
            QStringLiteral("signer-%1").arg(i), i, QStringLiteral("Part %1").arg(i),
            QStringLiteral("part%1@example.se").arg(i), std::nullopt, QStringLiteral("SIGNER"));
        draft.parties.append(party);
        DocumentSigner signer;
        signer.id = *party.serverID;
        signer.name = i == 0 ? QStringLiteral("Renamed on the service") : party.name;
        signer.email = party.email;
        signer.role = SignerRole::signer;
        signer.deliveryMethod = DeliveryMethod(QStringLiteral("EMAIL"));
        base.signers.append(signer);
    }
    for (int b = 0; b < blocks; ++b)
        base.blocks.append(PdfBlock{QStringLiteral("block-%1").arg(b), b, 10, {}});
    for (int i = 0; i < fields; ++i) {
        const int block = i % blocks;
        const DraftParty &party = draft.parties[i % parties];
        const PlacedField field = placedField(i, 1 + i % 10);
        draft.fields.append(DraftPlacedField::create(field, base.blocks[block].id, party.id));
        PlacedField theirs = field;
        theirs.partyId = party.serverID;
        if (i == fields / 2)
            theirs.rect.x += 10;
        base.blocks[block].placedFields.append(theirs);
    }
    draft.setBaseSnapshot(base);
    return draft;
}

// The stored draft of each size, made once.
const DraftDocument &storedDraft(int scale)
{
    static std::map<int, DraftDocument> drafts;
    const auto found = drafts.find(scale);
    if (found != drafts.end())
        return found->second;
    const DraftDocument draft = syncedDraft(50 * scale, 2000 * scale, 20 * scale);
    workspace().repository->insertDraft(draft);
    return drafts.emplace(scale, *workspace().repository->draft(draft.id)).first->second;
}

void diff(benchmark::State &state, int scale)
{
    const DraftDocument &draft = storedDraft(scale);
    const DraftSnapshot base = *draft.baseSnapshot();
    const LocalDraftState local = SyncEngine::makeLocalDraftState(draft);
    for (auto _ : state) {
        const QList<SyncOperation> operations = DraftDiff::operations(base, local);
        if (operations.size() != 2)
            state.SkipWithError("unexpected plan");
        benchmark::DoNotOptimize(operations.constData());
    }
}

void derivedStatus(benchmark::State &state, int scale)
{
    const DraftDocument &draft = storedDraft(scale);
    SyncEngine &engine = *workspace().engine;
    for (auto _ : state) {
        if (engine.derivedStatus(draft) != DraftSyncStatus::pending())
            state.SkipWithError("unexpected status");
    }
}

void statusRead(benchmark::State &state, int scale)
{
    const QUuid id = storedDraft(scale).id;
    SyncEngine &engine = *workspace().engine;
    for (auto _ : state) {
        if (engine.status(id) != DraftSyncStatus::pending())
            state.SkipWithError("unexpected status");
    }
}

// A repository of its own per size, with drafts of a few parties and fields and a base each.
DraftRepository &repositoryOf(int drafts)
{
    static std::map<int, std::pair<std::unique_ptr<DraftStore>, std::unique_ptr<DraftRepository>>> made;
    auto found = made.find(drafts);
    if (found != made.end())
        return *found->second.second;
    const QString folder = QDir(workspace().folder.path()).filePath(QStringLiteral("load-%1").arg(drafts));
    auto store = DraftStore::open(QDir(folder).filePath(QStringLiteral("drafts.sqlite")));
    auto repository =
        std::make_unique<DraftRepository>(*store, QDir(folder).filePath(QStringLiteral("Drafts")));
    for (int i = 0; i < drafts; ++i)
        repository->insertDraft(syncedDraft(3, 12, 2));
    return *made.emplace(drafts, std::make_pair(std::move(store), std::move(repository)))
                .first->second.second;
}

void load(benchmark::State &state, int drafts)
{
    DraftRepository &repository = repositoryOf(drafts);
    for (auto _ : state) {
        const QList<DraftDocument> all = repository.allDrafts();
        if (all.size() != drafts)
            state.SkipWithError("unexpected draft count");
        benchmark::DoNotOptimize(all.constData());
    }
}

} // namespace

BENCHMARK_CAPTURE(diff, 1x, 1)->Name("draft_diff/1x")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(diff, 2x, 2)->Name("draft_diff/2x")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(derivedStatus, 1x, 1)->Name("derived_status/1x")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(derivedStatus, 2x, 2)->Name("derived_status/2x")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(statusRead, 1x, 1)->Name("status_with_store_read/1x")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(statusRead, 2x, 2)->Name("status_with_store_read/2x")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load, 1x, 500)->Name("repository_load_drafts/1x")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load, 2x, 1000)->Name("repository_load_drafts/2x")->Unit(benchmark::kMillisecond);
