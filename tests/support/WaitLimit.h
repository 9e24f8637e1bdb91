// How long a test waits at most for a state it expects. A passing test waits only until the state
// holds; the limit only ends a test whose state never comes, so it is long enough for a sanitized
// build on a machine busy with other builds.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>

namespace testsupport {

inline constexpr std::chrono::milliseconds kWaitLimit = std::chrono::seconds(60);
inline constexpr int kWaitLimitMs = int(kWaitLimit.count());

// Turns the event loop until the condition holds; false when the limit passed first. The thread
// sleeps until an event comes (a timer wakes it every few milliseconds, for a condition another
// thread changes without one), so a waiting test takes no processor from the threads it waits for.
inline bool runUntil(const std::function<bool()> &condition, std::chrono::milliseconds timeout = kWaitLimit)
{
    const QDeadlineTimer deadline(timeout);
    QTimer wake;
    wake.start(5);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Turns the event loop until the spy has recorded `count` signals in all, those recorded before the
// call included (a signal sent from another thread may come before the wait starts); false when
// the limit passed first.
inline bool waitForSignals(QSignalSpy &spy, qsizetype count = 1)
{
    const QDeadlineTimer deadline(kWaitLimit);
    while (spy.count() < count) {
        if (deadline.hasExpired())
            return false;
        spy.wait(int(std::max<qint64>(1, deadline.remainingTime())));
    }
    return true;
}

// As runUntil, but inside a running event loop (QEventLoop), as the application's main loop and its
// modal waits turn: objects marked for deletion by a turn made outside any running loop are not
// deleted in it.
inline bool runInEventLoopUntil(const std::function<bool()> &condition)
{
    const QDeadlineTimer deadline(kWaitLimit);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition() || deadline.hasExpired())
            loop.quit();
    });
    poll.start(5);
    if (!condition())
        loop.exec();
    return condition();
}

} // namespace testsupport
