#include "web/enginewebview.h"

#include <QEvent>
#include <QPointer>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "web/downloads.h"
#include "web/webpage.h"

EngineWebView::EngineWebView(QWidget *parent) : WebView(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

EngineWebView::~EngineWebView()
{
    // The page goes before its profile.
    delete m_view;
}

void EngineWebView::startEngine()
{
    if (m_view)
        return;
    // The view draws through Qt Quick. With its software renderer the view
    // is an ordinary widget, so a repaint elsewhere in the window (the logo
    // blinks several times a second) does not make Qt composite the whole
    // window through OpenGL; it also spares users whose graphics drivers
    // fail under OpenGL. It must be chosen before the first Quick window.
    if (QQuickWindow::graphicsApi() != QSGRendererInterface::Software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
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
    m_view->installEventFilter(this);
    if (m_pending)
        m_view->load(*std::exchange(m_pending, std::nullopt));
}

bool EngineWebView::eventFilter(QObject *watched, QEvent *event)
{
    // The engine makes the widget that takes the view's focus once a page
    // is under way (and again after a crash), and only then hands the focus
    // on to it: report it once that is done.
    if (watched == m_view && event->type() == QEvent::ChildAdded)
        QTimer::singleShot(0, this, &WebView::focusChainChanged);
    return WebView::eventFilter(watched, event);
}

void EngineWebView::byUser(std::function<void(QWebEngineView *)> action, bool newPage)
{
    // The view may be gone by the time a page's dialog has ended.
    m_page->userNavigates([view = QPointer<QWebEngineView>(m_view), action = std::move(action)] {
        if (view)
            action(view);
    }, newPage);
}

void EngineWebView::Navigate(const QString &address)
{
    const QUrl url = urlFromAddress(address);
    if (m_view)
        byUser([url](QWebEngineView *view) { view->load(url); });
    else
        m_pending = url;
}

void EngineWebView::GoBack()
{
    if (m_view)
        byUser([](QWebEngineView *view) { view->back(); });
}

void EngineWebView::GoForward()
{
    if (m_view)
        byUser([](QWebEngineView *view) { view->forward(); });
}

void EngineWebView::Refresh()
{
    if (m_view)
        byUser([](QWebEngineView *view) { view->reload(); });
}

void EngineWebView::Stop()
{
    if (m_view)
        byUser([](QWebEngineView *view) { view->stop(); }, false);
    else
        m_pending.reset();
}

QUrl EngineWebView::urlFromAddress(const QString &address)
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
