// The body of one streamed answer while it arrives. The transport receiving it sets its head
// (status and headers), appends its bytes as they come and finally finishes it, with the error that
// broke it off when one did. One consumer at a time awaits it; the consumer is resumed from the
// event loop, never from inside the producer's call, so it may destroy the stream when it wakes.
// Destroying the stream ends the download: the transport hangs its download on it as a child.
#pragma once

#include "service/HTTPTransport.h"

#include <QByteArray>
#include <QObject>

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <exception>

class UboBodyStream : public QObject {
    Q_OBJECT
public:
    explicit UboBodyStream(QObject *parent = nullptr);
    ~UboBodyStream() override;

    // The producer's side.
    void setHead(int status, HTTPHeaders headers);
    void append(const QByteArray &bytes);
    void finish(std::exception_ptr failure = {});

    // The consumer's side.
    bool hasHead() const { return m_hasHead; }
    int status() const { return m_status; }
    bool isSuccess() const { return m_status >= 200 && m_status <= 299; }
    const HTTPHeaders &headers() const { return m_headers; }
    bool isFinished() const { return m_finished; }
    const std::exception_ptr &failure() const { return m_failure; }
    // The bytes received and not yet taken.
    QByteArray takeBytes() { return std::exchange(m_bytes, QByteArray()); }

    // Resumes once the producer has changed something since the consumer last woke.
    class Change {
    public:
        explicit Change(UboBodyStream *stream) : m_stream(stream) {}
        bool await_ready() const noexcept { return m_stream->m_news; }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { m_stream->m_waiter = waiter; }
        void await_resume() noexcept { m_stream->m_news = false; }

    private:
        UboBodyStream *m_stream;
    };
    Change changed() { return Change(this); }

    // Waits for the head; throws the failure that ended the answer before it.
    QCoro::Task<> head();
    // The whole body. Throws APIError::transport once it grows past `maxBytes`, or the failure that
    // broke it off.
    QCoro::Task<QByteArray> readAll(qsizetype maxBytes);

private:
    void notify();

    bool m_hasHead = false;
    int m_status = 0;
    HTTPHeaders m_headers;
    QByteArray m_bytes;
    bool m_finished = false;
    std::exception_ptr m_failure;

    bool m_news = false;
    bool m_wakePosted = false;
    std::coroutine_handle<> m_waiter;
};
