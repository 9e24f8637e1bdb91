/*
 * Provides the process-wide clock, whose alarms are single-shot Qt timers owned by the returned
 * handle and rung from the event loop.
 */
#include "service/Clock.h"

#include <QTimer>

namespace {

class TimerAlarm : public Clock::Alarm {
public:
    TimerAlarm(std::chrono::milliseconds delay, std::function<void()> ring) : m_timer(new QTimer)
    {
        m_timer->setSingleShot(true);
        // Qt's default coarse timer may be off by 5 %, a whole second on a 20 second delay.
        m_timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_timer, &QTimer::timeout, m_timer, std::move(ring));
        m_timer->start(delay);
    }
    ~TimerAlarm() override
    {
        // The ring may drop its own alarm while the timer is inside its signal.
        m_timer->disconnect();
        m_timer->stop();
        m_timer->deleteLater();
    }
    // Starts again with the interval given in the constructor, also when the timer is still
    // running.
    void restart() override { m_timer->start(); }
    TimerAlarm(const TimerAlarm &) = delete;
    TimerAlarm &operator=(const TimerAlarm &) = delete;

private:
    QTimer *m_timer;
};

class SystemClock : public Clock {
public:
    std::unique_ptr<Alarm> alarm(std::chrono::milliseconds delay, std::function<void()> ring) override
    {
        return std::make_unique<TimerAlarm>(delay, std::move(ring));
    }
};

} // namespace

Clock &Clock::system()
{
    static SystemClock clock;
    return clock;
}
