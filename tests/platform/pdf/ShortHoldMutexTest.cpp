// MuPDF's locks: taken again by the thread that holds them, and never by two threads at once.
#include "platform/pdf/ShortHoldMutex.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(ShortHoldMutex, OneHolderAtATimeAndTheHolderMayTakeItAgain)
{
    platform::mu::ShortHoldMutex mutex;
    constexpr int kThreads = 6;
    constexpr int kRounds = 20000;
    int counter = 0; // unguarded but for the mutex
    int inside = 0;
    bool overlapped = false;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                mutex.lock();
                if (++inside != 1)
                    overlapped = true;
                mutex.lock(); // as MuPDF does when it allocates under its allocation lock
                ++counter;
                mutex.unlock();
                --inside;
                mutex.unlock();
            }
        });
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(counter, kThreads * kRounds);
    EXPECT_FALSE(overlapped);
}
