/*
 * Adds successful loads other than reloads to m_places; m_kept holds the last one's address, so
 * that titles coming later go to the same page.
 */
#include "web/visitrecorder.h"

#include "places/places.h"
#include "web/webpage.h"

VisitRecorder::VisitRecorder(WebPage *page, Places *places) : QObject(page), m_page(page), m_places(places)
{
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        if (!ok || m_page->lastNavigationType() == QWebEnginePage::NavigationTypeReload)
            return;
        m_kept = m_page->url();
        m_places->addVisit(m_kept, m_page->title(),
                           m_page->lastNavigationType() == QWebEnginePage::NavigationTypeTyped);
    });
    connect(page, &QWebEnginePage::titleChanged, this, [this](const QString &title) {
        // Until a new page has finished loading, m_kept still names the one before.
        if (!m_kept.isEmpty() && m_page->url() == m_kept && !title.isEmpty())
            m_places->setTitle(m_kept, title);
    });
}

void VisitRecorder::forget(const QUrl &url)
{
    m_places->removePage(url);
    // Otherwise a later title change would still be stored for it.
    if (url == m_kept)
        m_kept.clear();
}
