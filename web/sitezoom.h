#pragma once

#include <QHash>
#include <QList>
#include <QString>

class QUrl;
class QWebEnginePage;

// The zoom the user chose per site, kept until the program ends, in the
// steps browsers have. The engine would keep a page's zoom across sites,
// and only for that page: here each site has its own, in every tab.
class SiteZoom
{
public:
    // 25 % to 500 %.
    static const QList<qreal> &steps();
    // The next step up (steps > 0) or down from a zoom factor.
    static qreal next(qreal current, int steps);

    // The user zooms the page by steps, or back to 100 %, for its site.
    void zoomBy(QWebEnginePage *page, int steps);
    void reset(QWebEnginePage *page);
    // The page is going to show url: the site's zoom.
    void apply(QWebEnginePage *page, const QUrl &url) const;

private:
    QHash<QString, qreal> m_zoom;
};
