#include "app/splash.h"

#include "app/browserdesign.h"
#include "controls/design.h"
#include "controls/dialogs.h"
#include "controls/timer.h"
#include "controls/webview.h"

Splash::Splash(const Controls &controls) : QObject(controls.require<QWidget>("browser"))
{
    const auto w = [&](const char *name) { return controls.require<QWidget>(name); };
    const auto t = [&](const char *name) { return controls.require<Timer>(name); };
    m_window = w("browser");
    m_web = controls.require<WebView>("Wweb");
    m_timer3 = t("Timer3"), m_timer4 = t("Timer4"), m_timer5 = t("Timer5"), m_timer6 = t("Timer6");
    m_timer7 = t("Timer7");
    m_opening = w("opening");
    m_cmdback = w("cmdback"), m_cmdforward = w("cmdforward"), m_cmdstop = w("cmdstop"), m_cmdhome = w("cmdhome");
    m_cmdrefresh = w("cmdrefresh"), m_cmdopen = w("cmdopen"), m_cmdtime = w("cmdtime"), m_cmdexit = w("cmdexit");
    m_go = w("go"), m_comstop = w("comstop"), m_cboURL = w("cboURL"), m_address = w("address");
    m_credits = w("credits"), m_christian = w("christian"), m_ovx0 = w("ovx0"), m_ovx1 = w("ovx1");
    m_site1 = w("site1"), m_list = w("list"), m_add = w("add"), m_getwebsite = w("getwebsite");
    m_launch2 = w("launch2");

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
}

void Splash::Timer5_Timer()
{
    Controls::hide({m_go, m_comstop, m_launch2, m_add, m_credits, m_cmdrefresh, m_cmdtime, m_cmdexit, m_cboURL,
                    m_address});
    m_timer3->setEnabled(false);
    m_timer4->setEnabled(false);
    Controls::hide({m_cmdback, m_cmdforward, m_cmdstop, m_cmdhome, m_ovx0, m_ovx1});
    m_web->setVisible(false);
    Controls::hide({m_christian, m_site1, m_getwebsite, m_cmdopen});
}

void Splash::Timer6_Timer()
{
    Controls::show({m_go, m_comstop, m_cmdopen});
    Controls::hide({m_opening});
    Controls::show({m_add, m_launch2, m_cmdrefresh, m_credits, m_cmdtime, m_cmdexit, m_cboURL, m_address});
    m_timer3->setEnabled(true);
    m_timer4->setEnabled(true);
    Controls::show({m_cmdback, m_cmdforward, m_cmdstop, m_cmdhome, m_ovx0, m_ovx1});
    m_web->setVisible(true);
    Controls::show({m_christian, m_site1, m_getwebsite});
    m_timer5->setEnabled(false);
    m_timer6->setEnabled(false);
    Controls::show({m_list});
}
