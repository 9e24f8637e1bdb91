/*
 * Steps a phase from 0 to 11 and back to 0, one step each 80 ms, so a full turn takes 960 ms.
 */
#include "widgets/BusyAnimation.h"

BusyAnimation::BusyAnimation(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(80);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_phase = (m_phase + 1) % 12;
        emit advanced();
    });
}

void BusyAnimation::setRunning(bool running)
{
    if (running == m_timer.isActive())
        return;
    if (running)
        m_timer.start();
    else
        m_timer.stop();
    // Sent on stopping too, so the owner repaints at both changes.
    emit advanced();
}
