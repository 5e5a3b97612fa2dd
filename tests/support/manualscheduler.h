#pragma once

#include "controls/timer.h"

#include <QHash>

// Virtual time for tests: nothing ticks until advance() is called, and then
// every tick that falls due runs in time order, exactly on its interval.
class ManualTimerScheduler : public TimerScheduler
{
public:
    void arm(Timer *timer) override;
    void disarm(Timer *timer) override;

    qint64 now() const { return m_now; }
    void advance(qint64 ms);
    void advanceTo(qint64 time);

private:
    struct Due
    {
        qint64 at;
        quint64 order;
    };
    QHash<Timer *, Due> m_due;
    qint64 m_now = 0;
    quint64 m_order = 0;
};
