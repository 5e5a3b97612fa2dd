#include "web/sitezoom.h"

#include <QUrl>
#include <QWebEnginePage>

namespace {

// Kept per host; pages without one (files, shipped pages) share one per
// scheme.
QString siteOf(const QUrl &url)
{
    return url.host().isEmpty() ? url.scheme() : url.host();
}

}

const QList<qreal> &SiteZoom::steps()
{
    static const QList<qreal> steps = {0.25, 0.33, 0.5, 0.67, 0.75, 0.8, 0.9, 1.0, 1.1,
                                       1.25, 1.5,  1.75, 2.0, 2.5,  3.0, 4.0, 5.0};
    return steps;
}

qreal SiteZoom::next(qreal current, int steps)
{
    // A factor between two steps (set by a page or another program) moves
    // to the nearest step in the direction asked for.
    constexpr qreal near = 0.001;
    const QList<qreal> &all = SiteZoom::steps();
    qsizetype at = 0;
    while (at < all.size() && all[at] < current - near)
        ++at;
    const bool onStep = at < all.size() && qAbs(all[at] - current) <= near;
    if (steps > 0)
        at += onStep ? steps : steps - 1;
    else
        at += steps;
    return all[qBound<qsizetype>(0, at, all.size() - 1)];
}

void SiteZoom::zoomBy(QWebEnginePage *page, int steps)
{
    const qreal factor = next(page->zoomFactor(), steps);
    page->setZoomFactor(factor);
    m_zoom.insert(siteOf(page->url()), factor);
}

void SiteZoom::reset(QWebEnginePage *page)
{
    page->setZoomFactor(1.0);
    m_zoom.remove(siteOf(page->url()));
}

void SiteZoom::apply(QWebEnginePage *page, const QUrl &url) const
{
    page->setZoomFactor(m_zoom.value(siteOf(url), 1.0));
}
