// The time the service connection waits on: a request's idle time-out and the later read-backs of
// a send whose outcome is unknown. The application runs on the system's monotonic clock; a test
// moves one of its own by hand, so no test waits on real time.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

class Clock {
public:
    // A pending alarm; dropping it before it rings silences it.
    class Alarm {
    public:
        virtual ~Alarm() = default;
        // Sets it again, its whole delay from now; also after it rang.
        virtual void restart() = 0;
    };

    virtual ~Clock() = default;

    // Calls `ring` once, `delay` from now, from the event loop of the calling thread (never inside
    // this call), unless the alarm was dropped first. `ring` may drop its own alarm.
    [[nodiscard]] virtual std::unique_ptr<Alarm> alarm(std::chrono::milliseconds delay,
                                                       std::function<void()> ring) = 0;

    // The system's monotonic clock; lives for the whole process.
    static Clock &system();
};
