// A recursive mutex that hands the lock over in the order threads asked for it. A document's lock
// is taken and let go of many times a second by workers (a search reads page after page); with
// the system's mutex the thread that just let go usually takes it again, and the GUI thread
// could wait behind hundreds of pages. Here it waits at most for those who asked before it.
#pragma once

#include "platform/pdf/support/WakeSignal.h"

#include <cstdint>
#include <mutex>
#include <thread>

namespace platform::detail {

class FairRecursiveMutex {
public:
    void lock();
    void unlock();
    bool try_lock();

private:
    std::mutex m_mutex;
    WakeSignal m_turn;
    std::thread::id m_owner;
    int m_depth = 0;
    std::uint64_t m_nextTicket = 0; // the next thread to ask gets this one
    std::uint64_t m_serving = 0;    // the ticket whose turn it is
};

} // namespace platform::detail
