#include "controls/timer.h"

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
    if (m_enabled)
        arm();
}

void Timer::tick()
{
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
        m_real.start(effectiveInterval());
}

void Timer::disarm()
{
    if (m_scheduler)
        m_scheduler->disarm(this);
    else
        m_real.stop();
}

void ManualTimerScheduler::arm(Timer *timer)
{
    m_due.insert(timer, Due{m_now + timer->effectiveInterval(), m_order++});
}

void ManualTimerScheduler::disarm(Timer *timer)
{
    m_due.remove(timer);
}

void ManualTimerScheduler::advance(qint64 ms)
{
    advanceTo(m_now + ms);
}

void ManualTimerScheduler::advanceTo(qint64 time)
{
    for (;;) {
        Timer *next = nullptr;
        Due best{};
        for (auto it = m_due.cbegin(); it != m_due.cend(); ++it) {
            const Due &d = it.value();
            if (!next || d.at < best.at || (d.at == best.at && d.order < best.order)) {
                next = it.key();
                best = d;
            }
        }
        if (!next || best.at > time)
            break;
        m_now = best.at;
        m_due.insert(next, Due{best.at + next->effectiveInterval(), m_order++});
        next->tick();
    }
    m_now = qMax(m_now, time);
}
