// The clock, the blinking logo, the credits and Exit.
#include "app/browserwindow.h"

#include "app/credits.h"
#include "app/timetext.h"
#include "controls/dialogs.h"
#include "controls/label.h"
#include "controls/timer.h"

#include <QDateTime>

void BrowserWindow::cmdtime_Click()
{
    m_controls.timer(QStringLiteral("Timer1"))->setEnabled(true);
    m_controls.show({"label1"});
}

void BrowserWindow::Timer1_Timer()
{
    // Runs many times a second, and the text changes once a second: only
    // then is it formatted and set, so nothing else is done or repainted.
    // The second is read from the system clock alone, because local time
    // makes the C library look at the time zone file on every call; zone
    // offsets are whole seconds, so both seconds turn over together.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 second = now / 1000;
    if (second != m_clockSecond) {
        m_clockSecond = second;
        const QTime local = QDateTime::fromMSecsSinceEpoch(now).time();
        m_controls.get<Label>(QStringLiteral("label1"))->setText(longTimeText(local));
    }
    m_controls.timer(QStringLiteral("Timer2"))->setEnabled(true);
}

void BrowserWindow::Timer2_Timer()
{
    m_controls.hide({"label1"});
}

void BrowserWindow::Timer3_Timer()
{
    m_controls.hide({"ovx0"});
    m_controls.show({"ovx1"});
    m_controls.timer(QStringLiteral("Timer3"))->setEnabled(false);
    m_controls.timer(QStringLiteral("Timer4"))->setEnabled(true);
}

void BrowserWindow::Timer4_Timer()
{
    m_controls.show({"ovx0"});
    m_controls.hide({"ovx1"});
    m_controls.timer(QStringLiteral("Timer3"))->setEnabled(true);
    m_controls.timer(QStringLiteral("Timer4"))->setEnabled(false);
}

void BrowserWindow::credits_Click()
{
    Dialogs::message(this, Credits::Text, QMessageBox::Information);
}

void BrowserWindow::cmdexit_Click()
{
    // Ends at once: the window goes and no timer ticks again. No close
    // event is sent, so nothing of a normal close (such as writing a pending
    // address book change) takes place.
    for (Timer *timer : findChildren<Timer *>())
        timer->setEnabled(false);
    hide();
    m_options.quit();
}
