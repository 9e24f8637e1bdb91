// A clock that moves only when the test moves it: alarms ring inside advance(), the earliest
// first, so a test of a time-out or of a timer never waits on real time.
#pragma once

#include "service/Clock.h"

#include <chrono>
#include <memory>
#include <optional>

namespace testsupport {

class ManualClock : public Clock {
public:
    ManualClock();
    ~ManualClock() override;
    ManualClock(const ManualClock &) = delete;
    ManualClock &operator=(const ManualClock &) = delete;

    std::unique_ptr<Alarm> alarm(std::chrono::milliseconds delay, std::function<void()> ring) override;

    // Moves the time on by `by`, ringing every alarm that falls due on the way in the order they
    // fall due (alarms set while ringing too), each with the time standing at its moment.
    void advance(std::chrono::milliseconds by);
    // Moves the time on to the next alarm and rings it (and any due with it); false when none is set.
    bool advanceToNextAlarm();

    // Time since the clock was made.
    std::chrono::milliseconds now() const;
    int pendingAlarms() const;
    // How long until the next alarm rings; none when no alarm is set.
    std::optional<std::chrono::milliseconds> nextAlarmIn() const;

private:
    struct State;
    class ManualAlarm;
    std::shared_ptr<State> m_state;
};

} // namespace testsupport
