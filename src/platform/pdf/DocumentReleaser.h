// Frees documents whose last handle goes on the GUI thread (a closed tab) on a thread of its own:
// freeing a large document (every object it read, its store) takes milliseconds. The thread is
// joined before the application goes, when QCoreApplication is destroyed or else at the end of
// the process, and frees whatever is queued first; after that, documents are freed where their
// last handle goes. Private to src/platform/.
#pragma once

#include "platform/pdf/WakeSignal.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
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
    // Waits until every document handed over so far is freed.
    void waitUntilIdle();
    // Runs on the releaser's thread before each document is freed (tests hold it there).
    void setHookForTesting(std::function<void()> hook);

private:
    void work();

    std::mutex m_mutex;
    WakeSignal m_wake; // handed a document by the GUI thread, which must not wait
    std::condition_variable m_idle;
    std::deque<DocumentData *> m_queue;
    bool m_freeing = false;
    std::function<void()> m_hook;
    bool m_stopped = false;
    std::thread m_thread;
};

// The deleter of a document's shared state: on the GUI thread, while the application runs, the
// releaser frees it; on any other thread it is freed at once.
void releaseDocument(DocumentData *data);

} // namespace platform::detail
