#include "app/splash.h"

#include "app/browserdesign.h"
#include "controls/dialogs.h"
#include "controls/timer.h"

Splash::Splash(const Controls &controls)
    : QObject(controls.require<QWidget>("browser")), m_window(controls.require<QWidget>("browser")),
      m_timer3(controls.require<Timer>("Timer3")), m_timer4(controls.require<Timer>("Timer4")),
      m_timer5(controls.require<Timer>("Timer5")), m_timer6(controls.require<Timer>("Timer6")),
      m_timer7(controls.require<Timer>("Timer7")), m_opening(controls.require<QWidget>("opening")),
      m_behindSplash(controls.requireAll(namesIn(browserDesign(), Shown::AfterSplash)))
{
    connect(m_timer7, &Timer::timer, this, &Splash::Timer7_Timer);
    connect(m_timer5, &Timer::timer, this, &Splash::Timer5_Timer);
    connect(m_timer6, &Timer::timer, this, &Splash::Timer6_Timer);
}

void Splash::Timer7_Timer()
{
    // The box is modal; the timers go on ticking behind it, this one
    // excepted until the box is closed.
    Dialogs::message(m_window, BrowserText::Welcome, QMessageBox::Information);
    m_timer7->setEnabled(false);
    emit welcomed();
}

// Nothing paints before a handler returns, so the order in which these
// show and hide their controls is not seen; the focus keeper moves the
// focus off a control hidden under it once the handler is done.

void Splash::Timer5_Timer()
{
    Controls::hide(m_behindSplash);
    emit starting();
    m_timer3->setEnabled(false);
    m_timer4->setEnabled(false);
}

void Splash::Timer6_Timer()
{
    emit ending();
    Controls::hide({m_opening});
    Controls::show(m_behindSplash);
    m_timer3->setEnabled(true);
    m_timer4->setEnabled(true);
    m_timer5->setEnabled(false);
    m_timer6->setEnabled(false);
}
