/*
 * Runs one worker thread, started on first need, that frees queued documents and then hands free
 * memory back to the system. A hand-back that finds no live document sets a time for a second,
 * more thorough one, which a fresh thread carries out after joining the old one. The queue, the
 * flags and the thread handle are shared under m_mutex, while freeing, trimming and joining happen
 * outside it. Once stop() has been called, release() frees on the caller's thread.
 */
#include "platform/pdf/DocumentReleaser.h"

#include "platform/pdf/DocumentData.h"
#include "platform/pdf/DocumentImages.h"
#include "platform/pdf/support/ImageBufferPool.h"
#include "platform/pdf/support/KeptBuffers.h"
#include "platform/pdf/support/SpareBlocks.h"

#include <QCoreApplication>
#include <QThread>

#include <malloc.h>

#include <system_error>

namespace platform::detail {

namespace {

void stopProcessReleaser()
{
    DocumentReleaser::instance().stop();
}

} // namespace

DocumentReleaser &DocumentReleaser::instance()
{
    static DocumentReleaser releaser;
    // A static initialiser runs once, so the routine is registered at most once. If no application
    // exists at the first call, the destructor is what stops the thread.
    static const bool registered = [] {
        // Before the application's own state goes, not among the static destructors.
        if (QCoreApplication::instance())
            qAddPostRoutine(stopProcessReleaser);
        return true;
    }();
    Q_UNUSED(registered);
    return releaser;
}

DocumentReleaser::~DocumentReleaser()
{
    stop();
}

void DocumentReleaser::release(DocumentData *data)
{
    {
        const std::lock_guard<std::mutex> held(m_mutex);
        if (!m_stopped) {
            if (!m_thread.joinable())
                m_thread = std::thread([this] { work(); });
            m_queue.push_back(data);
            m_wake.notifyOne();
            return;
        }
    }
    // Reached only after stop(), with the mutex already let go, so the slow freeing does not hold
    // it.
    freeDocument(data);
}

void DocumentReleaser::handBackMemory()
{
    const std::lock_guard<std::mutex> held(m_mutex);
    if (m_stopped)
        return;
    if (!m_thread.joinable())
        m_thread = std::thread([this] { work(); });
    m_handBack = true;
    m_wake.notifyOne();
}

void DocumentReleaser::stop()
{
    std::thread ending;
    {
        const std::lock_guard<std::mutex> held(m_mutex);
        m_stopped = true;
        // Taking the handle under the same lock as m_stopped keeps handOverToNewThread() from
        // putting a new thread in its place afterwards. The join must come after the lock, which
        // the worker needs to finish; a second call finds no thread to join.
        ending.swap(m_thread);
    }
    m_wake.notifyOne();
    if (ending.joinable())
        ending.join();
}

void DocumentReleaser::waitUntilIdle()
{
    std::unique_lock<std::mutex> held(m_mutex);
    // m_freeing covers work already taken off the queue. A settling delay still running does not
    // count as work, so this can return before the second hand-back.
    m_idle.wait(held, [this] { return m_queue.empty() && !m_handBack && !m_freeing; });
}

bool DocumentReleaser::isIdle()
{
    const std::lock_guard<std::mutex> held(m_mutex);
    return m_queue.empty() && !m_handBack && !m_freeing;
}

void DocumentReleaser::setHookForTesting(std::function<void()> hook)
{
    const std::lock_guard<std::mutex> held(m_mutex);
    m_hook = std::move(hook);
}

int DocumentReleaser::settledHandBacks()
{
    const std::lock_guard<std::mutex> held(m_mutex);
    return m_settled;
}

void DocumentReleaser::setSettleDelayForTesting(std::chrono::milliseconds delay)
{
    const std::lock_guard<std::mutex> held(m_mutex);
    m_settleDelay = delay;
}

bool DocumentReleaser::giveBackFreeMemory(bool settled)
{
    ImageBufferPool &pool = ImageBufferPool::instance();
    const size_t handedOut = pool.imagesHandedOut(); // before: a document may open meanwhile
    if (liveDocuments() != 0)
        return false;
    // Spare page buffers are mapped of their own and go back at once, but for one the next
    // document's first page is drawn into if it comes soon; what documents and smaller images
    // left in the allocator's arenas goes back with the trim, and with it what is sized by the
    // pages of the documents gone: the readers' buffers, and large blocks kept for reuse that no
    // open asks for.
    if (settled)
        pool.dropSparesUntilNextImage(handedOut);
    else
        pool.dropSparesButFirstPage();
    releaseKeptBuffers();
    dropSpareBlocksAbove(spareblocks::kLargestOpenBytes);
    malloc_trim(0);
    return true;
}

bool DocumentReleaser::handOverToNewThread()
{
    if (liveDocuments() != 0)
        return false;
    // Done before taking m_mutex, because it waits for other threads to end.
    endIdleRenderThreads();
    const std::lock_guard<std::mutex> held(m_mutex);
    if (m_stopped)
        return false;
    // The handle is moved out first, since assigning to a std::thread that is still joinable ends
    // the process. Sharing it lets the catch below take it back if the new thread cannot start.
    auto ended = std::make_shared<std::thread>(std::move(m_thread));
    try {
        m_thread = std::thread([this, ended] { work(ended); });
    } catch (const std::system_error &) {
        m_thread = std::move(*ended);
        return false;
    }
    return true;
}

void DocumentReleaser::work(std::shared_ptr<std::thread> ended)
{
    if (ended) {
        // The old thread must have ended before memory is handed back, or the small blocks the
        // allocator keeps for it would stay out of reach. m_freeing is still true from the old
        // thread, so waitUntilIdle() waits through the change of threads.
        ended->join();
        ended.reset();
        if (giveBackFreeMemory(true)) {
            const std::lock_guard<std::mutex> held(m_mutex);
            ++m_settled;
        }
    }
    for (;;) {
        DocumentData *data = nullptr;
        bool settling = false;
        std::function<void()> hook;
        {
            std::unique_lock<std::mutex> held(m_mutex);
            m_freeing = false;
            if (m_queue.empty() && !m_handBack)
                m_idle.notify_all();
            const auto due = [this] { return m_settleAt && WakeSignal::Clock::now() >= *m_settleAt; };
            while (!m_stopped && m_queue.empty() && !m_handBack && !due()) {
                if (m_settleAt)
                    m_wake.waitUntil(held, *m_settleAt);
                else
                    m_wake.wait(held);
            }
            // Stopping alone does not end the loop: queued documents are freed first, and only a
            // pending hand-back is given up.
            if (m_queue.empty() && m_stopped) {
                m_handBack = false; // the process is ending
                m_idle.notify_all();
                return;
            }
            // Documents go before a hand-back, which would do nothing while one of them is still
            // live.
            if (!m_queue.empty()) {
                data = m_queue.front();
                m_queue.pop_front();
                hook = m_hook;
            } else if (m_handBack) {
                m_handBack = false;
                hook = m_hook;
            } else {
                settling = true;
            }
            // New work cancels a pending second hand-back; the next first one sets it anew. With a
            // delay of 1000 ms, a hand-back at 0 ms plans one for 1000; a document queued at 400
            // clears that, and a hand-back at 420 plans one for 1420.
            m_settleAt.reset();
            m_freeing = true;
        }
        if (hook)
            hook();
        // If the handover fails, this thread goes on and tries the settled hand-back itself, which
        // does nothing if a document has opened.
        if (settling && handOverToNewThread())
            return;
        if (data) {
            freeDocument(data);
        } else if (giveBackFreeMemory(settling)) {
            const std::lock_guard<std::mutex> held(m_mutex);
            // Only a first hand-back plans another, so a settled one does not repeat itself.
            if (settling)
                ++m_settled;
            else
                m_settleAt = WakeSignal::Clock::now() + m_settleDelay;
        }
    }
}

void releaseDocument(DocumentData *data)
{
    const QCoreApplication *app = QCoreApplication::instance();
    // Without an application, or while it is closing down, the document is freed right here and
    // the releaser is not used.
    if (app && !QCoreApplication::closingDown() && QThread::currentThread() == app->thread()) {
        DocumentReleaser::instance().release(data);
        return;
    }
    freeDocument(data);
}

} // namespace platform::detail
