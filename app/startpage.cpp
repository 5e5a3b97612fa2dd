#include "app/startpage.h"

#include "app/startpagelist.h"
#include "controls/design.h"
#include "controls/timer.h"
#include "controls/webview.h"

StartPage::StartPage(const Controls &controls, const QString &listPath, std::function<float()> random,
                     const QUrl &address)
    : QObject(controls.require<QWidget>("browser")), m_window(controls.require<QWidget>("browser")),
      m_web(controls.require<WebView>("Wweb")), m_timer1(controls.require<Timer>("Timer1")),
      m_timer2(controls.require<Timer>("Timer2")), m_listPath(listPath), m_random(std::move(random)),
      m_address(address)
{
}

void StartPage::Form_Load()
{
    // Read once and not kept: the list is only needed to pick the start page.
    const StartPageList startPages = StartPageList::load(m_listPath);
    // No list, or an empty one: no start page, the rest of start-up goes on.
    if (!m_address.isEmpty())
        m_web->Navigate(QString::fromUtf8(m_address.toEncoded()));
    else if (!startPages.isEmpty())
        m_web->Navigate(startPages.entry(StartPageList::pickIndex(startPages.size(), m_random())));
    m_window->setWindowState(m_window->windowState() | Qt::WindowMaximized);
    m_timer1->setEnabled(false);
    m_timer2->setEnabled(false);
}
