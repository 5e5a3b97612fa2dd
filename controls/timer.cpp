/*
 * Emits timer() at an interval, driven by the timer's own QTimer or by a scheduler if one is
 * given. Switching on, a new interval and a deferral all go through arm(), which starts the count
 * afresh. Either source is expected to report back through tick().
 */
#include "controls/timer.h"

#include <utility>

Timer::Timer(const QString &name, int intervalMs, bool enabled, QObject *parent, TimerScheduler *scheduler)
    : QObject(parent), m_scheduler(scheduler), m_interval(intervalMs)
{
    setObjectName(name);
    m_real.setTimerType(Qt::PreciseTimer);
    connect(&m_real, &QTimer::timeout, this, &Timer::tick);
    setEnabled(enabled);
}

Timer::~Timer()
{
    if (m_enabled)
        disarm();
}

void Timer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return; // on stays on with its count running; off stays off
    m_enabled = enabled;
    if (enabled)
        arm();
    else
        disarm();
}

void Timer::setInterval(int intervalMs)
{
    if (intervalMs == m_interval)
        return;
    m_interval = intervalMs;
    m_deferMs = 0;
    if (m_enabled)
        arm();
}

void Timer::deferNextTick(int ms)
{
    if (!m_enabled || ms <= effectiveInterval())
        return;
    m_deferMs = ms;
    arm();
}

void Timer::tick()
{
    // QTimer repeats its last delay: at interval 100, a deferral of 700 would otherwise recur
    // every 700 ms. Clearing it before the signal lets the handler defer again.
    if (std::exchange(m_deferMs, 0) > 0 && m_enabled && !m_scheduler)
        m_real.start(effectiveInterval()); // back to the interval after a deferred tick
    if (!m_enabled || m_inTick)
        return;
    m_inTick = true;
    emit timer();
    m_inTick = false;
}

void Timer::arm()
{
    if (m_scheduler)
        m_scheduler->arm(this);
    else
        m_real.start(nextDelay());
}

void Timer::disarm()
{
    m_deferMs = 0;
    if (m_scheduler)
        m_scheduler->disarm(this);
    else
        m_real.stop();
}
