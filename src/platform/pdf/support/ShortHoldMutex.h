// A recursive lock for holds of a few instructions, as MuPDF's locks mostly are (it takes its
// allocation lock for every reference count it changes: each glyph drawn keeps and drops its
// font). A thread that finds it held spins briefly before it sleeps, so threads drawing at once
// do not put each other to sleep and wake each other up for every glyph, which is costly where
// waking a thread is (virtual machines); and releasing it makes a system call only when a thread
// sleeps on it. Not fair; meets the standard's Lockable.
#pragma once

#include <atomic>
#include <thread>

namespace platform::mu {

class ShortHoldMutex {
public:
    void lock();
    bool try_lock();
    void unlock();

private:
    bool takeWhileSpinning();

    // 0 free, 1 held, 2 held and a thread may sleep on it.
    std::atomic<int> m_state{0};
    std::atomic<std::thread::id> m_owner{};
    int m_depth = 0; // the owner's alone
};

} // namespace platform::mu
