// Frees documents whose last handle goes on the GUI thread (a closed tab) on a thread of its own:
// freeing a large document (every object it read, its store) takes milliseconds. The thread is
// joined before the application goes, when QCoreApplication is destroyed or else at the end of
// the process, and frees whatever is queued first; after that, documents are freed where their
// last handle goes. Once the last document has gone, it also hands back to the system what page
// images and documents left behind, which takes long enough (a third of a second on a busy
// machine) to keep it off the GUI thread too. Private to src/platform/.
#pragma once

#include "platform/pdf/support/WakeSignal.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace platform::detail {

struct DocumentData;

class DocumentReleaser {
public:
    DocumentReleaser() = default;
    ~DocumentReleaser();
    DocumentReleaser(const DocumentReleaser &) = delete;
    DocumentReleaser &operator=(const DocumentReleaser &) = delete;

    // The process's releaser.
    static DocumentReleaser &instance();

    // Frees data on the releaser's thread, or at once once it has stopped.
    void release(DocumentData *data);
    // Frees what is queued, then ends the thread.
    void stop();
    // After what is queued, on the releaser's thread: drops the buffer pool's spare buffers (but
    // one for the next first page, ImageBufferPool::dropSparesButFirstPage) and the readers' kept
    // buffers (releaseKeptBuffers), and returns the allocator's free memory to the system
    // (malloc_trim), if no document is open by then. Requests made before it runs are done once.
    // Nothing once stopped. Once the settling delay has passed after it with still no document
    // open, it hands back once more, the first page's spare too, and what the close's later work
    // freed: views deleted later by the event loop, withdrawn renders, searches and exports ending.
    // Before that last hand-back the threads that drew and freed the documents end (the render
    // workers, and the releaser's own thread, which a new one takes over from), as the allocator
    // keeps what each thread frees of small blocks for that thread until it ends.
    void handBackMemory();
    // Hand-backs done once the last close had settled.
    int settledHandBacks();
    static constexpr std::chrono::milliseconds kSettleDelay{1000};
    void setSettleDelayForTesting(std::chrono::milliseconds delay);
    // Waits until every document handed over so far is freed, and the memory asked for handed back.
    void waitUntilIdle();
    // Whether nothing is queued, freed or handed back now.
    bool isIdle();
    // Runs on the releaser's thread before each document is freed and before memory is handed
    // back (tests hold it there).
    void setHookForTesting(std::function<void()> hook);

private:
    // With ended, the thread it took over from, to join first and then hand back once settled.
    void work(std::shared_ptr<std::thread> ended = nullptr);
    // On the releaser's thread, once the last close has settled: ends the render workers and
    // starts the thread that takes over from this one. False if this one goes on instead.
    bool handOverToNewThread();
    // On the releaser's thread: what handBackMemory gives back, if no document is open (whether
    // none was); settled, the first page's spare too.
    static bool giveBackFreeMemory(bool settled);

    std::mutex m_mutex;
    WakeSignal m_wake; // handed a document by the GUI thread, which must not wait
    std::condition_variable m_idle;
    std::deque<DocumentData *> m_queue;
    bool m_freeing = false;                                  // a document, or the memory
    bool m_handBack = false;                                 // memory to hand back once the queue is empty
    std::optional<WakeSignal::Clock::time_point> m_settleAt; // when to hand back once more
    int m_settled = 0;
    std::chrono::milliseconds m_settleDelay = kSettleDelay;
    std::function<void()> m_hook;
    bool m_stopped = false;
    std::thread m_thread;
};

// The deleter of a document's shared state: on the GUI thread, while the application runs, the
// releaser frees it; on any other thread it is freed at once.
void releaseDocument(DocumentData *data);

} // namespace platform::detail
