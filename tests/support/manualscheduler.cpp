/*
 * Keeps each armed timer with its due time and runs them in order, moving the virtual clock from
 * one tick to the next.
 */
#include "support/manualscheduler.h"

void ManualTimerScheduler::arm(Timer *timer)
{
    m_due.insert(timer, Due{m_now + timer->nextDelay(), m_order++});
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
            // At equal times the timer armed first goes first.
            if (!next || d.at < best.at || (d.at == best.at && d.order < best.order)) {
                next = it.key();
                best = d;
            }
        }
        if (!next || best.at > time)
            break;
        m_now = best.at;
        // Put back before tick(), so a timer that disarms or rearms itself there has the last
        // word.
        m_due.insert(next, Due{best.at + next->effectiveInterval(), m_order++});
        next->tick();
    }
    m_now = qMax(m_now, time);
}
