#include "PdfViewTestSupport.h"
#include "platform/pdf/PageData.h"
#include "platform/pdf/PageDisplayList.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/render/RenderClient.h"
#include "platform/pdf/render/RenderService.h"
#include "platform/pdf/support/ImageBufferPool.h"

#include <QApplication>
#include <QScrollBar>
#include <QSemaphore>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

using platform::PdfDocument;
using platform::PdfView;
using platform::RenderClient;
using platform::RenderKey;
using platform::RenderOutcome;
using platform::RenderPriority;
using platform::RenderService;
using platform::detail::ImageBufferPool;

namespace {

// Holds every worker that takes up a request of one document until released, then runs leave on
// it; the service's hook is cleared when it goes. Its state lives as long as any worker still
// uses it. A worker never released goes on after a minute, so a fault shows as a failed test
// rather than a hung one.
class WorkerGate {
public:
    explicit WorkerGate(quint64 document, std::function<void()> leave = {}) : state(std::make_shared<State>())
    {
        RenderService::instance().setWorkerHookForTesting(
            [state = state, document, leave](const RenderKey &key) {
                if (key.document != document)
                    return;
                state->entered.release();
                if (state->open.tryAcquire(1, 60000))
                    state->open.release();
                if (leave)
                    leave();
            });
    }
    ~WorkerGate()
    {
        release();
        RenderService::instance().setWorkerHookForTesting({});
    }
    // Waits (on the event loop, so queued results still arrive) until a worker is held.
    bool waitForWorker(int milliseconds = testsupport::kWaitLimitMs)
    {
        bool held = false;
        return testsupport::waitUntil([&] { return held || (held = state->entered.tryAcquire()); },
                                      milliseconds);
    }
    void release()
    {
        if (!state->released.exchange(true))
            state->open.release();
    }

private:
    struct State {
        QSemaphore entered;
        QSemaphore open;
        std::atomic<bool> released{false};
    };
    std::shared_ptr<State> state;
};

// The service's budget for one test, put back afterwards.
class BudgetForTest {
public:
    explicit BudgetForTest(qint64 bytes) { RenderService::instance().cache().setBudget(bytes); }
    ~BudgetForTest() { RenderService::instance().cache().setBudget(RenderService::kBudgetBytes); }
};

RenderKey wholePage(const PdfDocument &doc, int page, double scale)
{
    const QSize size = doc.page(page).renderSize(scale);
    return RenderKey{doc.id(), page, platform::renderScaleKey(scale), QRect(QPoint(0, 0), size)};
}

// Records every request's end, by key.
struct Endings {
    Endings()
    {
        QObject::connect(&RenderService::instance(), &RenderService::requestEnded, &context,
                         [this](const RenderKey &key, RenderOutcome outcome) {
                             seen.append({key, outcome});
                         });
    }
    bool has(const RenderKey &key, RenderOutcome outcome) const
    {
        return seen.contains(std::pair{key, outcome});
    }
    QObject context;
    QList<std::pair<RenderKey, RenderOutcome>> seen;
};

} // namespace

// A request withdrawn while a worker draws it is aborted and never reaches its client; the request
// that superseded it is delivered.
TEST(RenderService, SupersededRequestIsAbortedAndNeverDelivered)
{
    const PdfDocument doc = PdfDocument::fromData(testsupport::numberedPages(3));
    const RenderKey first = wholePage(doc, 0, 1.0);
    const RenderKey second = wholePage(doc, 1, 1.0);
    Endings endings;
    RenderClient client;
    QList<RenderKey> delivered;
    QObject::connect(&client, &RenderClient::rendered, [&](const RenderKey &key) { delivered.append(key); });
    {
        WorkerGate gate(doc.id());
        client.request(doc, first, RenderPriority::VisibleTile);
        ASSERT_TRUE(gate.waitForWorker());
        client.withdraw(first);
        gate.release();
        client.request(doc, second, RenderPriority::VisibleTile);
        ASSERT_TRUE(testsupport::waitUntil([&] { return endings.has(first, RenderOutcome::Aborted); }));
        ASSERT_TRUE(testsupport::waitUntil([&] { return endings.has(second, RenderOutcome::Delivered); }));
    }
    EXPECT_EQ(delivered, QList<RenderKey>{second});
    EXPECT_EQ(RenderService::instance().cache().find(first), nullptr);
    ASSERT_NE(RenderService::instance().cache().find(second), nullptr);
    EXPECT_FALSE(RenderService::instance().cache().find(second)->image.isNull());

    // Withdrawn before any worker took it up: dropped, never drawn.
    const RenderKey third = wholePage(doc, 2, 1.0);
    {
        WorkerGate gate(doc.id());
        // Every worker held, so the next request waits in the queue.
        for (int i = 0; i < RenderService::instance().workerCount(); ++i)
            client.request(doc, wholePage(doc, 0, 0.5 + i * 0.1), RenderPriority::VisibleTile);
        for (int i = 0; i < RenderService::instance().workerCount(); ++i)
            ASSERT_TRUE(gate.waitForWorker());
        client.request(doc, third, RenderPriority::VisibleTile);
        client.withdraw(third);
        EXPECT_TRUE(endings.has(third, RenderOutcome::Dropped));
    }
    ASSERT_TRUE(testsupport::waitUntil([&] { return client.requestCount() == 0; }));
    EXPECT_FALSE(delivered.contains(third));
}

// A prefetch shares no processor with a visible page being drawn: it starts once the visible
// one is done, even with workers idle, and is then delivered.
TEST(RenderService, PrefetchWaitsWhileAVisiblePageIsDrawn)
{
    const PdfDocument shown = PdfDocument::fromData(testsupport::numberedPages(1));
    const PdfDocument other = PdfDocument::fromData(testsupport::numberedPages(1));
    const RenderKey visible = wholePage(shown, 0, 1.0);
    const RenderKey ahead = wholePage(other, 0, 1.0);
    Endings endings;
    RenderClient client;
    {
        WorkerGate gate(shown.id());
        client.request(shown, visible, RenderPriority::VisibleTile);
        ASSERT_TRUE(gate.waitForWorker());
        client.request(other, ahead, RenderPriority::Prefetch);
        EXPECT_FALSE(testsupport::waitUntil([&] { return !endings.seen.isEmpty(); }, 300));
    }
    ASSERT_TRUE(testsupport::waitUntil([&] { return endings.seen.size() == 2; }));
    EXPECT_EQ(endings.seen, (QList<std::pair<RenderKey, RenderOutcome>>{{visible, RenderOutcome::Delivered},
                                                                        {ahead, RenderOutcome::Delivered}}));
}

// Notes the first paint of a widget after a tile has reached its view.
class PaintAfterTile : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && tileArrived)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
    std::atomic<bool> tileArrived{false};
    std::atomic<bool> painted{false};
};

// A prefetch held back while the visible page was drawn starts only after the view has painted
// that page, so it takes no processor from the hand-over and the paint.
TEST(RenderService, PrefetchStartsOnceTheVisiblePageIsPainted)
{
    const PdfDocument doc = PdfDocument::fromData(testsupport::numberedPages(4));
    auto watch = std::make_shared<PaintAfterTile>();
    struct TakenUp {
        std::mutex lock;
        QList<std::pair<int, bool>> pages; // page, painted by then
    };
    auto taken = std::make_shared<TakenUp>();
    RenderService::instance().setWorkerHookForTesting([watch, taken, id = doc.id()](const RenderKey &key) {
        if (key.document != id)
            return;
        const std::lock_guard<std::mutex> held(taken->lock);
        taken->pages.append({key.page, watch->painted.load()});
    });
    const auto takenPages = [&] {
        const std::lock_guard<std::mutex> held(taken->lock);
        return taken->pages;
    };
    {
        // Half a page in sight; the next page lies within the screen below, so it is prefetched.
        PdfView view;
        view.resize(700, 300);
        view.setScaleFactor(0.5);
        view.viewport()->installEventFilter(watch.get());
        QObject::connect(&view, &PdfView::tileRendered, [watch] { watch->tileArrived = true; });
        view.show();
        view.setDocument(doc);
        ASSERT_TRUE(testsupport::waitUntil([&] { return takenPages().size() >= 2; }));
        ASSERT_TRUE(testsupport::waitUntil([&] { return RenderService::instance().pendingCount() == 0; }));
        view.viewport()->removeEventFilter(watch.get());
    }
    RenderService::instance().setWorkerHookForTesting({});
    const QList<std::pair<int, bool>> pages = takenPages();
    ASSERT_GE(pages.size(), 2);
    EXPECT_EQ(pages.front(), std::pair(0, false));
    EXPECT_EQ(pages[1], std::pair(1, true));
}

// MuPDF's cookie stops a draw: an aborted draw gives no image.
TEST(RenderService, AbortedCookieStopsTheDraw)
{
    const PdfDocument doc = PdfDocument::fromData(testsupport::numberedPages(1));
    const platform::PdfPage page = doc.page(0);
    const auto list = platform::detail::PageDisplayList::record(page.data());
    ASSERT_NE(list, nullptr);
    const QRect area(QPoint(0, 0), list->pixelSize(2.0));
    fz_cookie cookie{};
    EXPECT_FALSE(list->draw(2.0, area, QImage::Format_RGB32, &cookie).isNull());
    cookie.abort = 1;
    EXPECT_TRUE(list->draw(2.0, area, QImage::Format_RGB32, &cookie).isNull());
    fz_cookie recording{};
    recording.abort = 1;
    EXPECT_EQ(platform::detail::PageDisplayList::record(page.data(), &recording), nullptr);
}

// Closing a view (a tab) while a worker draws its page returns at once; the render is aborted
// and its result dropped.
TEST(RenderService, ClosingAViewWhileItsPagesRenderDoesNotWait)
{
    const PdfDocument doc = PdfDocument::fromData(testsupport::numberedPages(4));
    Endings endings;
    static std::atomic<bool> closed;
    closed = false;
    static std::atomic<int> closedBeforeTheRenderWentOn;
    closedBeforeTheRenderWentOn = -1;
    {
        // The held worker notes whether the view was gone by the time it went on.
        WorkerGate gate(doc.id(), [] {
            int unset = -1;
            closedBeforeTheRenderWentOn.compare_exchange_strong(unset, closed ? 1 : 0);
        });
        auto view = std::make_unique<PdfView>();
        view->resize(700, 900);
        view->show();
        view->setDocument(doc);
        ASSERT_TRUE(gate.waitForWorker());
        view.reset();
        closed = true;
    }
    ASSERT_TRUE(testsupport::waitUntil([&] { return closedBeforeTheRenderWentOn != -1; }));
    EXPECT_EQ(closedBeforeTheRenderWentOn, 1);
    ASSERT_TRUE(testsupport::waitUntil([&] { return RenderService::instance().pendingCount() == 0; }));
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return std::any_of(endings.seen.begin(), endings.seen.end(), [&](const auto &ending) {
            return ending.first.document == doc.id() && ending.second == RenderOutcome::Aborted;
        });
    }));
    for (const auto &ending : endings.seen) {
        if (ending.first.document == doc.id()) {
            EXPECT_NE(ending.second, RenderOutcome::Delivered);
        }
    }
}

// One budget for every view: a hidden tab's tiles go first, then the tiles of the shown view
// farthest from its viewport; the visible ones stay. The shown view, 700 pixels high, shows at
// most two Letter pages at once; the budget holds two and a half.
TEST(RenderService, CacheEvictsFarthestFirstAcrossViewsWithinOneBudget)
{
    platform::RenderCache &cache = RenderService::instance().cache();
    // Both views show one pixel per point, whatever the screen's dpi.
    const double onePixelPerPoint = 1 / PdfView().pixelsPerPoint();
    const qint64 pageBytes = 612LL * 792 * 4;
    const BudgetForTest budget(5 * pageBytes / 2);
    ASSERT_EQ(cache.imageBudget(), 5 * pageBytes / 2);

    PdfView hidden;
    hidden.resize(700, 900);
    hidden.setScaleFactor(onePixelPerPoint);
    hidden.show();
    hidden.setDocument(PdfDocument::fromData(testsupport::numberedPages(6)));
    ASSERT_TRUE(pdfviewtest::waitForRender(hidden));
    ASSERT_GT(hidden.cacheBytes(), 0);
    hidden.hide();

    PdfView shown;
    shown.resize(700, 700);
    shown.setScaleFactor(onePixelPerPoint);
    shown.show();
    shown.setDocument(PdfDocument::fromData(testsupport::numberedPages(40)));
    ASSERT_TRUE(pdfviewtest::waitForRender(shown));
    ASSERT_TRUE(testsupport::waitUntil([] { return RenderService::instance().pendingCount() == 0; }))
        << RenderService::instance().pendingCount();
    EXPECT_LE(cache.bytes(), cache.imageBudget());
    EXPECT_EQ(hidden.cacheBytes(), 0);
    EXPECT_TRUE(shown.isRenderComplete());

    // Scrolling down page by page: what is left behind goes, what is shown stays.
    QScrollBar *bar = shown.verticalScrollBar();
    for (int step = 1; step <= 6; ++step) {
        bar->setValue(int(step * shown.pageRect(1).top() - step * shown.pageRect(0).top()));
        ASSERT_TRUE(pdfviewtest::waitForRender(shown));
        ASSERT_TRUE(testsupport::waitUntil([] { return RenderService::instance().pendingCount() == 0; }));
        // The buffers kept for the next images count in the same budget.
        EXPECT_LE(cache.bytes() + qint64(ImageBufferPool::instance().spareBytes()), cache.imageBudget());
        EXPECT_LE(cache.bytes(), cache.cacheLimit());
        EXPECT_TRUE(shown.isRenderComplete());
    }
    const quint64 id = shown.document()->id();
    EXPECT_TRUE(cache.keysOf(id, 0).empty());
    EXPECT_TRUE(cache.keysOf(id, 1).empty());
    EXPECT_FALSE(cache.keysOf(id, shown.currentPageIndex()).empty());
}

// Once the last handle on a document goes (its tab closed), nobody can ask for its images again:
// they leave the cache, and their memory serves the next document's pages. Another document's
// images stay.
TEST(RenderService, ADocumentsImagesGoWithTheDocument)
{
    platform::RenderCache &cache = RenderService::instance().cache();
    const PdfDocument kept = PdfDocument::fromData(testsupport::numberedPages(1));
    auto closing = std::make_unique<PdfDocument>(PdfDocument::fromData(testsupport::numberedPages(2)));
    const quint64 closedId = closing->id();
    RenderClient client;
    for (const PdfDocument *doc : {&kept, static_cast<const PdfDocument *>(closing.get())}) {
        const RenderKey key = wholePage(*doc, 0, 1.0);
        client.request(*doc, key, RenderPriority::VisibleTile);
        ASSERT_TRUE(testsupport::waitUntil([&] { return cache.find(key) != nullptr; }));
    }
    closing.reset();
    ASSERT_TRUE(testsupport::waitUntil([&] { return cache.keysOf(closedId, 0).empty(); }));
    EXPECT_FALSE(cache.keysOf(kept.id(), 0).empty());
}

// A document whose last handle is its own render request (a recent file's cover, opened only to
// be drawn): the image still reaches its client, and the cache lets it go with the document,
// though the document went before the image reached the GUI thread.
TEST(RenderService, AnImageDrawnFromTheLastHandleGoesWithItsDocument)
{
    auto document = std::make_unique<PdfDocument>(PdfDocument::fromData(testsupport::numberedPages(1)));
    const RenderKey key = wholePage(*document, 0, 1.0);
    WorkerGate gate(document->id());
    RenderClient client;
    QImage delivered;
    QObject::connect(&client, &RenderClient::rendered, &client,
                     [&delivered](const RenderKey &, const QImage &image) { delivered = image; });
    client.request(*document, key, RenderPriority::VisibleThumbnail);
    ASSERT_TRUE(gate.waitForWorker());
    document.reset();
    gate.release();
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return !delivered.isNull() && PdfDocument::isEveryDocumentFreed(); }));
    EXPECT_EQ(RenderService::instance().cache().find(key), nullptr);
}

// Page images drawn side by side slow each other down (MuPDF's shared locks), so while the page
// view's visible tiles are drawn, a thumbnail waits, though workers are free, and is drawn after;
// a tile that takes long holds it back only for a while.
TEST(RenderService, AThumbnailWaitsForTheVisibleTilesBeingDrawn)
{
    ASSERT_GE(RenderService::instance().workerCount(), 2);
    const PdfDocument doc = PdfDocument::fromData(testsupport::numberedPages(3));
    for (const bool heldBack : {true, false}) {
        SCOPED_TRACE(heldBack ? "held back" : "no longer held back");
        RenderService::instance().setHoldBackForTesting(heldBack ? std::chrono::minutes(1)
                                                                 : std::chrono::milliseconds(0));
        const RenderKey tile = wholePage(doc, 0, 1.0 + heldBack);
        const RenderKey thumbnail =
            RenderKey::fitted(doc.id(), 1, QSize(60, 80 + heldBack), platform::PdfBox::Media);
        struct State {
            QSemaphore tileTaken;
            QSemaphore open;
            std::atomic<bool> released{false};
            std::atomic<int> thumbnailTakenWhileHeld{-1}; // -1: not taken yet
        };
        const auto state = std::make_shared<State>();
        RenderService::instance().setWorkerHookForTesting([state, tile, thumbnail](const RenderKey &key) {
            if (key == tile) {
                state->tileTaken.release();
                if (state->open.tryAcquire(1, 60000))
                    state->open.release();
            } else if (key == thumbnail) {
                state->thumbnailTakenWhileHeld = state->released ? 0 : 1;
            }
        });
        Endings endings;
        RenderClient client;
        client.request(doc, tile, RenderPriority::VisibleTile);
        bool taken = false;
        ASSERT_TRUE(testsupport::waitUntil([&] { return taken || (taken = state->tileTaken.tryAcquire()); }));
        client.request(doc, thumbnail, RenderPriority::VisibleThumbnail);
        if (heldBack) {
            // A free worker would take it up at once, were it not held back.
            EXPECT_FALSE(testsupport::waitUntil([&] { return state->thumbnailTakenWhileHeld >= 0; }, 100));
        } else {
            EXPECT_TRUE(
                testsupport::waitUntil([&] { return endings.has(thumbnail, RenderOutcome::Delivered); }));
        }
        state->released = true;
        state->open.release();
        EXPECT_TRUE(testsupport::waitUntil([&] {
            return endings.has(thumbnail, RenderOutcome::Delivered) &&
                   endings.has(tile, RenderOutcome::Delivered);
        }));
        RenderService::instance().setWorkerHookForTesting({});
        EXPECT_EQ(state->thumbnailTakenWhileHeld, heldBack ? 0 : 1);
    }
    RenderService::instance().setHoldBackForTesting(RenderService::kHoldBack);
}

// Loading a document's page table parses its pages with MuPDF's shared locks: it waits while a
// visible tile of that document is being drawn, and goes on once the tile is done.
TEST(RenderService, ThePageTableLoadsAfterTheVisibleTilesAreDrawn)
{
    const PdfDocument doc = PdfDocument::fromData(testsupport::numberedPages(3));
    const RenderKey tile = wholePage(doc, 0, 1.5);
    Endings endings;
    RenderClient client;
    std::atomic<bool> loaded{false};
    std::thread loader;
    {
        WorkerGate gate(doc.id());
        client.request(doc, tile, RenderPriority::VisibleTile);
        ASSERT_TRUE(gate.waitForWorker());
        loader = std::thread([doc, &loaded] {
            doc.loadPageTable();
            loaded = true;
        });
        EXPECT_FALSE(testsupport::waitUntil([&] { return loaded.load(); }, 100));
    }
    EXPECT_TRUE(
        testsupport::waitUntil([&] { return loaded && endings.has(tile, RenderOutcome::Delivered); }));
    loader.join();
    EXPECT_TRUE(doc.readsEveryPageCheaply());
}

// Less urgent images are drawn two at a time: a third thumbnail waits for one of them.
TEST(RenderService, ThumbnailsAreDrawnTwoAtATime)
{
    ASSERT_GT(RenderService::instance().workerCount(), RenderService::kLessUrgentAtOnce);
    RenderService::instance().setHoldBackForTesting(std::chrono::minutes(1));
    const PdfDocument doc = PdfDocument::fromData(testsupport::numberedPages(3));
    Endings endings;
    RenderClient client;
    std::vector<RenderKey> keys;
    for (int page = 0; page < 3; ++page)
        keys.push_back(RenderKey::fitted(doc.id(), page, QSize(50, 70), platform::PdfBox::Media));
    {
        WorkerGate gate(doc.id());
        for (const RenderKey &key : keys)
            client.request(doc, key, RenderPriority::VisibleThumbnail);
        for (int i = 0; i < RenderService::kLessUrgentAtOnce; ++i)
            ASSERT_TRUE(gate.waitForWorker());
        // A free worker would take the third at once, were it not held back.
        EXPECT_FALSE(gate.waitForWorker(100));
    }
    for (const RenderKey &key : keys)
        EXPECT_TRUE(testsupport::waitUntil([&] { return endings.has(key, RenderOutcome::Delivered); }));
    RenderService::instance().setHoldBackForTesting(RenderService::kHoldBack);
}
