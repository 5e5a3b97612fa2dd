#pragma once

#include "controls/webview.h"

#include <QUrl>
#include <QWidget>

class FindBar;
class HangWatch;
class HarmfulPage;
class LinkBox;
class NoticeBar;
class PageView;
class ProgressLine;
class StoppedPage;
class WebPage;

// One tab of the web view: its page, the view of it, and what shows over
// that page (the find bar, the notice bar, the stopped and harmful pages,
// the load's progress and the link under the mouse), laid over the tab's
// area.
class PageTab : public QWidget
{
public:
    // `page`: the view's page, a child of it; `boxParent`: whose the hang
    // watch's question is.
    PageTab(WebPage *page, PageView *view, QWidget *boxParent, QWidget *parent = nullptr);

    PageView *const view;
    WebPage *const page;
    FindBar *const findBar;
    NoticeBar *const notice;
    StoppedPage *const stopped;
    HarmfulPage *const harmful;
    HangWatch *const hangWatch;
    ProgressLine *const progress;
    LinkBox *const linkBox;
    // Blocked as harmful, its error page not yet shown.
    QUrl harmfulUrl;
    // The address asked for last, shown for the tab until its page has one.
    QUrl asked;
    // The load under way began at this address.
    QUrl loading;
    // What the address box says of the page while this tab is in front.
    WebView::Security security = WebView::Security::None;

protected:
    void resizeEvent(QResizeEvent *event) override;
};
