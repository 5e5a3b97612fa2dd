#pragma once

#include "controls/webview.h"
#include "family/policyfile.h"
#include "session/sessionfile.h"
#include "web/pendingrequests.h"
#include "web/sitezoom.h"

#include <QPointer>
#include <QUrl>
#include <chrono>
#include <functional>

class Blocker;
class WordJudge;
class Downloads;
class DownloadsList;
class Places;
class PlacesCommands;
class FindBar;
class FullScreen;
class FullScreenWindow;
class NoticeBar;
class PagePrinting;
class PageTab;
class QTabBar;
class QWebEngineProfile;
class QWebEngineView;
class RefusedPage;
class SessionKeeper;
class StoppedPage;
class TabSet;
class ViewKeys;

// The web view on Qt WebEngine. Until startEngine() the view is empty; until
// the blocker's lists are read no page loads. What is asked for meanwhile
// waits (PendingRequests) and is carried out then. Each operation is the
// user's: a dialog the page has up ends first (see WebPage). Besides the
// operations of the window it gives what a user expects of a browser's
// view: tabs (TabSet), a profile that keeps logins between runs, find in
// page, zoom kept per site for the run (SiteZoom), full screen when a page
// asks (FullScreen), printing, downloads and the engine's context menu. Its
// keys act while the focus is inside the view (ViewKeys). The operations
// act on the tab shown.
class EngineWebView : public WebView
{
    Q_OBJECT
public:
    // The engine keeps its profile in the data folder; without one it keeps
    // nothing after it ends. `waiting`: what was asked for before the view
    // was made.
    explicit EngineWebView(const QString &dataFolder = QString(), QWidget *parent = nullptr,
                           PendingRequests waiting = {});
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
    void toggleBookmark() override;
    void showDownloads() override;
    void clearBrowsingData() override;
    void keepSession(const QString &path) override;
    void endSession() override;
    void restoreSession(const QByteArray &session, bool replace) override;

    // The open tabs as the session file keeps them, with those still to be
    // opened.
    SavedSession session() const;
    // What keeps them while the browser runs; null before keepSession().
    SessionKeeper *sessionKeeper() const { return m_keeper; }
    // How long a tab is behind the others before its page is frozen.
    void setFreezeDelay(std::chrono::milliseconds delay);
    // Where history, bookmarks and downloads are kept, before startEngine();
    // nothing is kept without it.
    void setPlaces(Places *places);
    // The list of downloads, while it is made.
    DownloadsList *downloadsList() const;

    // Family settings, for a parent (the page's menu, Ctrl+Shift+F).
    void openFamilySettings();
    // Where the administrator's policy is read from, before startEngine();
    // the standard place unless a test names another.
    void setPolicyPath(const QString &path);

    // The strip of tabs, shown while there are two or more.
    QTabBar *tabBar() const;
    int tabCount() const;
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
    // What the view shows in place of a page the blocker refused.
    RefusedPage *refusedPage() const;
    // The profile's blocker of adverts, trackers and harmful sites.
    Blocker *blocker() const { return m_blocker; }
    // The window showing the page on the whole screen, while there is one.
    FullScreenWindow *fullScreenWindow() const;

    // How a typed or stored address becomes a URL: one with a scheme as it
    // stands, one without as a web address, an empty or blank one as the
    // empty page.
    static QUrl urlFromAddress(const QString &address);

private:
    PageTab *makeTab();
    void onShown(PageTab *tab, bool another);
    // Pages load only once the engine runs and the blocker's lists are read.
    bool canLoad() const;
    // Carries out what waits, if pages may load now.
    void loadPending();
    void setLoading(bool loading);
    void sessionChanged();
    void say(const QString &text);

    QString m_dataFolder;
    PendingRequests m_waiting;
    QWebEngineProfile *m_profile = nullptr;
    Blocker *m_blocker = nullptr;
    WordJudge *m_words = nullptr;
    TabSet *m_tabs = nullptr;
    ViewKeys *m_keys = nullptr;
    FullScreen *m_fullScreen = nullptr;
    PagePrinting *m_printing = nullptr;
    QPointer<Downloads> m_downloads;
    SessionKeeper *m_keeper = nullptr;
    Places *m_places = nullptr;
    PlacesCommands *m_placesCommands = nullptr;
    SiteZoom m_zoom;
    std::function<void(const QString &)> m_addToDictionary;
    bool m_loading = false;
    QString m_policyPath = QString::fromLatin1(PolicyFile::StandardPath);
};
