// Freeing a large document takes milliseconds: one whose last handle goes on the GUI thread (a
// closed tab) is freed on a thread of its own, and nothing handed to that thread is left unfreed
// when it stops.
#include "platform/pdf/DocumentData.h"
#include "platform/pdf/DocumentReleaser.h"
#include "platform/pdf/RenderService.h"
#include "PdfViewTestSupport.h"
#include "platform/pdf/RenderClient.h"

#include <QApplication>
#include <QSemaphore>

#include <gtest/gtest.h>

#include <memory>

using platform::PdfDocument;
using platform::RenderCache;
using platform::RenderService;
using platform::detail::DocumentReleaser;

namespace {

// A stand-in image of document id in the render cache: it leaves when the document is freed.
void cacheImageOf(quint64 id)
{
    platform::RenderCacheEntry entry;
    entry.image = QImage(4, 4, QImage::Format_RGB32);
    RenderService::instance().cache().insert(platform::RenderKey{id, 0, 1000, QRect(0, 0, 4, 4)}, std::move(entry));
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
        ASSERT_TRUE(testsupport::waitUntil([&] { return entered || (entered = held.state->entered.tryAcquire()); }));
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
