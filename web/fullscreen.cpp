#include "web/fullscreen.h"

#include "web/fullscreenwindow.h"
#include "web/pagetab.h"
#include "web/pageview.h"
#include "web/webpage.h"

#include <QWebEngineFullScreenRequest>

FullScreen::~FullScreen()
{
    // The page goes back to its view before the tabs go.
    delete m_window;
}

void FullScreen::request(PageTab *tab, QWebEngineFullScreenRequest request)
{
    if (request.toggleOn()) {
        if (m_window)
            return;
        request.accept();
        m_window = new FullScreenWindow(tab->page(), tab->view());
        m_tab = tab;
        connect(m_window, &FullScreenWindow::leaveRequested, this,
                [page = tab->page()] { page->triggerAction(QWebEnginePage::ExitFullScreen); });
    } else {
        if (!m_window || tab != m_tab)
            return;
        request.accept();
        leave();
    }
}

void FullScreen::tabCloses(PageTab *tab)
{
    if (tab == m_tab)
        leave();
}

void FullScreen::leave()
{
    FullScreenWindow *window = m_window;
    PageTab *tab = std::exchange(m_tab, nullptr);
    m_window = nullptr;
    if (!window)
        return;
    window->giveBack();
    window->hide();
    // Asked for from inside the window's own key handling, perhaps.
    window->deleteLater();
    // Only the tab shown is visible.
    if (tab->isVisible())
        tab->view()->setFocus();
}
