#include "web/enginewebview.h"

#include <QApplication>
#include <QDataStream>
#include <QEvent>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTabBar>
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
#include "web/pageprinting.h"
#include "web/pagetab.h"
#include "web/stoppedpage.h"
#include "web/pageview.h"
#include "web/sessionkeeper.h"
#include "web/tabfreezer.h"
#include "web/webpage.h"
#include "web/webprofile.h"
#include "web/webspelling.h"

#include "controls/addresses.h"
#include "controls/dialogs.h"
#include "spelling/personalwords.h"

namespace {
// One notch of a mouse wheel.
constexpr int WheelNotch = 120;

// A tab's history as the engine streams it, to be read back into a page.
QByteArray streamed(const QWebEngineHistory &history)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << history;
    return bytes;
}

// The zoom is kept per host; pages without one (files, shipped pages)
// share one per scheme.
QString siteOf(const QUrl &url)
{
    return url.host().isEmpty() ? url.scheme() : url.host();
}

// Closed tabs kept for reopening.
constexpr int MaxClosed = 20;
// A tab's title is cut to this width; the whole is its tooltip.
constexpr int TabTitleWidth = 200;

bool isBlank(const QUrl &url)
{
    return url.isEmpty() || url == QUrl(QStringLiteral("about:blank"));
}
}

EngineWebView::EngineWebView(const QString &dataFolder, QWidget *parent) : WebView(parent), m_dataFolder(dataFolder)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_tabBar = new QTabBar(this);
    m_tabBar->setObjectName(QStringLiteral("tabs"));
    m_tabBar->setDocumentMode(true);
    m_tabBar->setTabsClosable(true);
    m_tabBar->setMovable(true);
    m_tabBar->setExpanding(false);
    m_tabBar->setUsesScrollButtons(true);
    m_tabBar->setElideMode(Qt::ElideRight);
    // The keys go from tab to tab; the window's Tab order stays as designed.
    m_tabBar->setFocusPolicy(Qt::NoFocus);
    m_tabBar->hide();
    m_tabBar->installEventFilter(this);
    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0 && index < m_tabs.size())
            showPage(m_tabs[index]);
    });
    connect(m_tabBar, &QTabBar::tabMoved, this, [this](int from, int to) {
        m_tabs.move(from, to);
        sessionChanged();
    });
    connect(m_tabBar, &QTabBar::tabCloseRequested, this, [this](int index) {
        if (index >= 0 && index < m_tabs.size())
            removeTab(m_tabs[index]);
    });
    m_stack = new QStackedWidget(this);
    m_freezer = new TabFreezer(this);
    layout->addWidget(m_tabBar);
    layout->addWidget(m_stack);
    addKeys();
    m_printing = new PagePrinting(this, [this](const QString &text) {
        if (m_tab)
            m_tab->notice->say(text);
    }, this);
}

EngineWebView::~EngineWebView()
{
    // Nothing of the view is there for a download the engine still hands
    // over while it shuts the profile.
    delete m_downloads;
    // The page goes back to its view, then goes before its profile.
    delete m_fullScreen;
    qDeleteAll(std::exchange(m_tabs, {}));
    delete m_stack;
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
        if (m_tab)
            m_tab->findBar->findNext();
    });
    onKeys({QKeySequence(Qt::SHIFT | Qt::Key_F3)}, [this] {
        if (m_tab)
            m_tab->findBar->findPrevious();
    });
    // Ctrl+= is Ctrl+plus without Shift on most keyboards.
    onKeys({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)}, [this] { zoomBy(1); });
    onKeys({QKeySequence(Qt::CTRL | Qt::Key_Minus)}, [this] { zoomBy(-1); });
    onKeys({QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] { resetZoom(); });
}

void EngineWebView::startEngine()
{
    if (m_tab)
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
    if (!personalWords.isEmpty())
        m_addToDictionary = [this, personalWords](const QString &word) {
            QString why;
            if (!WebSpelling::addWord(m_profile, personalWords, word, &why))
                Dialogs::message(window(),
                                 QStringLiteral("\"%1\" could not be added to the dictionary: %2.").arg(word, why),
                                 QMessageBox::Warning);
        };
    PageTab *first = addTab(0);
    // Only the copy that owns the profile's folder keeps its list of partial
    // downloads there: another copy's start would remove the first's.
    const QString ledger = m_profile->isOffTheRecord()
        ? QString()
        : WebProfile::folder(m_dataFolder) + QStringLiteral("/downloads-under-way.txt");
    m_downloads = new Downloads(m_profile, first->page, window(), ledger, [this](const QString &text) {
        if (m_tab)
            m_tab->notice->say(text);
    });
    showPage(first);
    // Shown once the engine has put its error page in the history, so that
    // Back leads to the page before.
    connect(m_blocker, &Blocker::harmfulPageBlocked, this, [this](const QUrl &url) {
        PageTab *blocked = m_tab;
        for (PageTab *tab : std::as_const(m_tabs))
            if (tab->loading == url || tab->page->requestedUrl() == url)
                blocked = tab;
        if (blocked)
            blocked->harmfulUrl = url;
    });

    // A page asked for before the lists are read waits for them.
    const auto loadPending = [this] {
        if (m_toRestore && m_tab) {
            auto [session, replace] = *std::exchange(m_toRestore, std::nullopt);
            openSession(std::move(session), replace);
        }
        if (!m_pending || !m_tab)
            return;
        const QUrl url = *std::exchange(m_pending, std::nullopt);
        // Asked for while the page was there: the user's, as any other.
        if (std::exchange(m_pendingFromUser, false))
            byUser([url](QWebEnginePage *page) { page->load(url); });
        else
            m_tab->page->load(url);
    };
    if (m_blocker->isReady())
        loadPending();
    else
        connect(m_blocker, &Blocker::ready, this, loadPending);
}

PageTab *EngineWebView::addTab(int index)
{
    auto *view = new PageView;
    view->setObjectName(QStringLiteral("engine"));
    view->setBlocker(m_blocker);
    view->addToDictionary = m_addToDictionary;
    auto *page = new WebPage(m_profile, view);
    page->setBlocker(m_blocker);
    page->openInNewTab = [this](const QUrl &url, bool background) { openFromPage(url, background); };
    view->setPage(page);
    auto *tab = new PageTab(page, view, window());
    view->installEventFilter(this);

    connect(tab->stopped, &StoppedPage::reloadRequested, this, &EngineWebView::Refresh);
    connect(tab->harmful, &HarmfulPage::backRequested, this, &EngineWebView::GoBack);
    connect(page, &QWebEnginePage::loadFinished, this, [tab] {
        if (!tab->harmfulUrl.isEmpty())
            tab->harmful->showFor(std::exchange(tab->harmfulUrl, QUrl()), tab->page->history()->canGoBack());
    });
    connect(page, &QWebEnginePage::loadStarted, this, [this, tab] {
        if (tab == m_tab)
            setLoading(true);
    });
    connect(page, &QWebEnginePage::loadFinished, this, [this, tab] {
        if (tab == m_tab)
            setLoading(tab->page->isLoading());
    });
    // The site's zoom as soon as a load to it starts, and again where the
    // address changes without one (a redirect, a history step).
    connect(page, &QWebEnginePage::loadingChanged, this, [this, tab](const QWebEngineLoadingInfo &info) {
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
            tab->loading = info.url();
            applySiteZoom(tab->page, info.url());
        }
    });
    connect(page, &QWebEnginePage::urlChanged, this, [this, tab](const QUrl &url) { applySiteZoom(tab->page, url); });
    // The sign changes once a load has ended, and where the address changes
    // without one (a step inside the page).
    connect(page, &QWebEnginePage::loadFinished, this,
            [this, tab](bool ok) { setSecurity(tab, securityOf(tab->page->url(), ok)); });
    connect(page, &QWebEnginePage::urlChanged, this, [this, tab](const QUrl &url) {
        if (!tab->page->isLoading())
            setSecurity(tab, securityOf(url, true));
    });
    connect(view, &PageView::printAsked, this, [this, view] { m_printing->print(view); });
    connect(view, &PageView::savePdfAsked, this, [this, view] { m_printing->saveAsPdf(view); });
    connect(page, &QWebEnginePage::fullScreenRequested, this,
            [this, tab](QWebEngineFullScreenRequest request) { onFullScreenRequested(tab, std::move(request)); });
    const auto title = [this, tab] {
        const qsizetype at = m_tabs.indexOf(tab);
        if (at < 0)
            return;
        QString text = tab->page->title();
        if (text.isEmpty())
            text = isBlank(tab->page->url()) ? QStringLiteral("New tab") : tab->page->url().toString();
        m_tabBar->setTabText(int(at), m_tabBar->fontMetrics().elidedText(text, Qt::ElideRight, TabTitleWidth));
        m_tabBar->setTabToolTip(int(at), text);
    };
    connect(page, &QWebEnginePage::titleChanged, this, title);
    connect(page, &QWebEnginePage::urlChanged, this, title);
    connect(page, &QWebEnginePage::titleChanged, this, &EngineWebView::sessionChanged);
    connect(page, &QWebEnginePage::urlChanged, this, &EngineWebView::sessionChanged);
    connect(page, &QWebEnginePage::loadFinished, this, &EngineWebView::sessionChanged);
    connect(page, &QWebEnginePage::iconChanged, this, [this, tab](const QIcon &icon) {
        const qsizetype at = m_tabs.indexOf(tab);
        if (at >= 0)
            m_tabBar->setTabIcon(int(at), icon);
    });

    index = qBound(0, index, int(m_tabs.size()));
    m_tabs.insert(index, tab);
    m_stack->addWidget(tab);
    m_tabBar->insertTab(index, QStringLiteral("New tab"));
    m_freezer->behind(page);
    // The new view is last in the window's focus chain.
    QTimer::singleShot(0, this, &WebView::focusChainChanged);
    return tab;
}

void EngineWebView::showPage(PageTab *tab)
{
    if (tab == m_tab)
        return;
    const bool another = m_tab != nullptr;
    const bool focused = another && isAncestorOf(QApplication::focusWidget());
    if (another)
        m_freezer->behind(m_tab->page);
    m_freezer->inFront(tab->page);
    openSaved(tab);
    m_tab = tab;
    m_opened = 0;
    m_stack->setCurrentWidget(tab);
    m_tabBar->setCurrentIndex(int(m_tabs.indexOf(tab)));
    // Only now that the page before is behind: a view resized just before
    // it is hidden never draws at its new size, and once the engine drops
    // the last picture it kept of it, it goes on asking for frames sixty
    // times a second. Behind, it keeps its size until it comes in front.
    updateStrip();
    setFocusProxy(tab);
    if (m_downloads)
        m_downloads->setPage(tab->page);
    if (focused)
        tab->view->setFocus(Qt::TabFocusReason);
    setLoading(tab->page->isLoading());
    emit securityShown(tab->security);
    sessionChanged();
    if (!another)
        return;
    const QUrl url = isBlank(tab->page->url()) ? tab->asked : tab->page->url();
    emit addressShown(isBlank(url) ? QString() : url.toString());
}

void EngineWebView::removeTab(PageTab *tab, bool reopenable)
{
    if (tab == m_fullScreenTab)
        leaveFullScreen();
    QWebEngineHistory *history = tab->page->history();
    // A restored tab never shown has its history still to come.
    const QByteArray unopened = m_unopened.take(tab).history;
    if (reopenable && !unopened.isEmpty()) {
        m_closed.append(unopened);
    } else if (reopenable && history->count() > 0 && !isBlank(history->currentItem().url())) {
        m_closed.append(streamed(*history));
    }
    while (m_closed.size() > MaxClosed)
        m_closed.removeFirst();
    // Never an empty view: the last tab gives way to one on the home page.
    if (m_tabs.size() == 1)
        load(addTab(1), urlFromAddress(Addresses::Home));
    const int at = int(m_tabs.indexOf(tab));
    if (tab == m_tab)
        showPage(m_tabs.value(at + 1, m_tabs.value(at - 1)));
    m_tabs.removeAt(at);
    m_tabBar->removeTab(at);
    updateStrip();
    m_stack->removeWidget(tab);
    tab->hide();
    sessionChanged();
    // A dialog the page has up ends first: the page waits inside it. Later,
    // as this may come from inside the tab's own signal.
    tab->page->userNavigates([gone = QPointer<PageTab>(tab)] {
        if (gone)
            gone->deleteLater();
    }, false);
}

WebView::Security EngineWebView::securityOf(const QUrl &url, bool loaded)
{
    if (!loaded)
        return Security::None;
    if (url.scheme() == QLatin1String("https"))
        return Security::Secure;
    if (url.scheme() == QLatin1String("http"))
        return Security::NotSecure;
    return Security::None;
}

void EngineWebView::setSecurity(PageTab *tab, Security security)
{
    if (tab->security == security)
        return;
    tab->security = security;
    if (tab == m_tab)
        emit securityShown(security);
}

void EngineWebView::printPage()
{
    if (m_tab)
        m_printing->print(m_tab->view);
}

void EngineWebView::savePageAsPdf()
{
    if (m_tab)
        m_printing->saveAsPdf(m_tab->view);
}

void EngineWebView::load(PageTab *tab, const QUrl &url)
{
    tab->asked = url;
    tab->page->load(url);
}

int EngineWebView::besideIndex()
{
    return int(m_tabs.indexOf(m_tab)) + 1 + m_opened++;
}

void EngineWebView::openFromPage(const QUrl &url, bool background)
{
    if (!m_tab)
        return;
    PageTab *tab = addTab(besideIndex());
    load(tab, url);
    if (background)
        updateStrip();
    else
        showPage(tab);
}

void EngineWebView::updateStrip()
{
    m_tabBar->setVisible(m_tabs.size() >= 2);
}

void EngineWebView::openTab(const QString &address)
{
    // Until the lists are read there is only the page to come.
    if (!canLoad()) {
        Navigate(address);
        return;
    }
    PageTab *tab = addTab(int(m_tabs.size()));
    tab->asked = urlFromAddress(address);
    showPage(tab);
    Navigate(address);
}

void EngineWebView::newTab()
{
    if (!m_tab)
        return;
    showPage(addTab(int(m_tabs.size())));
}

void EngineWebView::closeTab()
{
    if (m_tab)
        removeTab(m_tab);
}

void EngineWebView::reopenClosedTab()
{
    if (!m_tab || m_closed.isEmpty())
        return;
    PageTab *tab = addTab(besideIndex());
    QDataStream in(m_closed.takeLast());
    in >> *tab->page->history();
    showPage(tab);
}

void EngineWebView::nextTab(int steps)
{
    const int count = int(m_tabs.size());
    if (count < 2 || !m_tab)
        return;
    const int at = int(m_tabs.indexOf(m_tab));
    showPage(m_tabs[((at + steps) % count + count) % count]);
}

void EngineWebView::showTab(int index)
{
    if (m_tabs.isEmpty())
        return;
    if (index < 0)
        index = int(m_tabs.size()) - 1;
    if (index < m_tabs.size())
        showPage(m_tabs[index]);
}

void EngineWebView::setFreezeDelay(std::chrono::milliseconds delay)
{
    m_freezer->setDelay(delay);
}

void EngineWebView::keepSession(const QString &path)
{
    if (m_keeper)
        return;
    m_keeper = new SessionKeeper(path, [this] { return session(); }, this);
    m_keeper->changed();
}

void EngineWebView::endSession()
{
    if (m_keeper)
        m_keeper->end();
}

void EngineWebView::restoreSession(const QByteArray &bytes, bool replace)
{
    QString why;
    std::optional<SavedSession> session = SessionFile::decode(bytes, &why);
    if (!session || session->tabs.isEmpty())
        return;
    // Its pages load only once the blocker's lists are read.
    if (canLoad())
        openSession(std::move(*session), replace);
    else
        m_toRestore = std::make_pair(std::move(*session), replace);
}

void EngineWebView::openSession(SavedSession session, bool replace)
{
    const QList<PageTab *> before = replace ? m_tabs : QList<PageTab *>();
    if (replace)
        m_pending.reset();
    PageTab *front = nullptr;
    for (qsizetype i = 0; i < session.tabs.size(); ++i) {
        const SavedTab &saved = session.tabs[i];
        PageTab *tab = addTab(int(m_tabs.size()));
        tab->asked = saved.url;
        m_unopened.insert(tab, saved);
        const int at = int(m_tabs.indexOf(tab));
        const QString text = saved.title.isEmpty() ? saved.url.toString() : saved.title;
        m_tabBar->setTabText(at, m_tabBar->fontMetrics().elidedText(text, Qt::ElideRight, TabTitleWidth));
        m_tabBar->setTabToolTip(at, text);
        if (i == session.current || !front)
            front = tab;
    }
    showPage(front);
    for (PageTab *tab : before)
        removeTab(tab, false);
}

void EngineWebView::openSaved(PageTab *tab)
{
    const auto found = m_unopened.constFind(tab);
    if (found == m_unopened.cend())
        return;
    const SavedTab saved = *found;
    m_unopened.erase(found);
    if (!saved.history.isEmpty()) {
        QDataStream in(saved.history);
        in >> *tab->page->history();
        if (tab->page->history()->count() > 0)
            return;
    }
    // No history it could take: its address, as any other.
    load(tab, saved.url);
}

std::optional<SavedTab> EngineWebView::savedTab(PageTab *tab) const
{
    if (const auto found = m_unopened.constFind(tab); found != m_unopened.cend())
        return *found;
    const QUrl url = isBlank(tab->page->url()) ? tab->asked : tab->page->url();
    if (isBlank(url))
        return std::nullopt;
    SavedTab saved{url, tab->page->title(), {}};
    QWebEngineHistory *history = tab->page->history();
    // What was typed into the pages' forms stays out; a stream of an
    // unknown form is not kept at all, and the tab opens its address.
    if (history->count() > 0)
        saved.history = SessionFile::withoutFormText(streamed(*history)).value_or(QByteArray());
    return saved;
}

SavedSession EngineWebView::session() const
{
    SavedSession session;
    if (m_toRestore && m_toRestore->second)
        return m_toRestore->first;
    for (PageTab *tab : m_tabs) {
        const std::optional<SavedTab> saved = savedTab(tab);
        if (!saved)
            continue;
        if (tab == m_tab)
            session.current = int(session.tabs.size());
        session.tabs.append(*saved);
    }
    if (m_toRestore)
        session.tabs.append(m_toRestore->first.tabs);
    return session;
}

void EngineWebView::sessionChanged()
{
    if (m_keeper)
        m_keeper->changed();
}

int EngineWebView::currentTab() const
{
    return int(m_tabs.indexOf(m_tab));
}

QWebEngineView *EngineWebView::engineView(int index) const
{
    return index >= 0 && index < m_tabs.size() ? m_tabs[index]->view : nullptr;
}

FindBar *EngineWebView::findBar() const
{
    return m_tab ? m_tab->findBar : nullptr;
}

NoticeBar *EngineWebView::noticeBar() const
{
    return m_tab ? m_tab->notice : nullptr;
}

StoppedPage *EngineWebView::stoppedPage() const
{
    return m_tab ? m_tab->stopped : nullptr;
}

HarmfulPage *EngineWebView::harmfulPage() const
{
    return m_tab ? m_tab->harmful : nullptr;
}

bool EngineWebView::canLoad() const
{
    return m_tab && m_blocker->isReady();
}

QWebEngineView *EngineWebView::engineView() const
{
    return m_tab ? m_tab->view : nullptr;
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
    if (watched == m_tabBar) {
        // A middle click closes the tab under it.
        if (event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            const int at = m_tabBar->tabAt(mouse->position().toPoint());
            if (mouse->button() == Qt::MiddleButton && at >= 0 && at < m_tabs.size()) {
                removeTab(m_tabs[at]);
                return true;
            }
        }
        return WebView::eventFilter(watched, event);
    }
    const bool inPage = qobject_cast<PageView *>(watched->parent()) != nullptr;
    if (qobject_cast<PageView *>(watched) && event->type() == QEvent::ChildAdded) {
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            child->installEventFilter(this);
        QTimer::singleShot(0, this, &WebView::focusChainChanged);
    }
    // A click or a key in the page lets it ask for one download.
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress) && inPage && m_downloads)
        m_downloads->userActs();
    if (event->type() == QEvent::Wheel && inPage) {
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
    const std::function<void()> act = [page = QPointer<QWebEnginePage>(m_tab->page), action = std::move(action)] {
        if (page)
            action(page);
    };
    // Once it is carried out, the page is watched for an answer (never
    // while its dialog is up: the page waits on the user then); a page
    // stopped for not responding gets what the user asked for, again.
    m_tab->page->userNavigates([act, newPage, watch = QPointer<HangWatch>(m_tab->hangWatch)] {
        act();
        if (watch)
            watch->watch(newPage ? act : std::function<void()>());
    }, newPage);
}

void EngineWebView::Navigate(const QString &address)
{
    const QUrl url = urlFromAddress(address);
    if (m_tab)
        m_tab->asked = url;
    if (canLoad())
        byUser([url](QWebEnginePage *page) { page->load(url); });
    else {
        m_pending = url;
        m_pendingFromUser = m_tab != nullptr;
    }
}

void EngineWebView::GoBack()
{
    if (m_tab)
        byUser([](QWebEnginePage *page) { page->triggerAction(QWebEnginePage::Back); });
}

void EngineWebView::GoForward()
{
    if (m_tab)
        byUser([](QWebEnginePage *page) { page->triggerAction(QWebEnginePage::Forward); });
}

void EngineWebView::Refresh()
{
    // Also the page that stopped working: in a new render process.
    if (m_tab)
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
    if (m_tab)
        m_tab->findBar->open();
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
    if (!m_tab)
        return;
    const qreal factor = nextZoom(m_tab->page->zoomFactor(), steps);
    m_tab->page->setZoomFactor(factor);
    m_siteZoom.insert(siteOf(m_tab->page->url()), factor);
}

void EngineWebView::resetZoom()
{
    if (!m_tab)
        return;
    m_tab->page->setZoomFactor(1.0);
    m_siteZoom.remove(siteOf(m_tab->page->url()));
}

void EngineWebView::applySiteZoom(QWebEnginePage *page, const QUrl &url)
{
    // The engine keeps the page's last zoom across sites: each site gets
    // its own back.
    page->setZoomFactor(m_siteZoom.value(siteOf(url), 1.0));
}

void EngineWebView::onFullScreenRequested(PageTab *tab, QWebEngineFullScreenRequest request)
{
    if (request.toggleOn()) {
        if (m_fullScreen)
            return;
        request.accept();
        m_fullScreen = new FullScreenWindow(tab->page, tab->view);
        m_fullScreenTab = tab;
        connect(m_fullScreen, &FullScreenWindow::leaveRequested, this,
                [page = tab->page] { page->triggerAction(QWebEnginePage::ExitFullScreen); });
    } else {
        if (!m_fullScreen || tab != m_fullScreenTab)
            return;
        request.accept();
        leaveFullScreen();
    }
}

void EngineWebView::leaveFullScreen()
{
    FullScreenWindow *window = m_fullScreen;
    PageTab *tab = std::exchange(m_fullScreenTab, nullptr);
    m_fullScreen = nullptr;
    if (!window)
        return;
    window->giveBack();
    window->hide();
    // Asked for from inside the window's own key handling, perhaps.
    window->deleteLater();
    if (isVisible() && tab == m_tab)
        tab->view->setFocus();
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
