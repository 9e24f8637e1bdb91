/*
 * Each outermost lock takes a ticket and waits until m_serving reaches it; the last unlock moves
 * m_serving on and wakes the waiters.
 */
#include "platform/pdf/support/FairRecursiveMutex.h"

namespace platform::detail {

void FairRecursiveMutex::lock()
{
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::mutex> held(m_mutex);
    // The owner passes without a ticket, or it would wait for itself.
    if (m_depth > 0 && m_owner == self) {
        ++m_depth;
        return;
    }
    const std::uint64_t ticket = m_nextTicket++;
    m_turn.wait(held, [&] { return m_serving == ticket && m_depth == 0; });
    m_owner = self;
    m_depth = 1;
}

bool FairRecursiveMutex::try_lock()
{
    const std::thread::id self = std::this_thread::get_id();
    const std::lock_guard<std::mutex> held(m_mutex);
    if (m_depth > 0) {
        if (m_owner != self)
            return false;
        ++m_depth;
        return true;
    }
    // Free and nobody waiting: this thread takes the next turn at once.
    if (m_serving != m_nextTicket)
        return false;
    // The ticket is used up here too, since unlock advances m_serving: from 5 and 5, both end at
    // 6.
    ++m_nextTicket;
    m_owner = self;
    m_depth = 1;
    return true;
}

void FairRecursiveMutex::unlock()
{
    {
        const std::lock_guard<std::mutex> held(m_mutex);
        if (--m_depth > 0)
            return;
        m_owner = {};
        ++m_serving;
    }
    // Wakes all, as only one waiter holds the next ticket.
    m_turn.notifyAll();
}

} // namespace platform::detail
