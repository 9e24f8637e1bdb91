/*
 * Passes a streamed answer from its producer to one waiting coroutine. setHead, append and finish
 * change the state and call notify, which queues at most one wake-up at a time; head and readAll
 * recheck the state in a loop, since one wake may stand for several changes.
 */
#include "assistant/UboBodyStream.h"

#include "service/APIError.h"

UboBodyStream::UboBodyStream(QObject *parent) : QObject(parent) {}

UboBodyStream::~UboBodyStream() = default;

void UboBodyStream::setHead(int status, HTTPHeaders headers)
{
    if (m_hasHead || m_finished)
        return;
    m_hasHead = true;
    m_status = status;
    m_headers = std::move(headers);
    notify();
}

void UboBodyStream::append(const QByteArray &bytes)
{
    if (bytes.isEmpty() || m_finished)
        return;
    m_bytes += bytes;
    notify();
}

void UboBodyStream::finish(std::exception_ptr failure)
{
    if (m_finished)
        return;
    m_finished = true;
    m_failure = std::move(failure);
    notify();
}

void UboBodyStream::notify()
{
    // Kept even when nobody waits, so that the next changed() completes at once instead of missing
    // this change.
    m_news = true;
    if (!m_waiter || m_wakePosted)
        return;
    m_wakePosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before resuming, so that a change made while the consumer runs can queue the
            // next wake.
            m_wakePosted = false;
            if (std::coroutine_handle<> waiter = std::exchange(m_waiter, nullptr))
                waiter.resume(); // may destroy this stream: nothing of it is touched after
        },
        Qt::QueuedConnection);
}

QCoro::Task<> UboBodyStream::head()
{
    while (!m_hasHead && !m_finished)
        co_await changed();
    if (!m_hasHead)
        std::rethrow_exception(
            m_failure ? m_failure
                      : std::make_exception_ptr(APIError::transport(QStringLiteral("Not an HTTP response"))));
}

QCoro::Task<QByteArray> UboBodyStream::readAll(qsizetype maxBytes)
{
    QByteArray all;
    for (;;) {
        all += takeBytes();
        if (all.size() > maxBytes)
            throw APIError::transport(QStringLiteral("The answer is larger than ") +
                                      QString::number(maxBytes) + QStringLiteral(" bytes."));
        // Tested after takeBytes, so that bytes appended just before finish are part of the
        // result.
        if (m_finished) {
            if (m_failure)
                std::rethrow_exception(m_failure);
            co_return all;
        }
        co_await changed();
    }
}
