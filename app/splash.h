#pragma once

#include "controls/design.h"

#include <QObject>

class Timer;
class QWidget;

// The five-second splash: the welcome box at once, the browser controls
// kept hidden behind the splash panel, then browser mode.
class Splash : public QObject
{
    Q_OBJECT
public:
    explicit Splash(const Controls &controls);

signals:
    // The splash hides browser mode's controls until it ends.
    void starting();
    // The splash is about to show browser mode.
    void ending();
    // The welcome box was answered.
    void welcomed();

private slots:
    void Timer7_Timer();
    void Timer5_Timer();
    void Timer6_Timer();

private:
    QWidget *m_window;
    Timer *m_timer3, *m_timer4, *m_timer5, *m_timer6, *m_timer7;
    QWidget *m_opening;
    // The browser controls that wait behind the splash, from the design.
    ControlList m_behindSplash;
};
