#include "platform/pdf/render/RenderService.h"

#include "platform/pdf/DocumentImages.h"
#include "platform/pdf/DocumentReleaser.h"
#include "platform/pdf/PageData.h"
#include "platform/pdf/PageDisplayList.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/render/RenderClient.h"
#include "platform/pdf/support/ImageBufferPool.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <utility>

#include <pthread.h>
#include <sched.h>

namespace platform {

struct RenderService::Job {
    quint64 id = 0;
    RenderClient *client = nullptr;      // GUI thread only; null once withdrawn
    std::optional<PdfDocument> document; // let go of on the worker
    RenderKey key;
    RenderPriority priority = RenderPriority::Prefetch;
    double distance = 0;
    fz_cookie cookie{};
    std::atomic<bool> withdrawn{false};
    bool started = false;
    bool visible = false; // counted in m_drawingVisible until the GUI thread takes its result
    std::chrono::steady_clock::time_point startedAt;
    bool drawn = false; // run() returned; the GUI thread has yet to take the result
    QImage image;
    quint64 revision = 0;

    bool before(const Job &other) const
    {
        if (priority != other.priority)
            return priority < other.priority;
        if (distance != other.distance)
            return distance < other.distance;
        return id < other.id;
    }
};

namespace {

// Posted when the last visible result has been handed over, with the low priority Qt gives a
// widget's repaint request, so it comes after the paint of that result.
const QEvent::Type kHeldBackMayStart = QEvent::Type(QEvent::registerEventType());

// The running service as the core reaches it.
class RunningService final : public detail::DocumentImages {
public:
    explicit RunningService(RenderService &service) : m_service(service) {}

    void forgetDocument(quint64 id) override
    {
        // Queued even on the GUI thread: the document may go in the middle of a cache operation.
        QMetaObject::invokeMethod(
            &m_service,
            [id] {
                RenderService::instance().cache().removeDocument(id);
                // The last document's images are back by now: what they and the documents leave
                // behind can go back to the system.
                if (detail::liveDocuments() == 0)
                    detail::DocumentReleaser::instance().handBackMemory();
                --detail::goingDocuments();
            },
            Qt::QueuedConnection);
    }

    bool rendersUrgently(quint64 id) const override { return m_service.rendersUrgently(id); }

    std::function<void()> endIdleThreads() override { return m_service.endWorkers(); }

private:
    RenderService &m_service;
};

std::optional<RunningService> g_running;

} // namespace

bool RenderService::rendersUrgently(quint64 document) const
{
    const std::lock_guard<std::mutex> held(m_mutex);
    const auto urgent = [document](const std::shared_ptr<Job> &job) {
        return job->key.document == document && job->priority != RenderPriority::Prefetch && !job->drawn;
    };
    return std::any_of(m_queue.begin(), m_queue.end(), urgent) ||
           std::any_of(m_running.begin(), m_running.end(), [&](const auto &entry) { return urgent(entry.second); });
}

RenderService &RenderService::instance()
{
    static RenderService service;
    return service;
}

RenderService::RenderService() : m_workerCount(std::clamp(QThread::idealThreadCount(), 2, kMaxWorkers))
{
    g_running.emplace(*this);
    detail::setDocumentImages(&*g_running);
    const std::lock_guard<std::mutex> held(m_mutex);
    startWorkers();
}

void RenderService::startWorkers()
{
    for (int i = 0; i < m_workerCount; ++i)
        m_workers.emplace_back([this, generation = m_generation] {
            // A batch thread: woken, a worker never takes the processor from the GUI thread
            // that woke it (the kernel may place it there); it waits for its turn instead.
            sched_param normal{};
            pthread_setschedparam(pthread_self(), SCHED_BATCH, &normal);
            work(generation);
        });
}

std::function<void()> RenderService::endWorkers()
{
    auto ending = std::make_shared<std::vector<std::thread>>();
    {
        const std::lock_guard<std::mutex> held(m_mutex);
        if (m_stopping || !m_queue.empty() || m_workers.empty())
            return {};
        ++m_generation;
        ending->swap(m_workers);
        ++m_ending;
    }
    m_wake.notifyAll();
    return [this, ending] {
        for (std::thread &worker : *ending)
            worker.join();
        // Told under the lock: once it is let go, the service may go.
        const std::lock_guard<std::mutex> held(m_mutex);
        --m_ending;
        m_ended.notify_all();
    };
}

RenderService::~RenderService()
{
    detail::setDocumentImages(nullptr);
    g_running.reset();
    {
        const std::lock_guard<std::mutex> held(m_mutex);
        m_stopping = true;
        m_queue.clear();
        for (auto &[id, job] : m_running)
            std::atomic_ref<int>(job->cookie.abort).store(1);
    }
    m_wake.notifyAll();
    {
        std::unique_lock<std::mutex> held(m_mutex);
        m_ended.wait(held, [this] { return m_ending == 0; });
    }
    for (std::thread &worker : m_workers)
        worker.join();
}

int RenderService::pendingCount() const
{
    const std::lock_guard<std::mutex> held(m_mutex);
    return int(m_queue.size() + m_running.size());
}

void RenderService::setHoldBackForTesting(std::chrono::milliseconds longest)
{
    const std::lock_guard<std::mutex> held(m_mutex);
    m_holdBack = longest;
}

void RenderService::setWorkerHookForTesting(std::function<void(const RenderKey &)> hook)
{
    const std::lock_guard<std::mutex> held(m_mutex);
    m_hook = std::move(hook);
}

quint64 RenderService::submit(RenderClient *client, const PdfDocument &document, const RenderKey &key,
                              RenderPriority priority, double distance)
{
    auto job = std::make_shared<Job>();
    job->client = client;
    job->document = document;
    job->key = key;
    job->priority = priority;
    job->distance = distance;
    {
        const std::lock_guard<std::mutex> held(m_mutex);
        job->id = m_nextJob++;
        m_queue.push_back(job);
        if (m_workers.empty())
            startWorkers();
    }
    m_wake.notifyOne();
    return job->id;
}

void RenderService::reprioritise(quint64 id, RenderPriority priority, double distance)
{
    const std::lock_guard<std::mutex> held(m_mutex);
    for (const auto &job : m_queue)
        if (job->id == id) {
            job->priority = priority;
            job->distance = distance;
            return;
        }
}

void RenderService::withdraw(quint64 id)
{
    std::shared_ptr<Job> dropped;
    {
        const std::lock_guard<std::mutex> held(m_mutex);
        auto queued =
            std::find_if(m_queue.begin(), m_queue.end(), [id](const auto &job) { return job->id == id; });
        if (queued != m_queue.end()) {
            dropped = std::move(*queued);
            m_queue.erase(queued);
        } else if (auto running = m_running.find(id); running != m_running.end()) {
            Job &job = *running->second;
            job.client = nullptr;
            job.withdrawn = true;
            std::atomic_ref<int>(job.cookie.abort).store(1);
        }
    }
    if (dropped) {
        const RenderKey key = dropped->key;
        // Its document may be the last handle: it goes here, where nothing waits on a lock.
        dropped.reset();
        emit requestEnded(key, RenderOutcome::Dropped);
    }
}

std::vector<std::shared_ptr<RenderService::Job>>::iterator RenderService::nextJob()
{
    auto best = std::min_element(m_queue.begin(), m_queue.end(),
                                 [](const auto &a, const auto &b) { return a->before(*b); });
    if (best != m_queue.end() && (*best)->priority == RenderPriority::Prefetch &&
        (m_drawingVisible > 0 || m_paintsAwaited > 0))
        return m_queue.end();
    return best;
}

std::chrono::steady_clock::time_point RenderService::heldBackUntil(const Job &job) const
{
    // Drawing page images side by side slows each of them down a lot (MuPDF takes one lock for
    // every glyph drawn and every allocation): while the page view's visible tiles are drawn,
    // less urgent work waits, so what the user waits for most comes first. Not for long: a page
    // that takes long to draw does not hold back the rest.
    auto until = std::chrono::steady_clock::time_point::min();
    if (job.priority == RenderPriority::VisibleTile)
        return until;
    // For the same reason, less urgent images are drawn a few at a time (side by side, four
    // thumbnails took longer than two after two), again for a while at most: one that waits
    // for its document (a save holding it) does not hold back the rest.
    int lessUrgent = 0;
    auto firstFree = std::chrono::steady_clock::time_point::max();
    for (const auto &[id, running] : m_running) {
        if (running->drawn)
            continue;
        const auto end = running->startedAt + m_holdBack;
        if (running->priority == RenderPriority::VisibleTile) {
            until = std::max(until, end);
        } else if (end > std::chrono::steady_clock::now()) {
            ++lessUrgent;
            firstFree = std::min(firstFree, end);
        }
    }
    return lessUrgent >= kLessUrgentAtOnce ? std::max(until, firstFree) : until;
}

void RenderService::work(quint64 generation)
{
    for (;;) {
        std::shared_ptr<Job> job;
        std::function<void(const RenderKey &)> hook;
        {
            std::unique_lock<std::mutex> held(m_mutex);
            auto best = m_queue.end();
            for (;;) {
                if (m_stopping || generation != m_generation)
                    return;
                best = nextJob();
                if (best == m_queue.end()) {
                    m_wake.wait(held);
                    continue;
                }
                const auto until = heldBackUntil(**best);
                if (until <= std::chrono::steady_clock::now())
                    break;
                m_wake.waitUntil(held, until);
            }
            job = std::move(*best);
            m_queue.erase(best);
            job->started = true;
            job->startedAt = std::chrono::steady_clock::now();
            m_running.emplace(job->id, job);
            job->visible = job->priority != RenderPriority::Prefetch;
            if (job->visible)
                ++m_drawingVisible;
            hook = m_hook;
        }
        if (hook)
            hook(job->key);
        run(*job);
        // The last handle on a closed tab's document is let go of here, off the GUI thread, once
        // the result is on its way: the document's going removes its images from the cache on the
        // GUI thread, which must come after this image is put there, or it would stay for good.
        std::optional<PdfDocument> document = std::exchange(job->document, std::nullopt);
        bool heldBack = false;
        {
            const std::lock_guard<std::mutex> held(m_mutex);
            if (m_stopping) {
                m_running.erase(job->id);
                m_drawingVisible -= job->visible ? 1 : 0;
                continue;
            }
            job->drawn = true;
            QMetaObject::invokeMethod(
                this, [this, job] { finish(job); }, Qt::QueuedConnection);
            heldBack = !m_queue.empty();
        }
        document.reset();
        // Work held back behind this one may start now; the result is on its way first, and the
        // workers woken find the lock free.
        if (heldBack)
            m_wake.notifyAll();
    }
}

void RenderService::run(Job &job)
{
    const auto aborted = [&job] { return std::atomic_ref<int>(job.cookie.abort).load() != 0; };
    if (aborted())
        return;
    detail::DocumentData &data = job.document->data();
    try {
        std::shared_ptr<const detail::PageDisplayList> list =
            data.displayLists.find(job.key.page, data.revisionOf(job.key.page));
        if (!list) {
            // One recording per page: a worker that waited here for another's finds its list.
            const detail::UseDocument use(data);
            list = data.displayLists.find(job.key.page, data.revisionOf(job.key.page));
            if (!list) {
                const PdfPage page = job.document->page(job.key.page);
                list = detail::PageDisplayList::record(page.data(), &job.cookie);
                if (!list)
                    return;
                data.displayLists.insert(job.key.page, list);
            }
        }
        job.revision = list->revision();
        double scale = job.key.scale();
        QRect area = job.key.area;
        PdfBox box = PdfBox::Crop;
        if (job.key.isFitted()) {
            box = job.key.box;
            const QSize points = list->pixelSize(1.0, box);
            if (points.isEmpty())
                return;
            scale = std::min(double(area.width()) / points.width(), double(area.height()) / points.height());
            area = QRect(QPoint(0, 0), list->pixelSize(scale, box));
        }
        job.image = list->draw(scale, area, QImage::Format_RGB32, &job.cookie, box);
        if (!job.key.isFitted() && !job.image.isNull() && !data.firstPageImageDrawn.exchange(true))
            detail::ImageBufferPool::instance().noteFirstPageImage(job.image);
    } catch (const PdfError &) {
        // A page MuPDF cannot draw stays blank; a page that is not there gives no image.
        job.revision = data.revisionOf(job.key.page);
        job.image = {};
        try {
            if (job.key.page >= job.document->pageCount())
                return;
        } catch (const PdfError &) {
            return;
        }
        const QSize size = job.key.area.size();
        job.image = QImage(size, QImage::Format_RGB32);
        job.image.fill(Qt::white);
    }
}

void RenderService::finish(const std::shared_ptr<Job> &job)
{
    bool lastVisible = false;
    {
        // Once: workers starting what this one held back take the lock too. Prefetches stay
        // held back by the paint awaited.
        const std::lock_guard<std::mutex> held(m_mutex);
        m_running.erase(job->id);
        lastVisible = job->visible && --m_drawingVisible == 0;
        m_paintsAwaited += lastVisible ? 1 : 0;
    }
    deliver(*job);
    // Prefetches held back meanwhile may start once the visible result is painted: woken earlier,
    // they would compete with the GUI thread taking it up and drawing it.
    if (lastVisible)
        QCoreApplication::postEvent(this, new QEvent(kHeldBackMayStart), Qt::LowEventPriority);
}

void RenderService::customEvent(QEvent *event)
{
    if (event->type() == kHeldBackMayStart)
        wakeForQueued();
}

void RenderService::wakeForQueued()
{
    size_t startable = 0;
    {
        const std::lock_guard<std::mutex> held(m_mutex);
        --m_paintsAwaited;
        if (m_drawingVisible == 0 && m_paintsAwaited == 0)
            startable = std::min(m_queue.size(), m_workers.size());
    }
    // One wake-up per request: each woken worker costs the waking thread a system call.
    for (size_t i = 0; i < startable; ++i)
        m_wake.notifyOne();
}

void RenderService::deliver(Job &job)
{
    RenderClient *client = job.client;
    if (job.withdrawn || !client) {
        emit requestEnded(job.key, RenderOutcome::Aborted);
        return;
    }
    auto it = client->m_jobs.find(job.key);
    if (it != client->m_jobs.end() && *it == job.id)
        client->m_jobs.erase(it);
    if (job.image.isNull()) {
        // Nothing to keep (no such page): the client still learns its request has ended.
        emit client->rendered(job.key, job.image);
        emit requestEnded(job.key, RenderOutcome::Delivered);
        return;
    }
    RenderCacheEntry entry;
    entry.image = job.image;
    entry.revision = job.revision;
    entry.owner = client;
    m_cache.insert(job.key, std::move(entry));
    if (client->limit() >= 0)
        m_cache.trimOwner(client, client->limit());
    m_cache.trim();
    emit client->rendered(job.key, job.image);
    emit requestEnded(job.key, RenderOutcome::Delivered);
}

} // namespace platform
