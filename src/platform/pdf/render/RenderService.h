// The one render service of the process: page images for every view, drawn by a few worker
// threads from display lists outside every document lock, most urgent request first. Results
// land in one cache with one memory budget (RenderCache) and reach their client on the GUI
// thread; a request withdrawn before it ends is aborted through MuPDF's cookie and never
// delivered. Created on first use from the GUI thread.
#pragma once

#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/render/RenderCache.h"
#include "platform/pdf/render/RenderKey.h"
#include "platform/pdf/support/WakeSignal.h"

#include <QObject>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace platform {

class RenderClient;

class RenderService : public QObject {
    Q_OBJECT

public:
    // The process's memory for page images, with the open documents' MuPDF stores (each
    // mu::kDocumentStoreBytes at most) taken from it: what is left holds the cache's images and
    // the buffer pool's spare buffers (RenderCache::imageBudget). Beside it the process holds
    // each open document's own objects (its page table, what was read of its pages), the display
    // lists of its shown pages and up to DisplayListCache::kUnshownBytes of others, images being
    // drawn, and the widgets' own pictures.
    static constexpr qint64 kBudgetBytes = 256LL << 20;
    static constexpr int kMaxWorkers = 4;

    static RenderService &instance();
    ~RenderService() override;

    RenderCache &cache() { return m_cache; }
    // Images drawn at once at most: the workers, started by the first request after none ran.
    int workerCount() const { return m_workerCount; }
    // Ends the workers if nothing is queued, so what the allocator keeps for each thread goes back
    // with it; the next request starts new ones. A worker ends once done with what it does.
    // Returns what waits for them to end, to run without the registration's lock (a worker ending
    // may free its document, which takes that lock); the service stays until it has run. Empty if
    // none end. (DocumentImages::endIdleThreads: the releaser asks once the last close has settled.)
    std::function<void()> endWorkers();
    // Requests queued or being drawn.
    int pendingCount() const;
    // Whether visible tiles or thumbnails of document (PdfDocument::id) are queued or being drawn.
    bool rendersUrgently(quint64 document) const;

    // Runs on the worker as it takes up a request, before anything is drawn (tests hold a worker
    // there). Empty for none.
    void setWorkerHookForTesting(std::function<void(const RenderKey &)> hook);
    // How long less urgent work waits at most for what is being drawn before it.
    static constexpr std::chrono::milliseconds kHoldBack{50};
    // Less urgent images (thumbnails, covers, prefetched tiles) drawn at once at most.
    static constexpr int kLessUrgentAtOnce = 2;
    void setHoldBackForTesting(std::chrono::milliseconds longest);

protected:
    void customEvent(QEvent *event) override;

signals:
    // Every request ends once: delivered, aborted while drawn, or dropped before it started.
    void requestEnded(const platform::RenderKey &key, platform::RenderOutcome outcome);

private:
    friend class RenderClient;
    struct Job;

    RenderService();
    quint64 submit(RenderClient *client, const PdfDocument &document, const RenderKey &key,
                   RenderPriority priority, double distance);
    void reprioritise(quint64 job, RenderPriority priority, double distance);
    void withdraw(quint64 job);
    // Under m_mutex.
    void startWorkers();
    // Until the workers of generation are ended.
    void work(quint64 generation);
    // The queued job a worker takes up next; none while only prefetches wait and a visible
    // request is being drawn or handed to its client (they would share the processor with it);
    // they are woken once the result is painted.
    // Under m_mutex.
    std::vector<std::shared_ptr<Job>>::iterator nextJob();
    // Until when job, queued, waits for the visible tiles or other less urgent images being drawn;
    // the past when it need not (under m_mutex).
    std::chrono::steady_clock::time_point heldBackUntil(const Job &job) const;
    void run(Job &job);
    void finish(const std::shared_ptr<Job> &job);
    void deliver(Job &job);
    // Wakes a worker for each queued request (no more than there are workers), unless visible
    // requests are still being drawn or handed over.
    void wakeForQueued();

    RenderCache m_cache{kBudgetBytes};
    mutable std::mutex m_mutex;
    detail::WakeSignal m_wake;
    bool m_stopping = false;
    quint64 m_nextJob = 1;
    std::vector<std::shared_ptr<Job>> m_queue;
    std::unordered_map<quint64, std::shared_ptr<Job>> m_running;
    int m_drawingVisible = 0; // visible requests being drawn or on their way to their client
    int m_paintsAwaited = 0;  // visible results handed over whose paint has yet to come
    std::function<void(const RenderKey &)> m_hook;
    std::chrono::milliseconds m_holdBack = kHoldBack;
    const int m_workerCount;
    std::vector<std::thread> m_workers;
    quint64 m_generation = 0; // the running workers'; ended ones are of an earlier one
    int m_ending = 0;         // endWorkers' waits yet to run
    std::condition_variable m_ended;
};

} // namespace platform
