#include "platform/pdf/support/ShortHoldMutex.h"

#include <climits>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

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

int *word(std::atomic<int> &state)
{
    static_assert(sizeof(std::atomic<int>) == sizeof(int) && std::atomic<int>::is_always_lock_free);
    return reinterpret_cast<int *>(&state);
}

// Sleeps while the state still reads `expected`.
void sleepOn(std::atomic<int> &state, int expected)
{
    syscall(SYS_futex, word(state), FUTEX_WAIT_PRIVATE, expected, nullptr, nullptr, 0);
}

void wakeOne(std::atomic<int> &state)
{
    syscall(SYS_futex, word(state), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

} // namespace

bool ShortHoldMutex::takeWhileSpinning()
{
    for (int spin = 0; spin < kSpins; ++spin) {
        int seen = m_state.load(std::memory_order_relaxed);
        if (seen == 0 && m_state.compare_exchange_weak(seen, 1, std::memory_order_acquire, std::memory_order_relaxed))
            return true;
        pause();
    }
    return false;
}

void ShortHoldMutex::lock()
{
    const std::thread::id me = std::this_thread::get_id();
    // Only this thread can have written its own id there.
    if (m_owner.load(std::memory_order_relaxed) == me) {
        ++m_depth;
        return;
    }
    if (!takeWhileSpinning()) {
        // Marked as slept on: whoever releases it then wakes a sleeper. Taken here in that
        // state, it stays marked, since another thread may still sleep on it.
        int seen = m_state.exchange(2, std::memory_order_acquire);
        while (seen != 0) {
            sleepOn(m_state, 2);
            seen = m_state.exchange(2, std::memory_order_acquire);
        }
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
    int free = 0;
    if (!m_state.compare_exchange_strong(free, 1, std::memory_order_acquire, std::memory_order_relaxed))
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
    if (m_state.exchange(0, std::memory_order_release) == 2)
        wakeOne(m_state);
}

} // namespace platform::mu
