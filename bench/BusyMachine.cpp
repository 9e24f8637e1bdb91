#include "BusyMachine.h"

BusyMachine::BusyMachine(int loops)
{
    for (int i = 0; i < loops; ++i)
        m_loops.emplace_back([this] {
            // Arithmetic the compiler cannot drop, with the flag read between rounds.
            volatile unsigned long sink = 0;
            while (!m_stop.load(std::memory_order_relaxed))
                for (int round = 0; round < 1000; ++round)
                    sink = sink * 6364136223846793005UL + 1;
        });
}

BusyMachine::~BusyMachine()
{
    m_stop = true;
    for (std::thread &loop : m_loops)
        loop.join();
}
