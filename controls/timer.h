#pragma once

#include <QHash>
#include <QObject>
#include <QTimer>

class Timer;

// Decides when timers tick. The program uses real time; tests can drive
// ticks in virtual time with ManualTimerScheduler.
class TimerScheduler
{
public:
    virtual ~TimerScheduler() = default;
    // Starts a new count for the timer: its next tick one interval from now.
    virtual void arm(Timer *timer) = 0;
    virtual void disarm(Timer *timer) = 0;
};

// A timer with the classic enabled-flag rules: switching on a timer that is
// on keeps its count; switching on one that is off starts a new count; it
// never ticks again while its own previous tick is still running (a tick
// that opens a modal box is not re-entered, other timers go on ticking).
class Timer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled)
    Q_PROPERTY(int interval READ interval WRITE setInterval)
public:
    // Shorter intervals tick as often as this: about what the classic
    // platform's timer allowed, and far cheaper than a true 1 ms wake-up.
    static constexpr int FloorMs = 15;

    Timer(const QString &name, int intervalMs, bool enabled, QObject *parent,
          TimerScheduler *scheduler = nullptr);
    ~Timer() override;

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    int interval() const { return m_interval; }
    void setInterval(int intervalMs);
    int effectiveInterval() const { return qMax(m_interval, FloorMs); }
    bool isInTick() const { return m_inTick; }

    // One tick falling due: runs the handler unless the timer is off or its
    // previous tick is still running.
    void tick();

signals:
    void timer();

private:
    void arm();
    void disarm();

    TimerScheduler *m_scheduler;
    QTimer m_real;
    int m_interval;
    bool m_enabled = false;
    bool m_inTick = false;
};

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
