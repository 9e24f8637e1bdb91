// A caller's handle for giving up requests it started: cancel() aborts every request that carries
// this handle, and they end in TaskCancelled. Cancelling twice is the same as once.
#pragma once

#include <QObject>

#include <memory>

class RequestCancellation : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool isCancelled() const { return m_cancelled; }
    void cancel()
    {
        if (m_cancelled)
            return;
        m_cancelled = true;
        emit cancelled();
    }

signals:
    void cancelled();

private:
    bool m_cancelled = false;
};

// Shared by the caller and every request it hands the handle to; empty for requests nobody cancels.
using RequestCancellationPtr = std::shared_ptr<RequestCancellation>;
