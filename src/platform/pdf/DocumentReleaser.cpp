#include "platform/pdf/DocumentReleaser.h"

#include "platform/pdf/DocumentData.h"

#include <QCoreApplication>
#include <QThread>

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
    delete data;
}

void DocumentReleaser::stop()
{
    std::thread ending;
    {
        const std::lock_guard<std::mutex> held(m_mutex);
        m_stopped = true;
        ending.swap(m_thread);
    }
    m_wake.notifyOne();
    if (ending.joinable())
        ending.join();
}

void DocumentReleaser::waitUntilIdle()
{
    std::unique_lock<std::mutex> held(m_mutex);
    m_idle.wait(held, [this] { return m_queue.empty() && !m_freeing; });
}

void DocumentReleaser::setHookForTesting(std::function<void()> hook)
{
    const std::lock_guard<std::mutex> held(m_mutex);
    m_hook = std::move(hook);
}

void DocumentReleaser::work()
{
    for (;;) {
        DocumentData *data = nullptr;
        std::function<void()> hook;
        {
            std::unique_lock<std::mutex> held(m_mutex);
            m_freeing = false;
            if (m_queue.empty())
                m_idle.notify_all();
            m_wake.wait(held, [this] { return m_stopped || !m_queue.empty(); });
            if (m_queue.empty())
                return; // stopped, nothing left
            data = m_queue.front();
            m_queue.pop_front();
            m_freeing = true;
            hook = m_hook;
        }
        if (hook)
            hook();
        delete data;
    }
}

void releaseDocument(DocumentData *data)
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (app && !QCoreApplication::closingDown() && QThread::currentThread() == app->thread()) {
        DocumentReleaser::instance().release(data);
        return;
    }
    delete data;
}

} // namespace platform::detail
