#include "app/clockandlogo.h"

#include "app/credits.h"
#include "app/timetext.h"
#include "controls/design.h"
#include "controls/dialogs.h"
#include "controls/image.h"
#include "controls/label.h"
#include "controls/timer.h"

#include <QDateTime>

namespace {
constexpr qint64 MsPerSecond = 1000;
}

ClockAndLogo::ClockAndLogo(const Controls &controls, std::function<void()> quit)
    : QObject(controls.require<QWidget>("browser")), m_window(controls.require<QWidget>("browser")),
      m_label1(controls.require<Label>("label1")), m_ovx0(controls.require<Image>("ovx0")),
      m_ovx1(controls.require<Image>("ovx1")), m_timer1(controls.require<Timer>("Timer1")),
      m_timer2(controls.require<Timer>("Timer2")), m_timer3(controls.require<Timer>("Timer3")),
      m_timer4(controls.require<Timer>("Timer4")), m_quit(std::move(quit))
{
    controls.onClick("cmdtime", this, &ClockAndLogo::cmdtime_Click);
    connect(m_timer1, &Timer::timer, this, &ClockAndLogo::Timer1_Timer);
    connect(m_timer2, &Timer::timer, this, &ClockAndLogo::Timer2_Timer);
    connect(m_timer3, &Timer::timer, this, &ClockAndLogo::Timer3_Timer);
    connect(m_timer4, &Timer::timer, this, &ClockAndLogo::Timer4_Timer);
    connect(controls.require<Label>("credits"), &Label::clicked, this, &ClockAndLogo::credits_Click);
    controls.onClick("cmdexit", this, &ClockAndLogo::cmdexit_Click);
}

void ClockAndLogo::cmdtime_Click()
{
    m_timer1->setEnabled(true);
    m_label1->show();
}

void ClockAndLogo::Timer1_Timer()
{
    // The text changes once a second: only then is it formatted and set, so
    // nothing else is done or repainted. The second is read from the system
    // clock alone, because local time makes the C library look at the time
    // zone file on every call; zone offsets are whole seconds, so both
    // seconds turn over together.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 second = now / MsPerSecond;
    if (second != m_clockSecond) {
        m_clockSecond = second;
        m_label1->setText(longTimeText(QDateTime::fromMSecsSinceEpoch(now).time()));
    }
    m_timer2->setEnabled(true);
    // Until the second turns over, a tick would set the same text and
    // switch on Timer2, which stays on once on: the next tick that can
    // change anything is the one at the turn, and the program need not wake
    // before it.
    m_timer1->deferNextTick(int(MsPerSecond - now % MsPerSecond));
}

void ClockAndLogo::Timer2_Timer()
{
    m_label1->hide();
}

void ClockAndLogo::Timer3_Timer()
{
    m_ovx0->hide();
    m_ovx1->show();
    m_timer3->setEnabled(false);
    m_timer4->setEnabled(true);
}

void ClockAndLogo::Timer4_Timer()
{
    m_ovx0->show();
    m_ovx1->hide();
    m_timer3->setEnabled(true);
    m_timer4->setEnabled(false);
}

void ClockAndLogo::credits_Click()
{
    Dialogs::message(m_window, Credits::Text, QMessageBox::Information);
}

void ClockAndLogo::cmdexit_Click()
{
    // Ends at once: the window goes and no timer ticks again. No close
    // event is sent, so nothing of a normal close (such as writing a pending
    // address book change) takes place.
    for (Timer *timer : m_window->findChildren<Timer *>())
        timer->setEnabled(false);
    m_window->hide();
    m_quit();
}
