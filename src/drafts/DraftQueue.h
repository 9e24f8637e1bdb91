// Turns per draft: the runs that read and write one draft's sync record and its document on the
// service (a push, a send, the resolution of a conflict) go one after another, first come first
// served, so none acts on state that another is about to change. Runs of different drafts do not
// wait for each other.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <optional>

#include <qcoro/qcorotask.h>

class DraftQueue : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The right to work on one draft; the next run in the queue goes on once it is destroyed.
    class Turn {
    public:
        Turn() = default;
        Turn(Turn &&other) noexcept;
        Turn &operator=(Turn &&other) noexcept;
        Turn(const Turn &) = delete;
        Turn &operator=(const Turn &) = delete;
        ~Turn();

    private:
        friend class DraftQueue;
        Turn(DraftQueue *queue, const QUuid &draftID) : m_queue(queue), m_draftID(draftID) {}
        void release();

        QPointer<DraftQueue> m_queue;
        QUuid m_draftID;
    };

    // Waits until every earlier turn of the draft has ended; none when the queue was destroyed
    // meanwhile (its owner is gone).
    QCoro::Task<std::optional<Turn>> enter(QUuid draftID);

    // Whether a turn of the draft is held or waited for.
    bool isBusy(const QUuid &draftID) const { return m_lanes.contains(draftID); }

signals:
    // A turn of the draft ended.
    void advanced(const QUuid &draftID);

private:
    void release(const QUuid &draftID);

    struct Lane {
        quint64 next = 0;    // the ticket the next caller takes
        quint64 serving = 0; // the ticket whose turn it is
    };
    QHash<QUuid, Lane> m_lanes;
};
