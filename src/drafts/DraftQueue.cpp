/*
 * Hands out turns by ticket. Entering draws a number from the draft's lane and waits until serving
 * reaches it; ending a turn raises serving and wakes the waiters. A lane lives only while tickets
 * are outstanding, so numbering restarts at 0 afterwards.
 */
#include "drafts/DraftQueue.h"

#include "tasks/NextSignal.h"

DraftQueue::Turn::Turn(Turn &&other) noexcept : m_queue(other.m_queue), m_draftID(other.m_draftID)
{
    // Otherwise both objects would release, and one turn would advance the lane twice.
    other.m_queue.clear();
}

DraftQueue::Turn &DraftQueue::Turn::operator=(Turn &&other) noexcept
{
    if (this != &other) {
        release();
        m_queue = other.m_queue;
        m_draftID = other.m_draftID;
        other.m_queue.clear();
    }
    return *this;
}

DraftQueue::Turn::~Turn()
{
    release();
}

void DraftQueue::Turn::release()
{
    if (m_queue)
        m_queue->release(m_draftID);
    m_queue.clear();
}

QCoro::Task<std::optional<DraftQueue::Turn>> DraftQueue::enter(QUuid draftID)
{
    QPointer<DraftQueue> self(this);
    const quint64 ticket = m_lanes[draftID].next++;
    for (;;) {
        const auto lane = m_lanes.constFind(draftID);
        if (lane != m_lanes.constEnd() && lane->serving == ticket)
            break;
        // Every waiter wakes when a turn ends and looks whether it is next.
        if (!co_await NextSignal(this, &DraftQueue::advanced) || !self)
            co_return std::nullopt;
    }
    co_return std::optional<Turn>(Turn(this, draftID));
}

void DraftQueue::release(const QUuid &draftID)
{
    const auto lane = m_lanes.find(draftID);
    if (lane == m_lanes.end())
        return;
    ++lane->serving;
    if (lane->serving == lane->next)
        m_lanes.erase(lane);
    // Emitted last, as a receiver may change m_lanes and invalidate the iterator.
    emit advanced(draftID);
}
