// Awaits the next emission of a signal, or the end of its sender. The coroutine resumes from the
// event loop, never inside the emission or the destruction, and learns whether the sender is still
// there. Lives in the awaiting coroutine's frame while it waits.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <coroutine>

template <typename Sender, typename Signal> class NextSignal {
public:
    NextSignal(Sender *sender, Signal signal) : m_sender(sender), m_signal(signal) {}

    bool await_ready() const noexcept { return m_sender.isNull(); }
    void await_suspend(std::coroutine_handle<> awaiting)
    {
        const auto resume = [this, awaiting] {
            QObject::disconnect(m_emitted);
            QObject::disconnect(m_destroyed);
            QTimer::singleShot(0, [awaiting] { awaiting.resume(); });
        };
        m_emitted = QObject::connect(m_sender.data(), m_signal, resume);
        m_destroyed = QObject::connect(m_sender.data(), &QObject::destroyed, resume);
    }
    // Whether the sender still exists.
    bool await_resume() const { return !m_sender.isNull(); }

private:
    QPointer<Sender> m_sender;
    Signal m_signal;
    QMetaObject::Connection m_emitted;
    QMetaObject::Connection m_destroyed;
};
