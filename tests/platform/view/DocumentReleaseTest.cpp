// Freeing a large document takes milliseconds: one whose last handle goes on the GUI thread (a
// closed tab) is freed on a thread of its own, and nothing handed to that thread is left unfreed
// when it stops.
#include "PdfViewTestSupport.h"
#include "platform/pdf/DocumentData.h"
#include "platform/pdf/DocumentReleaser.h"
#include "platform/pdf/render/RenderClient.h"
#include "platform/pdf/render/RenderService.h"
#include "platform/pdf/support/ImageBufferPool.h"
#include "platform/pdf/support/KeptBuffers.h"
#include "platform/pdf/mu/PageTextRun.h"
#include "platform/pdf/scan/ThinDarkness.h"
#include "platform/pdf/text/PdfPageSearch.h"
#include "support/HelveticaText.h"
#include "support/PdfFixture.h"

#include <QApplication>
#include <QFileInfo>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <malloc.h>

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include <unistd.h>

using platform::PdfDocument;
using platform::RenderCache;
using platform::RenderService;
using platform::detail::DocumentReleaser;
using platform::detail::ImageBufferPool;

namespace {

// A stand-in image of document id in the render cache: it leaves when the document is freed.
void cacheImageOf(quint64 id)
{
    platform::RenderCacheEntry entry;
    entry.image = QImage(4, 4, QImage::Format_RGB32);
    RenderService::instance().cache().insert(platform::RenderKey{id, 0, 1000, QRect(0, 0, 4, 4)},
                                             std::move(entry));
}

bool imagesOf(quint64 id)
{
    return !RenderService::instance().cache().keysOf(id, 0).empty();
}

// Holds the releaser's thread before each free until opened; the hook goes with it.
struct HeldReleaser {
    HeldReleaser()
    {
        DocumentReleaser::instance().setHookForTesting([state = state] {
            state->entered.release();
            if (state->open.tryAcquire(1, 60000))
                state->open.release();
        });
    }
    ~HeldReleaser()
    {
        state->open.release();
        DocumentReleaser::instance().setHookForTesting({});
    }
    struct State {
        QSemaphore entered;
        QSemaphore open;
    };
    std::shared_ptr<State> state = std::make_shared<State>();
};

// Until every document is freed, a render worker's last handle included, the cache has let go of
// their images and the memory has gone back.
bool everyDocumentFreed()
{
    return QTest::qWaitFor([] { return PdfDocument::isEveryDocumentFreed(); }, 120000);
}

// Sets the releaser's settling delay while it lives: long where a test reads what the first
// hand-back keeps, however slowly a busy machine runs it.
struct SettleDelay {
    explicit SettleDelay(std::chrono::milliseconds delay)
    {
        DocumentReleaser::instance().setSettleDelayForTesting(delay);
    }
    ~SettleDelay() { DocumentReleaser::instance().setSettleDelayForTesting(DocumentReleaser::kSettleDelay); }
};

} // namespace

TEST(DocumentRelease, ADocumentLetGoOnTheGuiThreadIsFreedOffIt)
{
    auto closing = std::make_unique<PdfDocument>(PdfDocument::fromData(testsupport::numberedPages(2)));
    const quint64 id = closing->id();
    cacheImageOf(id);
    {
        HeldReleaser held;
        closing.reset(); // returns with the releaser's thread held: not freed here
        bool entered = false;
        ASSERT_TRUE(
            testsupport::waitUntil([&] { return entered || (entered = held.state->entered.tryAcquire()); }));
        QApplication::processEvents();
        EXPECT_TRUE(imagesOf(id));
    }
    PdfDocument::waitForFreedDocuments();
    EXPECT_TRUE(testsupport::waitUntil([&] { return !imagesOf(id); }));
}

// Stopping (as the application ends) frees what is still queued before the thread ends.
TEST(DocumentRelease, StoppingFreesWhatIsQueued)
{
    DocumentReleaser releaser;
    auto state = std::make_shared<HeldReleaser::State>();
    releaser.setHookForTesting([state] {
        state->entered.release();
        if (state->open.tryAcquire(1, 60000))
            state->open.release();
    });
    std::vector<quint64> ids;
    for (int i = 0; i < 3; ++i) {
        auto *data = new platform::detail::DocumentData;
        ids.push_back(data->id);
        cacheImageOf(data->id);
        releaser.release(data);
    }
    bool entered = false;
    ASSERT_TRUE(testsupport::waitUntil([&] { return entered || (entered = state->entered.tryAcquire()); }));
    state->open.release();
    releaser.stop();
    for (quint64 id : ids)
        EXPECT_TRUE(testsupport::waitUntil([&] { return !imagesOf(id); })) << id;

    // Once stopped, a document handed over is freed at once.
    auto *late = new platform::detail::DocumentData;
    const quint64 lateId = late->id;
    cacheImageOf(lateId);
    releaser.release(late);
    EXPECT_TRUE(testsupport::waitUntil([&] { return !imagesOf(lateId); }));
}

// Once the last document has gone (and the cache has let go of its images), the page buffers
// kept for later images go back to the system, on the releaser's thread, all but one of the size
// of the last first page drawn, which the next document's first page is drawn into, whatever was
// drawn after it; while another document is open they all stay.
TEST(DocumentRelease, TheLastDocumentGoneKeepsOneSpareOfTheFirstPageSize)
{
    const SettleDelay settling(std::chrono::hours(1));
    RenderService::instance(); // whose cache learns that documents have gone
    ImageBufferPool &pool = ImageBufferPool::instance();
    pool.setSpareLimit(ImageBufferPool::kSpareBytes);
    const auto settle = [] {
        PdfDocument::waitForFreedDocuments(); // the document, whose going is then posted
        QApplication::processEvents();        // the cache lets go of its images
        PdfDocument::waitForFreedDocuments(); // and the memory goes back
    };
    settle();
    ASSERT_EQ(platform::detail::liveDocuments(), 0);
    pool.dropSpares(); // what earlier tests left would give the images below their buffers
    auto threads = std::make_shared<std::vector<QThread *>>();
    DocumentReleaser::instance().setHookForTesting(
        [threads] { threads->push_back(QThread::currentThread()); });

    const QSize small(400, 500);
    const QSize large(800, 1000);
    const QSize larger(1000, 1250);
    const QSize thumbnail(150, 200);
    struct Case {
        const char *name;
        QSize firstPage;           // noted last
        std::vector<QSize> spares; // images drawn, each handed back as a spare as it goes
        size_t keptBytes;
    };
    const Case cases[] = {
        {"a large first page, a small page drawn after it",
         large,
         {large, small, thumbnail},
         size_t(800 * 1000 * 4)},
        {"a small first page, a large page drawn after it",
         small,
         {small, large, thumbnail},
         size_t(400 * 500 * 4)},
        // Its own buffer taken by images of another zoom: the smallest of them is cut down to it.
        {"a small first page, only zoomed pages left",
         small,
         {larger, large, thumbnail},
         size_t(400 * 500 * 4)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto staying = std::make_unique<PdfDocument>(PdfDocument::fromData(testsupport::numberedPages(1)));
        auto closing = std::make_unique<PdfDocument>(PdfDocument::fromData(testsupport::numberedPages(1)));
        pool.noteFirstPageImage(QImage(c.firstPage, QImage::Format_RGB32));
        {
            std::vector<QImage> images;
            for (const QSize &size : c.spares)
                images.push_back(pool.image(size, QImage::Format_RGB32));
        }
        ASSERT_EQ(pool.spareCount(), 3u);
        closing.reset();
        settle();
        EXPECT_EQ(pool.spareCount(), 3u);

        staying.reset();
        settle();
        EXPECT_EQ(pool.spareCount(), 1u);
        EXPECT_EQ(pool.spareBytes(), c.keptBytes);
        pool.dropSpares();
    }
    DocumentReleaser::instance().setHookForTesting({});
    ASSERT_FALSE(threads->empty());
    for (QThread *thread : *threads)
        EXPECT_NE(thread, QApplication::instance()->thread());
}

// After the last close the page view's next first page finds a spare of its size waiting: the one
// kept is the size of the first page drawn last, and that page's view takes it.
TEST(DocumentRelease, TheNextFirstPageTakesTheSpareKeptAtTheLastClose)
{
    const SettleDelay settling(std::chrono::hours(1));
    RenderService::instance();
    ImageBufferPool &pool = ImageBufferPool::instance();
    const auto settle = [] { ASSERT_TRUE(everyDocumentFreed()); };
    settle();
    ASSERT_EQ(platform::detail::liveDocuments(), 0);
    pool.dropSpares();
    size_t pageBytes = 0;
    {
        platform::PdfView view;
        view.resize(700, 900);
        view.show();
        const PdfDocument doc = PdfDocument::fromData(testsupport::numberedPages(1));
        view.setDocument(doc);
        ASSERT_TRUE(pdfviewtest::waitForRender(view));
        for (const platform::RenderKey &key : RenderService::instance().cache().keysOf(doc.id(), 0))
            pageBytes = size_t(RenderService::instance().cache().find(key)->image.sizeInBytes());
    }
    ASSERT_GT(pageBytes, ImageBufferPool::kMappedBytes);
    settle();
    EXPECT_EQ(pool.spareCount(), 1u);
    EXPECT_EQ(pool.spareBytes(), pageBytes);

    platform::PdfView view;
    view.resize(700, 900);
    view.show();
    view.setDocument(PdfDocument::fromData(testsupport::numberedPages(1)));
    ASSERT_TRUE(pdfviewtest::waitForRender(view));
    EXPECT_EQ(pool.spareCount(), 0u);
}

// The buffers the page-text reader keeps from page to page are sized by the pages read: they stay
// while a document is open, those of every thread that read (the GUI thread and a pool's thread
// that lives on) included, and go once the last document has gone.
TEST(DocumentRelease, TheLastDocumentGoneFreesTheReadersBuffers)
{
    using Kept = platform::detail::KeptBuffers<std::vector<platform::PageTextLine>>;
    RenderService::instance();
    const auto settle = [] {
        PdfDocument::waitForFreedDocuments();
        QApplication::processEvents();
        PdfDocument::waitForFreedDocuments();
    };
    settle();
    ASSERT_EQ(platform::detail::liveDocuments(), 0);

    auto staying = std::make_unique<PdfDocument>(PdfDocument::fromData(testsupport::numberedPages(2)));
    auto closing = std::make_unique<PdfDocument>(PdfDocument::fromData(testsupport::numberedPages(2)));
    EXPECT_FALSE(platform::textLines(closing->page(0)).empty());
    QThreadPool pool;
    pool.setExpiryTimeout(-1); // its thread lives on, as the application's pool's do
    QSemaphore read;
    pool.start([&] {
        platform::textLines(staying->page(1));
        read.release();
    });
    platform::textLines(staying->page(0));
    ASSERT_TRUE(read.tryAcquire(1, 60000));
    ASSERT_GE(Kept::keptCount(), 1u);

    closing.reset();
    settle();
    EXPECT_GE(Kept::keptCount(), 1u) << "a document is still open";

    staying.reset();
    settle();
    EXPECT_EQ(Kept::keptCount(), 0u);
    pool.waitForDone();
}

// Once the last close has settled, the spare kept for a first page soon after goes too, and so
// do images that come back after that (a view or a run deleted later by the event loop): kept,
// they would stay until the next document. The next image handed out ends that. And what the
// close's later work freed goes back to the system then.
TEST(DocumentRelease, OnceTheLastCloseHasSettledNoSpareStays)
{
    const SettleDelay settling(std::chrono::milliseconds(0));
    RenderService::instance();
    DocumentReleaser &releaser = DocumentReleaser::instance();
    ImageBufferPool &pool = ImageBufferPool::instance();
    pool.setSpareLimit(ImageBufferPool::kSpareBytes);
    ASSERT_TRUE(everyDocumentFreed());
    ASSERT_EQ(platform::detail::liveDocuments(), 0);
    const QSize firstPage(800, 1000);
    const QSize zoomed(1600, 2000);
    const QSize thumbnail(150, 200);
    struct Case {
        const char *name;
        std::vector<QSize> spares; // back before the close
        std::vector<QSize> late;   // back after it has settled, in this order
    };
    const Case cases[] = {
        {"the first page's spare, a zoomed page late", {firstPage}, {zoomed, firstPage, thumbnail}},
        {"nothing spare, two of the first page's size late", {}, {firstPage, firstPage}},
        {"spares of every size, none late", {firstPage, zoomed, thumbnail}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pool.dropSpares();
        auto document = std::make_unique<PdfDocument>(PdfDocument::fromData(testsupport::numberedPages(1)));
        pool.noteFirstPageImage(QImage(firstPage, QImage::Format_RGB32));
        std::vector<QImage> held;
        for (const QSize &size : c.late)
            held.push_back(pool.image(size, QImage::Format_RGB32));
        for (const QSize &size : c.spares)
            pool.image(size, QImage::Format_RGB32);
        const int before = releaser.settledHandBacks();
        document.reset();
        EXPECT_TRUE(QTest::qWaitFor([&] { return releaser.settledHandBacks() > before; }, 120000));
        EXPECT_EQ(pool.spareBytes(), 0u);
        held.clear();
        EXPECT_EQ(pool.spareBytes(), 0u);
    }
    // A document drawing again keeps what comes back.
    QImage taken = pool.image(thumbnail, QImage::Format_RGB32);
    pool.image(zoomed, QImage::Format_RGB32);
    EXPECT_GE(pool.spareBytes(), size_t(1600 * 2000 * 4));
    pool.dropSpares();
}

namespace {

// A page of 60 lines of 240 characters: its glyphs fill more than a megabyte as search reads them.
QByteArray crowdedPage()
{
    QByteArray content;
    for (int line = 0; line < 60; ++line)
        content += testsupport::textAt(10, 780 - 12.5 * line, QByteArray(240, char('a' + line % 26)), "/F1", 4);
    testsupport::PdfFixture pdf;
    pdf.addPage(content);
    return pdf.build();
}

std::size_t heapInUse()
{
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
}

} // namespace

// A thread of a pool lives on after the last document has gone: whatever it kept from reading a
// page or a scan, sized by them, would stay with it (megabytes for each thread that ever read a
// scanned page). What such a thread holds once the last close has handed memory back is what it
// gives back when it ends: a few kilobytes of its own.
TEST(DocumentRelease, NoThreadKeepsWhatAPageSizedOnceTheLastDocumentIsGone)
{
    const auto settle = [] {
        PdfDocument::waitForFreedDocuments();
        QApplication::processEvents();
        PdfDocument::waitForFreedDocuments();
        ASSERT_TRUE(everyDocumentFreed());
        platform::detail::releaseKeptBuffers(); // as the last close's hand-back does
    };
    RenderService::instance();
    settle();
    ASSERT_EQ(platform::detail::liveDocuments(), 0);
    const QByteArray crowded = crowdedPage();

    struct Read {
        const char *what;
        std::function<void(const PdfDocument &)> read;
    };
    const Read reads[] = {
        {"search", [](const PdfDocument &document) { platform::findInText(document.page(0), QStringLiteral("zz")); }},
        {"a word on the page", [](const PdfDocument &document) { platform::find(document.page(0), QStringLiteral("bbbb")); }},
        {"the page's text", [](const PdfDocument &document) { platform::pageText(document.page(0)); }},
        {"a run of pages", [](const PdfDocument &document) {
             const platform::PageTextRun run;
             platform::findInText(document.page(0), QStringLiteral("zz"));
             platform::pageText(document.page(0));
         }},
        {"a scan's thin lines", [](const PdfDocument &) {
             const std::vector<std::uint8_t> darkness(std::size_t(1700) * 1300, 40);
             platform::detail::thinDarkness(darkness, 1300, 1700, true, 4);
             platform::detail::thinDarkness(darkness, 1300, 1700, false, 4);
         }},
    };
    for (const Read &read : reads) {
        SCOPED_TRACE(read.what);
        // Twice on the thread: what a first read sets up once for the process stays either way.
        QSemaphore done, end;
        auto document = std::make_unique<PdfDocument>(PdfDocument::fromData(crowded));
        std::thread reader([&] {
            read.read(*document);
            read.read(*document);
            done.release();
            end.acquire();
        });
        ASSERT_TRUE(done.tryAcquire(1, 120000));
        document.reset();
        settle();
        const std::size_t whileItLives = heapInUse();
        end.release();
        reader.join();
        const std::size_t onceItHasEnded = heapInUse();
        EXPECT_LT(double(whileItLives) - double(onceItHasEnded), double(256 << 10));
    }
}

namespace {

bool threadRuns(pid_t thread)
{
    return QFileInfo::exists(QStringLiteral("/proc/self/task/%1").arg(thread));
}

} // namespace

// The allocator keeps, for each thread, small blocks that thread freed, scattered over memory it
// then cannot give back: the render workers that drew the documents and the thread that freed them
// end before the memory goes back once the last close has settled, and the next document is drawn
// by new ones.
TEST(DocumentRelease, TheThreadsThatDrewAndFreedEndOnceTheLastCloseHasSettled)
{
    const SettleDelay settling(std::chrono::milliseconds(0));
    RenderService &service = RenderService::instance();
    DocumentReleaser &releaser = DocumentReleaser::instance();
    ASSERT_TRUE(everyDocumentFreed());
    const int workers = service.workerCount();
    struct Seen {
        std::mutex lock;
        std::set<pid_t> drew, freed;
    };
    const auto seen = std::make_shared<Seen>();
    service.setWorkerHookForTesting([seen](const platform::RenderKey &) {
        const std::lock_guard<std::mutex> held(seen->lock);
        seen->drew.insert(gettid());
    });
    releaser.setHookForTesting([seen] {
        const std::lock_guard<std::mutex> held(seen->lock);
        seen->freed.insert(gettid());
    });
    struct Unhook {
        ~Unhook()
        {
            RenderService::instance().setWorkerHookForTesting({});
            DocumentReleaser::instance().setHookForTesting({});
        }
    } unhook;
    const auto drawAndClose = [&] {
        auto document = std::make_unique<PdfDocument>(PdfDocument::fromData(testsupport::numberedPages(4)));
        platform::RenderClient client;
        int delivered = 0;
        QObject::connect(&client, &platform::RenderClient::rendered, [&] { ++delivered; });
        for (int page = 0; page < 4; ++page) {
            const QSize size = document->page(page).renderSize(0.5);
            client.request(*document, {document->id(), page, platform::renderScaleKey(0.5), QRect({0, 0}, size)},
                           platform::RenderPriority::VisibleTile);
        }
        EXPECT_TRUE(testsupport::waitUntil([&] { return delivered == 4; }));
        const int before = releaser.settledHandBacks();
        client.withdrawAll();
        document.reset();
        EXPECT_TRUE(QTest::qWaitFor([&] { return releaser.settledHandBacks() > before; }, 120000));
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        drawAndClose();
        const std::lock_guard<std::mutex> held(seen->lock);
        ASSERT_FALSE(seen->drew.empty());
        ASSERT_FALSE(seen->freed.empty());
        for (const pid_t thread : seen->drew)
            EXPECT_FALSE(threadRuns(thread)) << "render worker " << thread;
        for (const pid_t thread : seen->freed)
            EXPECT_FALSE(threadRuns(thread)) << "releaser " << thread;
    }
    EXPECT_EQ(service.workerCount(), workers);
}
