#include "platform/pdf/support/WakeSignal.h"

#include <climits>
#include <ctime>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform::detail {

namespace {

std::uint32_t *word(std::atomic<std::uint32_t> &round)
{
    static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t) &&
                  std::atomic<std::uint32_t>::is_always_lock_free);
    return reinterpret_cast<std::uint32_t *>(&round);
}

} // namespace

void WakeSignal::sleep(std::unique_lock<std::mutex> &held, const Clock::time_point *until)
{
    // The round is read under the mutex: a change made after the mutex is let go of comes with a
    // new round, and the kernel then does not let this thread sleep on the old one.
    m_sleepers.fetch_add(1);
    const std::uint32_t seen = m_round.load();
    held.unlock();
    if (!until) {
        syscall(SYS_futex, word(m_round), FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
    } else if (*until > Clock::now()) {
        // The steady clock is the monotonic one, which FUTEX_WAIT_BITSET measures its deadline by.
        const auto since = until->time_since_epoch();
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
        timespec deadline{};
        deadline.tv_sec = time_t(seconds.count());
        deadline.tv_nsec = long(std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count());
        syscall(SYS_futex, word(m_round), FUTEX_WAIT_BITSET_PRIVATE, seen, &deadline, nullptr,
                FUTEX_BITSET_MATCH_ANY);
    }
    m_sleepers.fetch_sub(1);
    held.lock();
}

void WakeSignal::wake(int count)
{
    m_round.fetch_add(1);
    // A system call only when a thread may sleep; a thread about to sleep sees the new round.
    if (m_sleepers.load() > 0)
        syscall(SYS_futex, word(m_round), FUTEX_WAKE_PRIVATE, count < 0 ? INT_MAX : count, nullptr, nullptr, 0);
}

} // namespace platform::detail
