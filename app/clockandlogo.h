#pragma once

#include <QObject>
#include <functional>

class Controls;
class Label;
class Timer;
class QWidget;

// The clock shown by "Time", the blinking logo, the credits and "Exit".
class ClockAndLogo : public QObject
{
    Q_OBJECT
public:
    // quit ends the program.
    ClockAndLogo(const Controls &controls, std::function<void()> quit);

private slots:
    void cmdtime_Click();
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();
    void Timer4_Timer();
    void credits_Click();
    void cmdexit_Click();

private:
    QWidget *m_window;
    Label *m_label1;
    QWidget *m_ovx0, *m_ovx1;
    Timer *m_timer1, *m_timer2, *m_timer3, *m_timer4;
    std::function<void()> m_quit;
    qint64 m_clockSecond = -1; // the second since the epoch the clock label shows
};
