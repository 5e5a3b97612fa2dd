#pragma once

#include "controls/webview.h"
#include "web/downloads.h"
#include "web/noticebar.h"
#include "session/sessionfile.h"

#include <QHash>
#include <QPointer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

class Blocker;
class FindBar;
class HarmfulPage;
class FullScreenWindow;
class HangWatch;
class StoppedPage;
class PagePrinting;
class PageTab;
class SessionKeeper;
class TabFreezer;
class PageView;
class QStackedWidget;
class QTabBar;
class QWebEngineFullScreenRequest;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;
class WebPage;

// The web view on Qt WebEngine. Until startEngine() the view is empty, and
// the last address asked for is kept and loaded as soon as the engine runs.
// Each operation is the user's: a dialog the page has up ends first (see
// WebPage). Besides the operations of the window it gives what a user
// expects of a browser's view: a profile that keeps logins between runs,
// find in page (Ctrl+F, F3), zoom kept per site for the run (Ctrl+plus,
// Ctrl+minus, Ctrl+0, Ctrl+wheel), full screen when a page asks, and the
// engine's context menu. Its keys act while the focus is inside the view.
// It holds a set of pages, one shown at a time: while there are two or more
// a tab strip takes the top of its area; the operations act on the page
// shown.
class EngineWebView : public WebView
{
    Q_OBJECT
public:
    // The engine keeps its profile in <dataFolder>/web/; without a data
    // folder it keeps nothing after it ends.
    explicit EngineWebView(const QString &dataFolder = QString(), QWidget *parent = nullptr);
    ~EngineWebView() override;

    void Navigate(const QString &address) override;
    void GoBack() override;
    void GoForward() override;
    void Refresh() override;
    void Stop() override;
    void findInPage() override;
    void startEngine() override;
    void openTab(const QString &address) override;
    void newTab() override;
    void closeTab() override;
    void reopenClosedTab() override;
    void nextTab(int steps) override;
    void showTab(int index) override;
    void printPage() override;
    void savePageAsPdf() override;
    void keepSession(const QString &path) override;
    void endSession() override;
    void restoreSession(const QByteArray &session, bool replace) override;

    // The open tabs as the session file keeps them.
    SavedSession session() const;
    // What keeps them while the browser runs; null before keepSession().
    SessionKeeper *sessionKeeper() const { return m_keeper; }
    // How long a tab is behind the others before its page is frozen.
    void setFreezeDelay(std::chrono::milliseconds delay);

    // The strip of tabs, shown while there are two or more.
    QTabBar *tabBar() const { return m_tabBar; }
    int tabCount() const { return int(m_tabs.size()); }
    int currentTab() const;
    // The view of the page in the tab at `index`.
    QWebEngineView *engineView(int index) const;

    // The parts of the tab shown, read by whoever inspects what it shows (the
    // tests, which see the bars as the user does).
    QWebEngineView *engineView() const;
    FindBar *findBar() const;
    // What the view says about its page without a box (a refused download).
    NoticeBar *noticeBar() const;
    // What the view shows over a page that stopped working.
    StoppedPage *stoppedPage() const;
    // What the view shows in place of a site known to spread harmful software.
    HarmfulPage *harmfulPage() const;
    // The profile's blocker of adverts, trackers and harmful sites.
    Blocker *blocker() const { return m_blocker; }
    // The window showing the page on the whole screen, while there is one.
    FullScreenWindow *fullScreenWindow() const;

    // The zoom steps, as browsers have them: 25 % to 500 %.
    static const QList<qreal> &zoomSteps();
    // The next step up (steps > 0) or down from a zoom factor.
    static qreal nextZoom(qreal current, int steps);

    // How a typed or stored address becomes a URL: one with a scheme as it
    // stands, one without as a web address, an empty or blank one as the
    // empty page.
    static QUrl urlFromAddress(const QString &address);
    // What the address box says of a page at `url` whose load succeeded
    // or failed (`loaded`). The engine refuses a certificate it does not
    // accept, so an HTTPS page that loaded has one it accepted.
    static Security securityOf(const QUrl &url, bool loaded);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void byUser(std::function<void(QWebEnginePage *)> action, bool newPage = true);
    void addKeys();
    void zoomBy(int steps);
    void resetZoom();
    void applySiteZoom(QWebEnginePage *page, const QUrl &url);
    void setLoading(bool loading);
    // Whether a page may be loaded now: not before the blocker's lists are
    // read.
    bool canLoad() const;
    void onFullScreenRequested(PageTab *tab, QWebEngineFullScreenRequest request);
    // A tab at `index` with a page of its own, not yet loading anything.
    PageTab *addTab(int index);
    void showPage(PageTab *tab);
    // The strip is there from two tabs on.
    void updateStrip();
    // `reopenable`: kept for Ctrl+Shift+T.
    void removeTab(PageTab *tab, bool reopenable = true);
    // Where a tab opened from the one shown goes: to its right, after the
    // ones opened from it before.
    int besideIndex();
    // A tab opened from a page's link.
    void openFromPage(const QUrl &url, bool background);
    void load(PageTab *tab, const QUrl &url);
    void leaveFullScreen();
    void setSecurity(PageTab *tab, Security security);
    // The tab's page as the session file keeps it; nothing for an empty tab.
    std::optional<SavedTab> savedTab(PageTab *tab) const;
    void openSession(SavedSession session, bool replace);
    // A restored tab's page opens once the tab is first shown.
    void openSaved(PageTab *tab);
    void sessionChanged();

    QString m_dataFolder;
    QWebEngineProfile *m_profile = nullptr;
    PageTab *m_tab = nullptr; // the tab shown
    QList<PageTab *> m_tabs;  // in the strip's order
    QTabBar *m_tabBar = nullptr;
    QStackedWidget *m_stack = nullptr;
    // The histories of the tabs closed last, the newest at the end.
    QList<QByteArray> m_closed;
    // Tabs opened from the one shown since it came in front.
    int m_opened = 0;
    std::function<void(const QString &)> m_addToDictionary;
    Blocker *m_blocker = nullptr;
    PagePrinting *m_printing = nullptr;
    QPointer<Downloads> m_downloads;
    QPointer<FullScreenWindow> m_fullScreen;
    PageTab *m_fullScreenTab = nullptr;
    std::optional<QUrl> m_pending;
    bool m_pendingFromUser = false;
    bool m_loading = false;
    // The zoom the user chose per site (host), for this run.
    QHash<QString, qreal> m_siteZoom;
    int m_wheelDelta = 0;
    SessionKeeper *m_keeper = nullptr;
    // A session to restore once pages may load, and whether it replaces the
    // tabs open then.
    std::optional<std::pair<SavedSession, bool>> m_toRestore;
    // Restored tabs not shown yet, with what their pages open.
    QHash<PageTab *, SavedTab> m_unopened;
    TabFreezer *m_freezer = nullptr;
};
