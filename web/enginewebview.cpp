#include "web/enginewebview.h"

#include <QEvent>
#include <QPointer>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWheelEvent>

#include "web/blocker.h"
#include "web/downloads.h"
#include "web/findbar.h"
#include "web/fullscreenwindow.h"
#include "web/hangwatch.h"
#include "web/harmfulpage.h"
#include "web/noticebar.h"
#include "web/stoppedpage.h"
#include "web/pageview.h"
#include "web/webpage.h"
#include "web/webprofile.h"
#include "web/webspelling.h"

#include "controls/dialogs.h"
#include "spelling/personalwords.h"

namespace {
// One notch of a mouse wheel.
constexpr int WheelNotch = 120;

// The zoom is kept per host; pages without one (files, shipped pages)
// share one per scheme.
QString siteOf(const QUrl &url)
{
    return url.host().isEmpty() ? url.scheme() : url.host();
}
}

EngineWebView::EngineWebView(const QString &dataFolder, QWidget *parent) : WebView(parent), m_dataFolder(dataFolder)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    addKeys();
}

EngineWebView::~EngineWebView()
{
    // Nothing of the view is there for a download the engine still hands
    // over while it shuts the profile.
    delete m_downloads;
    // The page goes back to its view, then goes before its profile.
    delete m_fullScreen;
    delete m_view;
}

void EngineWebView::addKeys()
{
    // Keys of the view: they act while the focus is in the page or the find
    // bar, so they never reach into the rest of the window.
    const auto onKeys = [this](const QList<QKeySequence> &keys, auto action) {
        for (const QKeySequence &key : keys) {
            auto *shortcut = new QShortcut(key, this);
            shortcut->setContext(Qt::WidgetWithChildrenShortcut);
            connect(shortcut, &QShortcut::activated, this, action);
        }
    };
    onKeys({QKeySequence(Qt::Key_F3)}, [this] {
        if (m_findBar)
            m_findBar->findNext();
    });
    onKeys({QKeySequence(Qt::SHIFT | Qt::Key_F3)}, [this] {
        if (m_findBar)
            m_findBar->findPrevious();
    });
    // Ctrl+= is Ctrl+plus without Shift on most keyboards.
    onKeys({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)}, [this] { zoomBy(1); });
    onKeys({QKeySequence(Qt::CTRL | Qt::Key_Minus)}, [this] { zoomBy(-1); });
    onKeys({QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] { resetZoom(); });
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
    m_profile = WebProfile::open(m_dataFolder, this);
    const QString personalWords = m_dataFolder.isEmpty() ? QString() : PersonalWords::path(m_dataFolder);
    WebSpelling::enable(m_profile, personalWords);
    // A video's full-screen button and a page's requestFullscreen() work.
    m_profile->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
    m_blocker = new Blocker(Blocker::listsFolder(), m_dataFolder, m_profile);
    m_blocker->start(m_profile);
    m_view = new PageView(this);
    m_view->setObjectName(QStringLiteral("engine"));
    m_view->setBlocker(m_blocker);
    if (!personalWords.isEmpty())
        m_view->addToDictionary = [this, personalWords](const QString &word) {
            QString why;
            if (!WebSpelling::addWord(m_profile, personalWords, word, &why))
                Dialogs::message(window(),
                                 QStringLiteral("\"%1\" could not be added to the dictionary: %2.").arg(word, why),
                                 QMessageBox::Warning);
        };
    m_page = new WebPage(m_profile, m_view);
    m_page->setBlocker(m_blocker);
    m_view->setPage(m_page);
    // Only the copy that owns the profile's folder keeps its list of partial
    // downloads there: another copy's start would remove the first's.
    const QString ledger = m_profile->isOffTheRecord()
        ? QString()
        : WebProfile::folder(m_dataFolder) + QStringLiteral("/downloads-under-way.txt");
    m_downloads = new Downloads(m_profile, m_page, window(), ledger, [this](const QString &text) {
        if (m_notice)
            m_notice->say(text);
    });
    layout()->addWidget(m_view);
    setFocusProxy(m_view);
    m_view->installEventFilter(this);
    // After the view, so that the view's own widgets come first in the
    // window's focus chain.
    m_findBar = new FindBar(this);
    m_findBar->setPage(m_page);
    m_findBar->placeAlongBottom(rect());
    m_notice = new NoticeBar(this);
    connect(m_page, &QWebEnginePage::loadStarted, m_notice, &QWidget::hide);
    m_hangWatch = new HangWatch(m_page, window());
    m_stopped = new StoppedPage(this);
    connect(m_page, &WebPage::stopped, m_stopped, &StoppedPage::showFor);
    connect(m_page, &QWebEnginePage::loadStarted, m_stopped, &QWidget::hide);
    connect(m_stopped, &StoppedPage::reloadRequested, this, &EngineWebView::Refresh);
    m_harmful = new HarmfulPage(this);
    connect(m_page, &QWebEnginePage::loadStarted, m_harmful, &QWidget::hide);
    // Shown once the engine has put its error page in the history, so that
    // Back leads to the page before.
    connect(m_blocker, &Blocker::harmfulPageBlocked, this, [this](const QUrl &url) { m_harmfulUrl = url; });
    connect(m_page, &QWebEnginePage::loadFinished, this, [this] {
        if (m_harmfulUrl.isEmpty())
            return;
        m_harmful->showFor(std::exchange(m_harmfulUrl, QUrl()), m_page->history()->canGoBack());
    });
    connect(m_harmful, &HarmfulPage::backRequested, this, &EngineWebView::GoBack);

    connect(m_page, &QWebEnginePage::loadStarted, this, [this] { setLoading(true); });
    connect(m_page, &QWebEnginePage::loadFinished, this, [this] { setLoading(m_page->isLoading()); });
    // The site's zoom as soon as a load to it starts, and again where the
    // address changes without one (a redirect, a history step).
    connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
            applySiteZoom(info.url());
    });
    connect(m_page, &QWebEnginePage::urlChanged, this, &EngineWebView::applySiteZoom);
    connect(m_page, &QWebEnginePage::fullScreenRequested, this, &EngineWebView::onFullScreenRequested);

    // A page asked for before the lists are read waits for them.
    const auto loadPending = [this] {
        if (!m_pending)
            return;
        const QUrl url = *std::exchange(m_pending, std::nullopt);
        // Asked for while the page was there: the user's, as any other.
        if (std::exchange(m_pendingFromUser, false))
            byUser([url](QWebEnginePage *page) { page->load(url); });
        else
            m_page->load(url);
    };
    if (m_blocker->isReady())
        loadPending();
    else
        connect(m_blocker, &Blocker::ready, this, loadPending);
}

bool EngineWebView::canLoad() const
{
    return m_page && m_blocker->isReady();
}

QWebEngineView *EngineWebView::engineView() const
{
    return m_view;
}

FullScreenWindow *EngineWebView::fullScreenWindow() const
{
    return m_fullScreen;
}

bool EngineWebView::eventFilter(QObject *watched, QEvent *event)
{
    // The engine makes the widget that takes the view's focus once a page
    // is under way (and again after a crash, or when the page comes back
    // from full screen), and only then hands the focus on to it: report it
    // once that is done. Its wheel turns are watched for Ctrl+wheel.
    if (watched == m_view && event->type() == QEvent::ChildAdded) {
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            child->installEventFilter(this);
        QTimer::singleShot(0, this, &WebView::focusChainChanged);
    }
    // A click or a key in the page lets it ask for one download.
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress) && m_view
        && watched->parent() == m_view && m_downloads)
        m_downloads->userActs();
    if (event->type() == QEvent::Wheel && m_view && watched->parent() == m_view) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            // Zoomed in the browser's own steps and kept for the site,
            // never by the engine, which would keep it for the page only.
            m_wheelDelta += wheel->angleDelta().y();
            for (; m_wheelDelta >= WheelNotch; m_wheelDelta -= WheelNotch)
                zoomBy(1);
            for (; m_wheelDelta <= -WheelNotch; m_wheelDelta += WheelNotch)
                zoomBy(-1);
            wheel->accept();
            return true;
        }
        m_wheelDelta = 0;
    }
    return WebView::eventFilter(watched, event);
}

void EngineWebView::byUser(std::function<void(QWebEnginePage *)> action, bool newPage)
{
    if (newPage && m_downloads)
        m_downloads->userLeaves();
    // The page may be gone by the time a page's dialog has ended.
    const std::function<void()> act = [page = QPointer<QWebEnginePage>(m_page), action = std::move(action)] {
        if (page)
            action(page);
    };
    // Once it is carried out, the page is watched for an answer (never
    // while its dialog is up: the page waits on the user then); a page
    // stopped for not responding gets what the user asked for, again.
    m_page->userNavigates([this, act, newPage, watch = QPointer<HangWatch>(m_hangWatch)] {
        act();
        if (watch)
            watch->watch(newPage ? act : std::function<void()>());
    }, newPage);
}

void EngineWebView::resizeEvent(QResizeEvent *event)
{
    WebView::resizeEvent(event);
    if (m_findBar)
        m_findBar->placeAlongBottom(rect());
    if (m_notice)
        m_notice->placeAlongTop(rect());
    if (m_stopped)
        m_stopped->setGeometry(rect());
    if (m_harmful)
        m_harmful->setGeometry(rect());
}

void EngineWebView::Navigate(const QString &address)
{
    const QUrl url = urlFromAddress(address);
    if (canLoad())
        byUser([url](QWebEnginePage *page) { page->load(url); });
    else {
        m_pending = url;
        m_pendingFromUser = m_page != nullptr;
    }
}

void EngineWebView::GoBack()
{
    if (m_page)
        byUser([](QWebEnginePage *page) { page->triggerAction(QWebEnginePage::Back); });
}

void EngineWebView::GoForward()
{
    if (m_page)
        byUser([](QWebEnginePage *page) { page->triggerAction(QWebEnginePage::Forward); });
}

void EngineWebView::Refresh()
{
    // Also the page that stopped working: in a new render process.
    if (m_page)
        byUser([](QWebEnginePage *page) { page->triggerAction(QWebEnginePage::Reload); });
}

void EngineWebView::Stop()
{
    if (canLoad())
        byUser([](QWebEnginePage *page) { page->triggerAction(QWebEnginePage::Stop); }, false);
    else
        m_pending.reset();
}

void EngineWebView::findInPage()
{
    if (m_findBar)
        m_findBar->open();
}

void EngineWebView::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    emit loadingChanged(loading);
}

const QList<qreal> &EngineWebView::zoomSteps()
{
    static const QList<qreal> steps = {0.25, 0.33, 0.5, 0.67, 0.75, 0.8, 0.9, 1.0, 1.1,
                                       1.25, 1.5,  1.75, 2.0, 2.5,  3.0, 4.0, 5.0};
    return steps;
}

qreal EngineWebView::nextZoom(qreal current, int steps)
{
    // A factor between two steps (set by a page or another program) moves
    // to the nearest step in the direction asked for.
    constexpr qreal near = 0.001;
    const QList<qreal> &all = zoomSteps();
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

void EngineWebView::zoomBy(int steps)
{
    if (!m_page)
        return;
    const qreal factor = nextZoom(m_page->zoomFactor(), steps);
    m_page->setZoomFactor(factor);
    m_siteZoom.insert(siteOf(m_page->url()), factor);
}

void EngineWebView::resetZoom()
{
    if (!m_page)
        return;
    m_page->setZoomFactor(1.0);
    m_siteZoom.remove(siteOf(m_page->url()));
}

void EngineWebView::applySiteZoom(const QUrl &url)
{
    // The engine keeps the page's last zoom across sites: each site gets
    // its own back.
    m_page->setZoomFactor(m_siteZoom.value(siteOf(url), 1.0));
}

void EngineWebView::onFullScreenRequested(QWebEngineFullScreenRequest request)
{
    if (request.toggleOn()) {
        if (m_fullScreen)
            return;
        request.accept();
        m_fullScreen = new FullScreenWindow(m_page, m_view);
        connect(m_fullScreen, &FullScreenWindow::leaveRequested, this,
                [this] { m_page->triggerAction(QWebEnginePage::ExitFullScreen); });
    } else {
        if (!m_fullScreen)
            return;
        request.accept();
        leaveFullScreen();
    }
}

void EngineWebView::leaveFullScreen()
{
    FullScreenWindow *window = m_fullScreen;
    m_fullScreen = nullptr;
    window->giveBack();
    window->hide();
    // Asked for from inside the window's own key handling, perhaps.
    window->deleteLater();
    if (isVisible())
        m_view->setFocus();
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
