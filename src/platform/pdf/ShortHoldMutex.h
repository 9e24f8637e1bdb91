// A recursive lock for sections that last a moment but that many threads ask for at once, as
// MuPDF's allocation lock is (taken for every allocation and for every glyph drawn, by every
// thread): a thread that finds it taken spins, then yields, and sleeps briefly only when the
// holder keeps it long; it is never put to sleep to be woken by the holder, which costs far more
// than such a section, more still where waking a thread is slow.
#pragma once

#include <atomic>
#include <thread>

namespace platform::mu {

class ShortHoldMutex {
public:
    ShortHoldMutex() = default;
    ShortHoldMutex(const ShortHoldMutex &) = delete;
    ShortHoldMutex &operator=(const ShortHoldMutex &) = delete;

    void lock();
    void unlock();

private:
    std::atomic<bool> m_held{false};
    std::atomic<std::thread::id> m_owner{};
    int m_depth = 0; // only the owner touches it
};

} // namespace platform::mu
