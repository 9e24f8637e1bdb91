#include "platform/pdf/ShortHoldMutex.h"

namespace platform::mu {

namespace {

// About ten microseconds of spinning: longer than most holds, far shorter than a sleep.
constexpr int kSpins = 200;

void pause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

} // namespace

bool ShortHoldMutex::take()
{
    bool expected = false;
    return !m_locked.load(std::memory_order_relaxed) &&
           m_locked.compare_exchange_weak(expected, true, std::memory_order_acquire, std::memory_order_relaxed);
}

void ShortHoldMutex::lock()
{
    const std::thread::id me = std::this_thread::get_id();
    // Only this thread can have written its own id there.
    if (m_owner.load(std::memory_order_relaxed) == me) {
        ++m_depth;
        return;
    }
    for (int spin = 0; !take(); ++spin) {
        if (spin < kSpins)
            pause();
        else
            m_locked.wait(true, std::memory_order_relaxed);
    }
    m_owner.store(me, std::memory_order_relaxed);
    m_depth = 1;
}

bool ShortHoldMutex::try_lock()
{
    const std::thread::id me = std::this_thread::get_id();
    if (m_owner.load(std::memory_order_relaxed) == me) {
        ++m_depth;
        return true;
    }
    if (!take())
        return false;
    m_owner.store(me, std::memory_order_relaxed);
    m_depth = 1;
    return true;
}

void ShortHoldMutex::unlock()
{
    if (--m_depth > 0)
        return;
    m_owner.store(std::thread::id(), std::memory_order_relaxed);
    m_locked.store(false, std::memory_order_release);
    m_locked.notify_one();
}

} // namespace platform::mu
