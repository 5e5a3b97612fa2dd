#include "web/pagetab.h"

#include "web/findbar.h"
#include "web/hangwatch.h"
#include "web/harmfulpage.h"
#include "web/noticebar.h"
#include "web/pagestate.h"
#include "web/pageview.h"
#include "web/stoppedpage.h"
#include "web/webpage.h"

#include <QVBoxLayout>

PageTab::PageTab(WebPage *page, PageView *view, QWidget *boxParent, QWidget *parent)
    : QWidget(parent), view(view), page(page), findBar(new FindBar), notice(new NoticeBar),
      stopped(new StoppedPage), harmful(new HarmfulPage), hangWatch(new HangWatch(page, boxParent)),
      progress(new ProgressLine), linkBox(new LinkBox)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    setFocusProxy(view);
    // After the view, so that the view's own widgets come first in the
    // window's focus chain.
    for (QWidget *over : std::initializer_list<QWidget *>{findBar, notice, stopped, harmful, progress, linkBox})
        over->setParent(this);
    findBar->hide();
    notice->hide();
    stopped->hide();
    harmful->hide();
    findBar->setPage(page);
    progress->follow(page);
    linkBox->follow(page);
    connect(page, &QWebEnginePage::loadStarted, notice, &QWidget::hide);
    connect(page, &WebPage::stopped, stopped, &StoppedPage::showFor);
    connect(page, &QWebEnginePage::loadStarted, stopped, &QWidget::hide);
    connect(page, &QWebEnginePage::loadStarted, harmful, &QWidget::hide);
}

void PageTab::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    findBar->placeAlongBottom(rect());
    notice->placeAlongTop(rect());
    stopped->setGeometry(rect());
    harmful->setGeometry(rect());
    progress->placeAlongTop(rect());
    linkBox->placeInCorner(rect());
}
