// The lock MuPDF's contexts share: one holder at a time, re-entrant for its holder, and a thread
// that had to sleep for it gets it once it is let go.
#include "platform/pdf/support/ShortHoldMutex.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

using platform::mu::ShortHoldMutex;

TEST(ShortHoldMutex, OneHolderAtATimeEvenWhenTakenAgain)
{
    ShortHoldMutex mutex;
    long counter = 0; // unguarded but for the lock
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 50000; ++i) {
                const std::lock_guard<ShortHoldMutex> outer(mutex);
                const std::lock_guard<ShortHoldMutex> inner(mutex);
                ++counter;
            }
        });
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(counter, 4 * 50000);
}

TEST(ShortHoldMutex, TryLockSucceedsOnlyForTheHolderWhileHeld)
{
    ShortHoldMutex mutex;
    mutex.lock();
    EXPECT_TRUE(mutex.try_lock()); // again, by its holder
    EXPECT_FALSE(std::async(std::launch::async, [&] { return mutex.try_lock(); }).get());
    mutex.unlock();
    EXPECT_FALSE(std::async(std::launch::async, [&] { return mutex.try_lock(); }).get());
    mutex.unlock();
    EXPECT_TRUE(std::async(std::launch::async, [&] {
                    const bool taken = mutex.try_lock();
                    if (taken)
                        mutex.unlock();
                    return taken;
                }).get());
}

// Held far longer than the waiter spins, so it sleeps; letting go wakes it.
TEST(ShortHoldMutex, ASleepingWaiterGetsItWhenLetGo)
{
    ShortHoldMutex mutex;
    mutex.lock();
    std::promise<void> trying;
    auto waiter = std::async(std::launch::async, [&] {
        trying.set_value();
        mutex.lock();
        mutex.unlock();
        return true;
    });
    trying.get_future().wait();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    mutex.unlock();
    EXPECT_TRUE(waiter.get());
}

// Holds now and then longer than a waiter spins put several threads to sleep at once; each
// release wakes one in turn, and none is left asleep.
TEST(ShortHoldMutex, SleepersAreWokenOneAfterAnother)
{
    ShortHoldMutex mutex;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 3000; ++i) {
                const std::lock_guard<ShortHoldMutex> held(mutex);
                ++counter;
                if ((i + t) % 200 == 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(300));
            }
        });
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(counter, 6 * 3000);
}
