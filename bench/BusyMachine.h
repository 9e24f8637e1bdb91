// A busy machine for the cases that measure under load: threads that spin for as long as the
// object lives, each as hungry as another program's busy loop, at the normal priority.
#pragma once

#include <atomic>
#include <thread>
#include <vector>

class BusyMachine {
public:
    static constexpr int kLoops = 8;

    explicit BusyMachine(int loops = kLoops);
    ~BusyMachine();
    BusyMachine(const BusyMachine &) = delete;
    BusyMachine &operator=(const BusyMachine &) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_loops;
};
