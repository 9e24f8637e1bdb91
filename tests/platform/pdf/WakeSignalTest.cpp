// The workers' wake-up: no request handed over is left unseen by a sleeping worker, one
// notification wakes every sleeper when asked to, and a wait with a deadline ends by itself.
#include "platform/pdf/support/WakeSignal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

using platform::detail::WakeSignal;

// Many short hand-overs, notified with the mutex held and after it is let go of, to consumers
// that keep falling asleep: a wake-up lost between a consumer's look and its sleep leaves items
// behind and the test hanging.
TEST(WakeSignal, NoHandOverIsLeftUnseen)
{
    std::mutex mutex;
    WakeSignal signal;
    std::deque<int> queue;
    bool ending = false;
    long taken = 0;
    std::vector<std::thread> consumers;
    for (int t = 0; t < 4; ++t)
        consumers.emplace_back([&] {
            std::unique_lock<std::mutex> held(mutex);
            for (;;) {
                signal.wait(held, [&] { return ending || !queue.empty(); });
                if (queue.empty())
                    return;
                queue.pop_front();
                ++taken;
            }
        });
    constexpr int kItems = 20000;
    for (int i = 0; i < kItems; ++i) {
        std::unique_lock<std::mutex> held(mutex);
        queue.push_back(i);
        if (i % 2 == 0) {
            signal.notifyOne();
        } else {
            held.unlock();
            signal.notifyOne();
        }
        if (i % 64 == 0)
            std::this_thread::yield(); // lets consumers empty the queue and sleep again
    }
    {
        const std::lock_guard<std::mutex> held(mutex);
        ending = true;
    }
    signal.notifyAll();
    for (std::thread &consumer : consumers)
        consumer.join();
    EXPECT_EQ(taken, kItems);
}

TEST(WakeSignal, NotifyAllWakesEverySleeper)
{
    std::mutex mutex;
    WakeSignal signal;
    bool open = false;
    int asleep = 0;
    int through = 0;
    std::vector<std::thread> sleepers;
    for (int t = 0; t < 3; ++t)
        sleepers.emplace_back([&] {
            std::unique_lock<std::mutex> held(mutex);
            ++asleep;
            signal.wait(held, [&] { return open; });
            ++through;
        });
    for (;;) {
        const std::lock_guard<std::mutex> held(mutex);
        if (asleep == 3)
            break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // all three in the kernel
    {
        const std::lock_guard<std::mutex> held(mutex);
        open = true;
    }
    signal.notifyAll();
    for (std::thread &sleeper : sleepers)
        sleeper.join();
    EXPECT_EQ(through, 3);
}

TEST(WakeSignal, AWaitWithADeadlineEndsByItselfHoldingTheMutex)
{
    std::mutex mutex;
    WakeSignal signal;
    std::unique_lock<std::mutex> held(mutex);
    const auto start = WakeSignal::Clock::now();
    const auto deadline = start + std::chrono::milliseconds(30);
    while (WakeSignal::Clock::now() < deadline)
        signal.waitUntil(held, deadline);
    // Reached only when a wait ends at its deadline: nobody notifies.
    EXPECT_TRUE(held.owns_lock());
    // A deadline already past does not sleep.
    signal.waitUntil(held, start);
    EXPECT_TRUE(held.owns_lock());
}
