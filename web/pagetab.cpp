#include "web/pagetab.h"

#include "web/findbar.h"
#include "web/hangwatch.h"
#include "web/noticebar.h"
#include "web/pagestate.h"
#include "web/pageview.h"
#include "web/refusedpage.h"
#include "web/sitezoom.h"
#include "web/stoppedpage.h"
#include "web/webpage.h"
#include "web/visitrecorder.h"
#include "web/wordwatch.h"

#include <QDataStream>
#include <QPointer>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>

namespace {

// A tab's history as the engine streams it, to be read back into a page.
QByteArray streamed(const QWebEngineHistory &history)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << history;
    return bytes;
}

}

PageTab::PageTab(const Shared &shared, QWidget *parent)
    : QWidget(parent), m_zoom(shared.zoom), m_view(new PageView), m_page(new WebPage(shared.profile, m_view)),
      m_findBar(new FindBar), m_notice(new NoticeBar), m_stopped(new StoppedPage), m_refused(new RefusedPage),
      m_hangWatch(new HangWatch(m_page, shared.boxParent)), m_progress(new ProgressLine), m_linkBox(new LinkBox)
{
    m_view->setObjectName(QStringLiteral("engine"));
    m_view->setBlocker(shared.blocker);
    m_view->addToDictionary = shared.addToDictionary;
    m_page->setBlocker(shared.blocker);
    m_view->setPage(m_page);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);
    // After the view, so that the view's own widgets come first in the
    // window's focus chain.
    for (QWidget *over : std::initializer_list<QWidget *>{m_findBar, m_notice, m_stopped, m_refused, m_progress,
                                                          m_linkBox})
        over->setParent(this);
    m_findBar->hide();
    m_notice->hide();
    m_stopped->hide();
    m_refused->hide();
    m_findBar->setPage(m_page);
    m_progress->follow(m_page);
    m_linkBox->follow(m_page);
    connect(m_page, &QWebEnginePage::loadStarted, m_notice, &QWidget::hide);
    connect(m_page, &WebPage::stopped, m_stopped, &StoppedPage::showFor);
    connect(m_page, &QWebEnginePage::loadStarted, m_stopped, &QWidget::hide);
    connect(m_page, &QWebEnginePage::loadStarted, m_refused, &QWidget::hide);
    connect(m_stopped, &StoppedPage::reloadRequested, this, &PageTab::reload);
    connect(m_refused, &RefusedPage::backRequested, this, &PageTab::goBack);
    // A page whose words are over the level's limit is closed, not covered.
    auto *words = new WordWatch(m_page, shared.blocker, shared.words, m_page);
    VisitRecorder *visits = shared.places ? new VisitRecorder(m_page, shared.places) : nullptr;
    connect(words, &WordWatch::overLimit, this, [this, visits](const QUrl &url) {
        if (visits)
            visits->forget(url);
        refuse(url, Blocker::Refusal::AdultWords);
        m_page->unload();
    });
    // Shown once the engine has put its error page in the history, so that
    // Back leads to the page before.
    connect(m_page, &QWebEnginePage::loadFinished, this, [this] {
        if (const std::optional<Refusal> refusal = std::exchange(m_refusal, std::nullopt))
            m_refused->showFor(refusal->url, refusal->why, m_page->history()->canGoBack());
    });

    connect(m_page, &QWebEnginePage::loadStarted, this, [this] { emit loadingChanged(true); });
    connect(m_page, &QWebEnginePage::loadFinished, this, [this] { emit loadingChanged(m_page->isLoading()); });
    // The site's zoom as soon as a load to it starts, and again where the
    // address changes without one (a redirect, a history step).
    connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
            m_loading = info.url();
            m_zoom->apply(m_page, info.url());
        }
    });
    connect(m_page, &QWebEnginePage::urlChanged, this, [this](const QUrl &url) { m_zoom->apply(m_page, url); });
    // The sign changes once a load has ended, and where the address
    // changes without one (a step inside the page).
    connect(m_page, &QWebEnginePage::loadFinished, this,
            [this](bool ok) { setSecurity(securityOf(m_page->url(), ok)); });
    connect(m_page, &QWebEnginePage::urlChanged, this, [this](const QUrl &url) {
        if (!m_page->isLoading())
            setSecurity(securityOf(url, true));
    });

    connect(m_page, &QWebEnginePage::titleChanged, this, &PageTab::titleChanged);
    connect(m_page, &QWebEnginePage::urlChanged, this, &PageTab::titleChanged);
    connect(m_page, &QWebEnginePage::titleChanged, this, &PageTab::changed);
    connect(m_page, &QWebEnginePage::urlChanged, this, &PageTab::changed);
    connect(m_page, &QWebEnginePage::loadFinished, this, &PageTab::changed);
}

void PageTab::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_findBar->placeAlongBottom(rect());
    m_notice->placeAlongTop(rect());
    m_stopped->setGeometry(rect());
    m_refused->setGeometry(rect());
    m_progress->placeAlongTop(rect());
    m_linkBox->placeInCorner(rect());
}

bool PageTab::isBlank(const QUrl &url)
{
    return url.isEmpty() || url == QUrl(QStringLiteral("about:blank"));
}

WebView::Security PageTab::securityOf(const QUrl &url, bool loaded)
{
    if (!loaded)
        return WebView::Security::None;
    if (url.scheme() == QLatin1String("https"))
        return WebView::Security::Secure;
    if (url.scheme() == QLatin1String("http"))
        return WebView::Security::NotSecure;
    return WebView::Security::None;
}

void PageTab::setSecurity(WebView::Security security)
{
    if (m_security == security)
        return;
    m_security = security;
    emit securityChanged(security);
}

void PageTab::byUser(std::function<void(QWebEnginePage *)> action, bool newPage)
{
    if (newPage)
        emit userLeaves();
    // The page may be gone by the time a page's dialog has ended.
    const std::function<void()> act = [page = QPointer<QWebEnginePage>(m_page), action = std::move(action)] {
        if (page)
            action(page);
    };
    // Once it is carried out, the page is watched for an answer (never
    // while its dialog is up: the page waits on the user then); a page
    // stopped for not responding gets what the user asked for, again.
    m_page->userNavigates([act, newPage, watch = QPointer<HangWatch>(m_hangWatch)] {
        act();
        if (watch)
            watch->watch(newPage ? act : std::function<void()>());
    }, newPage);
}

void PageTab::navigate(const QUrl &url)
{
    m_asked = url;
    byUser([url](QWebEnginePage *page) { page->load(url); });
}

void PageTab::goBack()
{
    byUser([](QWebEnginePage *page) { page->triggerAction(QWebEnginePage::Back); });
}

void PageTab::goForward()
{
    byUser([](QWebEnginePage *page) { page->triggerAction(QWebEnginePage::Forward); });
}

void PageTab::reload()
{
    byUser([](QWebEnginePage *page) { page->triggerAction(QWebEnginePage::Reload); });
}

void PageTab::stop()
{
    byUser([](QWebEnginePage *page) { page->triggerAction(QWebEnginePage::Stop); }, false);
}

void PageTab::load(const QUrl &url)
{
    m_asked = url;
    m_page->load(url);
}

QUrl PageTab::address() const
{
    if (m_restored)
        return m_restored->url;
    const QUrl url = isBlank(m_page->url()) ? m_asked : m_page->url();
    return isBlank(url) ? QUrl() : url;
}

QString PageTab::title() const
{
    if (m_restored)
        return m_restored->title.isEmpty() ? m_restored->url.toString() : m_restored->title;
    const QString title = m_page->title();
    if (!title.isEmpty())
        return title;
    return isBlank(m_page->url()) ? QStringLiteral("New tab") : m_page->url().toString();
}

bool PageTab::isLoading(const QUrl &url) const
{
    return m_loading == url || m_page->requestedUrl() == url;
}

void PageTab::zoomBy(int steps)
{
    if (steps == 0)
        m_zoom->reset(m_page);
    else
        m_zoom->zoomBy(m_page, steps);
}

void PageTab::restoreLater(const SavedTab &saved)
{
    m_asked = saved.url;
    m_restored = saved;
    emit titleChanged();
}

void PageTab::openRestored()
{
    if (!m_restored)
        return;
    const SavedTab saved = *std::exchange(m_restored, std::nullopt);
    if (!saved.history.isEmpty()) {
        openHistory(saved.history);
        if (m_page->history()->count() > 0)
            return;
    }
    // No history it could take: its address, as any other.
    load(saved.url);
}

std::optional<SavedTab> PageTab::saved() const
{
    if (m_restored)
        return m_restored;
    const QUrl url = address();
    if (url.isEmpty())
        return std::nullopt;
    SavedTab saved{url, m_page->title(), {}};
    QWebEngineHistory *history = m_page->history();
    // What was typed into the pages' forms stays out; a stream of an
    // unknown form is not kept at all, and the tab opens its address.
    if (history->count() > 0)
        saved.history = SessionFile::withoutFormText(streamed(*history)).value_or(QByteArray());
    return saved;
}

QByteArray PageTab::closedHistory() const
{
    // A restored tab never shown has its history still to come.
    if (m_restored)
        return m_restored->history;
    QWebEngineHistory *history = m_page->history();
    if (history->count() > 0 && !isBlank(history->currentItem().url()))
        return streamed(*history);
    return {};
}

void PageTab::openHistory(const QByteArray &history)
{
    QDataStream in(history);
    in >> *m_page->history();
}
