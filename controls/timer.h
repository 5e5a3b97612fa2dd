#pragma once

#include <QObject>
#include <QTimer>

class Timer;

// Decides when timers tick in place of real time (tests drive ticks in
// virtual time with one).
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
    // How long from now the next tick falls due when the timer is armed.
    int nextDelay() const { return qMax(m_deferMs, effectiveInterval()); }

    // Lets the next tick come this much later than its interval, for a
    // handler that knows that the ticks before then would change nothing
    // (a clock whose text turns over once a second). The interval and the
    // on/off state are unchanged; after that tick the count runs on at the
    // interval. Does nothing while the timer is off.
    void deferNextTick(int ms);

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
    int m_deferMs = 0;
    bool m_enabled = false;
    bool m_inTick = false;
};
