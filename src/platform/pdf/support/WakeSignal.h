// Wakes threads that sleep until what they wait for changes, as a condition variable does, except
// that waking never waits. glibc's condition variable does: a signal or broadcast sleeps until the
// threads woken by the one before have run, so the GUI thread handing out two requests in a row
// waited for a render worker to wake up, which is slow where waking a thread is (virtual
// machines). Used with the std::mutex that guards what is waited for; like a condition
// variable's, a wait may end without a notification, so callers look again.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>

namespace platform::detail {

class WakeSignal {
public:
    using Clock = std::chrono::steady_clock;

    // Sleeps, held let go of meanwhile, until notified or (when given) until `until` has come.
    void wait(std::unique_lock<std::mutex> &held) { sleep(held, nullptr); }
    void waitUntil(std::unique_lock<std::mutex> &held, Clock::time_point until) { sleep(held, &until); }
    template <class Ready>
    void wait(std::unique_lock<std::mutex> &held, Ready ready)
    {
        while (!ready())
            wait(held);
    }

    // From any thread, holding the mutex or not, once what the sleepers wait for has changed.
    void notifyOne() { wake(1); }
    void notifyAll() { wake(-1); }

private:
    void sleep(std::unique_lock<std::mutex> &held, const Clock::time_point *until);
    void wake(int count);

    std::atomic<std::uint32_t> m_round{0}; // moves on with every notification
    std::atomic<int> m_sleepers{0};
};

} // namespace platform::detail
