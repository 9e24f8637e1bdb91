/*
 * Keeps the pending alarms in a map sorted by deadline, which advance() empties from the front
 * while it moves the time. The clock and its alarm objects meet in one state: the clock owns it
 * and the alarms refer to it weakly, so an alarm may outlive the clock.
 */
#include "support/service/ManualClock.h"

#include <QtGlobal>

#include <map>
#include <utility>

namespace testsupport {

struct ManualClock::State {
    using Key = std::pair<std::chrono::milliseconds, quint64>; // deadline, order of setting
    std::chrono::milliseconds now{0};
    // Separates equal deadlines: two alarms of 100 ms set at time 0 get the keys (100, 0) and
    // (100, 1) and ring in that order.
    quint64 next = 0;
    std::map<Key, std::function<void()>> alarms;
};

class ManualClock::ManualAlarm : public Clock::Alarm {
public:
    // A negative delay counts as zero, so no deadline lies before the moment it is set.
    ManualAlarm(const std::shared_ptr<State> &state, std::chrono::milliseconds delay,
                std::function<void()> ring)
        : m_state(state), m_delay(std::max(delay, std::chrono::milliseconds(0))), m_ring(std::move(ring))
    {
        set(*state);
    }
    ~ManualAlarm() override
    {
        if (const std::shared_ptr<State> state = m_state.lock())
            state->alarms.erase(m_key);
    }
    void restart() override
    {
        if (const std::shared_ptr<State> state = m_state.lock()) {
            state->alarms.erase(m_key);
            set(*state);
        }
    }
    ManualAlarm(const ManualAlarm &) = delete;
    ManualAlarm &operator=(const ManualAlarm &) = delete;

private:
    void set(State &state)
    {
        m_key = {state.now + m_delay, state.next++};
        state.alarms.emplace(m_key, m_ring);
    }

    std::weak_ptr<State> m_state;
    std::chrono::milliseconds m_delay;
    std::function<void()> m_ring;
    State::Key m_key;
};

ManualClock::ManualClock() : m_state(std::make_shared<State>()) {}

ManualClock::~ManualClock() = default;

std::unique_ptr<Clock::Alarm> ManualClock::alarm(std::chrono::milliseconds delay, std::function<void()> ring)
{
    return std::make_unique<ManualAlarm>(m_state, delay, std::move(ring));
}

void ManualClock::advance(std::chrono::milliseconds by)
{
    const std::chrono::milliseconds target = m_state->now + by;
    // Held while ringing: an alarm may drop the test's last hold on what owns this clock's alarms.
    const std::shared_ptr<State> state = m_state;
    while (!state->alarms.empty() && state->alarms.begin()->first.first <= target) {
        auto due = state->alarms.begin();
        state->now = due->first.first;
        // Copied and erased before the call, since ring may restart or destroy its own alarm,
        // which would leave due dangling.
        const std::function<void()> ring = due->second;
        state->alarms.erase(due);
        ring();
    }
    // With one alarm at 30 and advance(50) from 0, ring sees 30 and the time ends at 50.
    state->now = target;
}

bool ManualClock::advanceToNextAlarm()
{
    const std::optional<std::chrono::milliseconds> next = nextAlarmIn();
    if (!next)
        return false;
    advance(*next);
    return true;
}

std::chrono::milliseconds ManualClock::now() const
{
    return m_state->now;
}

int ManualClock::pendingAlarms() const
{
    return int(m_state->alarms.size());
}

std::optional<std::chrono::milliseconds> ManualClock::nextAlarmIn() const
{
    if (m_state->alarms.empty())
        return std::nullopt;
    return m_state->alarms.begin()->first.first - m_state->now;
}

} // namespace testsupport
