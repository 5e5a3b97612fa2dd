#include "web/enginewebview.h"

#include "web/blocker.h"
#include "web/downloads.h"
#include "web/findbar.h"
#include "web/familygate.h"
#include "web/fullscreen.h"
#include "web/fullscreenwindow.h"
#include "web/noticebar.h"
#include "web/pageprinting.h"
#include "web/pagetab.h"
#include "web/pageview.h"
#include "web/placescommands.h"
#include "web/refusedpage.h"
#include "web/sessionkeeper.h"
#include "web/tabset.h"
#include "web/viewkeys.h"
#include "web/webpage.h"
#include "web/webprofile.h"
#include "web/webspelling.h"
#include "web/wordjudge.h"

#include "base/datafolder.h"
#include "controls/dialogs.h"

#include <QQuickWindow>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

EngineWebView::EngineWebView(const QString &dataFolder, QWidget *parent, PendingRequests waiting)
    : WebView(parent), m_dataFolder(dataFolder), m_waiting(std::move(waiting))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tabs = new TabSet([this] { return makeTab(); }, this);
    layout->addWidget(m_tabs);
    connect(m_tabs, &TabSet::shown, this, &EngineWebView::onShown);
    connect(m_tabs, &TabSet::changed, this, &EngineWebView::sessionChanged);
    m_fullScreen = new FullScreen(this);
    connect(m_tabs, &TabSet::closing, m_fullScreen, &FullScreen::tabCloses);
    m_keys = new ViewKeys(this);
    connect(m_keys, &ViewKeys::findAgain, this, [this](bool backwards) {
        if (PageTab *tab = m_tabs->current())
            backwards ? tab->findBar()->findPrevious() : tab->findBar()->findNext();
    });
    connect(m_keys, &ViewKeys::zoom, this, [this](int steps) {
        if (PageTab *tab = m_tabs->current())
            tab->zoomBy(steps);
    });
    connect(m_keys, &ViewKeys::userActed, this, [this] {
        if (m_downloads)
            m_downloads->userActs();
    });
    connect(m_keys, &ViewKeys::focusChainChanged, this, &WebView::focusChainChanged);
    connect(m_keys, &ViewKeys::familySettingsAsked, this, &EngineWebView::openFamilySettings);
    m_printing = new PagePrinting(this, [this](const QString &text) { say(text); }, this);
}

EngineWebView::~EngineWebView()
{
    // Nothing of the view is there for a download the engine still hands
    // over while it shuts the profile.
    delete m_downloads;
    // The page goes back to its view, then the pages go before their
    // profile.
    delete m_fullScreen;
    delete m_tabs;
}

void EngineWebView::startEngine()
{
    if (m_tabs->current())
        return;
    // The view draws through Qt Quick. With its software renderer the view
    // is an ordinary widget, so a repaint elsewhere in the window (the logo
    // blinks several times a second) does not make Qt composite the whole
    // window through OpenGL; it also spares users whose graphics drivers
    // fail under OpenGL. It must be chosen before the first Quick window.
    if (QQuickWindow::graphicsApi() != QSGRendererInterface::Software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    const DataFolder data(m_dataFolder);
    m_profile = WebProfile::open(data, this);
    WebSpelling::enable(m_profile, data.personalWords());
    // A video's full-screen button and a page's requestFullscreen() work.
    m_profile->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
    m_blocker = new Blocker(Blocker::listsFolder(), data, m_profile);
    FamilyGate(m_policyPath).apply(m_blocker, data);
    m_blocker->start(m_profile);
    if (!data.keepsNothing())
        m_addToDictionary = [this, words = data.personalWords()](const QString &word) {
            QString why;
            if (!WebSpelling::addWord(m_profile, words, word, &why))
                Dialogs::message(window(),
                                 QStringLiteral("\"%1\" could not be added to the dictionary: %2.").arg(word, why),
                                 QMessageBox::Warning);
        };
    // The phrase lists after the filter lists, so that the first page
    // waits for no more than those.
    m_words = new WordJudge(this);
    connect(m_blocker, &Blocker::ready, m_words, [this] { m_words->start(WordJudge::listsFile()); });
    PageTab *first = m_tabs->append();
    // Only the copy that owns the profile's folder keeps its list of partial
    // downloads there: another copy's start would remove the first's.
    const QString ledger = m_profile->isOffTheRecord() ? QString() : data.downloadsUnderWay();
    m_downloads = new Downloads(m_profile, first->page(), window(), ledger, [this](const QString &text) { say(text); });
    m_downloads->setPlaces(m_places);
    if (m_placesCommands)
        m_placesCommands->engineStarted(m_profile, m_downloads);
    m_tabs->show(first);
    connect(m_blocker, &Blocker::pageRefused, this, [this](const QUrl &url, Blocker::Refusal why) {
        PageTab *refused = m_tabs->current();
        for (PageTab *tab : m_tabs->tabs())
            if (tab->isLoading(url))
                refused = tab;
        if (refused)
            refused->refuse(url, why);
    });
    connect(m_blocker, &Blocker::ready, this, &EngineWebView::loadPending);
    if (const QString path = m_waiting.takeSessionPath(); !path.isEmpty())
        keepSession(path);
    loadPending();
}

PageTab *EngineWebView::makeTab()
{
    auto *tab = new PageTab({m_profile, m_blocker, m_words, &m_zoom, m_addToDictionary, window(), m_places});
    m_keys->watch(tab->view());
    connect(tab, &PageTab::loadingChanged, this, [this, tab](bool loading) {
        if (tab == m_tabs->current())
            setLoading(loading);
    });
    connect(tab, &PageTab::securityChanged, this, [this, tab](Security security) {
        if (tab == m_tabs->current())
            emit securityShown(security);
    });
    connect(tab->page(), &QWebEnginePage::urlChanged, this, [this, tab] {
        if (tab == m_tabs->current() && m_placesCommands)
            m_placesCommands->pageShown();
    });
    connect(tab, &PageTab::userLeaves, this, [this] {
        if (m_downloads)
            m_downloads->userLeaves();
    });
    connect(tab->view(), &PageView::printAsked, this, [this, tab] { m_printing->print(tab->view()); });
    connect(tab->view(), &PageView::savePdfAsked, this, [this, tab] { m_printing->saveAsPdf(tab->view()); });
    connect(tab->view(), &PageView::familySettingsAsked, this, &EngineWebView::openFamilySettings);
    connect(tab->refused(), &RefusedPage::letThroughRequested, this, [this, tab](const QUrl &url) {
        if (m_blocker && FamilyGate(m_policyPath).letThrough(window(), m_blocker, DataFolder(m_dataFolder), url))
            tab->load(url);
    });
    connect(tab->page(), &QWebEnginePage::fullScreenRequested, this,
            [this, tab](QWebEngineFullScreenRequest request) { m_fullScreen->request(tab, std::move(request)); });
    // The new view is last in the window's focus chain.
    QTimer::singleShot(0, this, &WebView::focusChainChanged);
    return tab;
}

void EngineWebView::onShown(PageTab *tab, bool another)
{
    setFocusProxy(m_tabs);
    if (m_downloads)
        m_downloads->setPage(tab->page());
    setLoading(tab->page()->isLoading());
    emit securityShown(tab->security());
    if (m_placesCommands)
        m_placesCommands->pageShown();
    if (another)
        emit addressShown(tab->address().toString());
}

bool EngineWebView::canLoad() const
{
    return m_tabs->current() && m_blocker->isReady();
}

void EngineWebView::loadPending()
{
    if (!canLoad())
        return;
    const std::optional<PendingRequests::Session> session = m_waiting.takeSession();
    if (const std::optional<PendingRequests::Address> address = m_waiting.takeAddress()) {
        const QUrl url = urlFromAddress(address->text);
        if (address->fromUser)
            m_tabs->current()->navigate(url);
        else
            m_tabs->current()->load(url);
    }
    if (session)
        m_tabs->restore(session->tabs, session->replace);
}

void EngineWebView::Navigate(const QString &address)
{
    PageTab *tab = m_tabs->current();
    if (tab)
        tab->setAsked(urlFromAddress(address));
    m_waiting.navigate(address, tab != nullptr);
    loadPending();
}

void EngineWebView::GoBack()
{
    if (PageTab *tab = m_tabs->current())
        tab->goBack();
}

void EngineWebView::GoForward()
{
    if (PageTab *tab = m_tabs->current())
        tab->goForward();
}

void EngineWebView::Refresh()
{
    if (PageTab *tab = m_tabs->current())
        tab->reload();
}

void EngineWebView::Stop()
{
    if (canLoad())
        m_tabs->current()->stop();
    else
        m_waiting.stop();
}

void EngineWebView::findInPage()
{
    if (PageTab *tab = m_tabs->current())
        tab->findBar()->open();
}

void EngineWebView::openTab(const QString &address)
{
    // Until pages may load there is only the page to come.
    if (canLoad()) {
        PageTab *tab = m_tabs->append();
        tab->setAsked(urlFromAddress(address));
        m_tabs->show(tab);
    }
    Navigate(address);
}

void EngineWebView::newTab()
{
    if (m_tabs->current())
        m_tabs->show(m_tabs->append());
}

void EngineWebView::closeTab()
{
    if (PageTab *tab = m_tabs->current())
        m_tabs->close(tab);
}

void EngineWebView::reopenClosedTab()
{
    m_tabs->reopenClosed();
}

void EngineWebView::nextTab(int steps)
{
    m_tabs->next(steps);
}

void EngineWebView::showTab(int index)
{
    m_tabs->showIndex(index);
}

void EngineWebView::printPage()
{
    if (PageTab *tab = m_tabs->current())
        m_printing->print(tab->view());
}

void EngineWebView::savePageAsPdf()
{
    if (PageTab *tab = m_tabs->current())
        m_printing->saveAsPdf(tab->view());
}

void EngineWebView::setPlaces(Places *places)
{
    m_places = places;
    if (!places)
        return;
    m_placesCommands = new PlacesCommands(
        places, {this, m_tabs, [this] { return canLoad(); }, [this](const QString &text) { say(text); }, m_dataFolder,
                 [this] { return m_policyPath; }});
    connect(m_placesCommands, &PlacesCommands::bookmarkShown, this, &WebView::bookmarkShown);
}

void EngineWebView::toggleBookmark()
{
    if (m_placesCommands)
        m_placesCommands->toggleBookmark();
}

void EngineWebView::showDownloads()
{
    if (m_placesCommands)
        m_placesCommands->showDownloads();
}

void EngineWebView::clearBrowsingData()
{
    if (m_placesCommands)
        m_placesCommands->clear();
}

DownloadsList *EngineWebView::downloadsList() const
{
    return m_placesCommands ? m_placesCommands->downloadsList() : nullptr;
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
    m_waiting.endSession();
    if (m_keeper)
        m_keeper->end();
}

void EngineWebView::restoreSession(const QByteArray &session, bool replace)
{
    m_waiting.restore(session, replace);
    loadPending();
}

SavedSession EngineWebView::session() const
{
    const std::optional<PendingRequests::Session> &waiting = m_waiting.session();
    if (waiting && waiting->replace)
        return waiting->tabs;
    SavedSession session = m_tabs->session();
    if (waiting)
        session.tabs.append(waiting->tabs.tabs);
    return session;
}

void EngineWebView::sessionChanged()
{
    if (m_keeper)
        m_keeper->changed();
}

void EngineWebView::setFreezeDelay(std::chrono::milliseconds delay)
{
    m_tabs->setFreezeDelay(delay);
}

void EngineWebView::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    emit loadingChanged(loading);
}

void EngineWebView::openFamilySettings()
{
    if (m_blocker)
        FamilyGate(m_policyPath).openSettings(window(), m_blocker, DataFolder(m_dataFolder));
}

void EngineWebView::setPolicyPath(const QString &path)
{
    m_policyPath = path;
}

void EngineWebView::say(const QString &text)
{
    if (PageTab *tab = m_tabs->current())
        tab->notice()->say(text);
}

QTabBar *EngineWebView::tabBar() const
{
    return m_tabs->strip();
}

int EngineWebView::tabCount() const
{
    return m_tabs->count();
}

int EngineWebView::currentTab() const
{
    return m_tabs->currentIndex();
}

QWebEngineView *EngineWebView::engineView(int index) const
{
    PageTab *tab = m_tabs->at(index);
    return tab ? tab->view() : nullptr;
}

QWebEngineView *EngineWebView::engineView() const
{
    return m_tabs->current() ? m_tabs->current()->view() : nullptr;
}

FindBar *EngineWebView::findBar() const
{
    return m_tabs->current() ? m_tabs->current()->findBar() : nullptr;
}

NoticeBar *EngineWebView::noticeBar() const
{
    return m_tabs->current() ? m_tabs->current()->notice() : nullptr;
}

StoppedPage *EngineWebView::stoppedPage() const
{
    return m_tabs->current() ? m_tabs->current()->stopped() : nullptr;
}

RefusedPage *EngineWebView::refusedPage() const
{
    return m_tabs->current() ? m_tabs->current()->refused() : nullptr;
}

FullScreenWindow *EngineWebView::fullScreenWindow() const
{
    return m_fullScreen->window();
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
