#include "web/pageview.h"

#include <QContextMenuEvent>
#include <QMenu>

PageView::PageView(QWidget *parent) : QWebEngineView(parent) {}

QMenu *PageView::createContextMenu()
{
    QMenu *menu = createStandardContextMenu();
    // There are no tabs: a link opened "in a new tab" would only do what
    // "Open link in new window" does, load in this one view. The engine
    // shows a page's source in a new tab, so here it would show nothing;
    // in this view it would take the page's own place in the history.
    for (const auto action : {QWebEnginePage::OpenLinkInNewTab, QWebEnginePage::OpenLinkInNewBackgroundTab,
                              QWebEnginePage::ViewSource})
        menu->removeAction(pageAction(action));
    return menu;
}

void PageView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
