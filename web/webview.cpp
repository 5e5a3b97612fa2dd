#include "web/webview.h"

#include <QPointer>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "web/downloads.h"
#include "web/webpage.h"

WebView::WebView(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setFocusPolicy(Qt::StrongFocus);
}

WebView::~WebView()
{
    // The page goes before its profile.
    delete m_view;
}

void WebView::startEngine()
{
    if (m_view)
        return;
    // Off the record: nothing of a session (cookies, logins, cache) is
    // kept after the program ends.
    m_profile = new QWebEngineProfile(this);
    new Downloads(m_profile, window());
    m_view = new QWebEngineView(this);
    m_view->setObjectName(QStringLiteral("engine"));
    m_page = new WebPage(m_profile, m_view);
    m_view->setPage(m_page);
    layout()->addWidget(m_view);
    setFocusProxy(m_view);
    if (m_pending)
        m_view->load(*std::exchange(m_pending, std::nullopt));
}

void WebView::byUser(std::function<void(QWebEngineView *)> action, bool newPage)
{
    // The view may be gone by the time a page's dialog has ended.
    m_page->userNavigates([view = QPointer<QWebEngineView>(m_view), action = std::move(action)] {
        if (view)
            action(view);
    }, newPage);
}

void WebView::Navigate(const QString &address)
{
    const QUrl url = urlFromAddress(address);
    if (m_view)
        byUser([url](QWebEngineView *view) { view->load(url); });
    else
        m_pending = url;
}

void WebView::GoBack()
{
    if (m_view)
        byUser([](QWebEngineView *view) { view->back(); });
}

void WebView::GoForward()
{
    if (m_view)
        byUser([](QWebEngineView *view) { view->forward(); });
}

void WebView::Refresh()
{
    if (m_view)
        byUser([](QWebEngineView *view) { view->reload(); });
}

void WebView::Stop()
{
    if (m_view)
        byUser([](QWebEngineView *view) { view->stop(); }, false);
    else
        m_pending.reset();
}

QUrl WebView::urlFromAddress(const QString &address)
{
    static const QUrl blank(QStringLiteral("about:blank"));
    // The engine refuses addresses longer than 2 MiB; one that long is no
    // address, and is not kept around either.
    constexpr qsizetype MaxAddress = 2 * 1024 * 1024;
    if (address.size() > MaxAddress)
        return blank;
    const QString text = address.trimmed();
    if (text.isEmpty())
        return blank;

    // "localhost:8080/x" starts like a scheme but names a host and port.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?!\\d+(/|$))"));
    if (scheme.match(text).hasMatch()) {
        const QUrl url(text, QUrl::TolerantMode);
        if (url.isValid())
            return url;
    }
    const QUrl url = QUrl::fromUserInput(text);
    return url.isValid() ? url : blank;
}
