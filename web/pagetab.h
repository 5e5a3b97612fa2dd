#pragma once

#include "controls/webview.h"
#include "web/blocker.h"
#include "session/sessionfile.h"

#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

class Blocker;
class FindBar;
class HangWatch;
class LinkBox;
class NoticeBar;
class PageView;
class Places;
class ProgressLine;
class RefusedPage;
class QWebEnginePage;
class QWebEngineProfile;
class SiteZoom;
class StoppedPage;
class WebPage;
class WordJudge;

// One tab of the web view: its page and the view of it, what shows over
// that page (the find bar, the notice bar, the stopped and refused pages,
// the load's progress, the link under the mouse), and what the tab knows
// of its page: the address asked for, its site's zoom, what the address
// box says of its connection, and, restored from the session file and not
// shown yet, the page it is to open.
class PageTab : public QWidget
{
    Q_OBJECT
public:
    // What the pages of all tabs share.
    struct Shared
    {
        QWebEngineProfile *profile = nullptr;
        Blocker *blocker = nullptr;
        // What judges the words of its pages; none judged when null.
        const WordJudge *words = nullptr;
        SiteZoom *zoom = nullptr;
        // What "Add to dictionary" does; no such entry when unset.
        std::function<void(const QString &word)> addToDictionary;
        // Whose the hang watch's question is.
        QWidget *boxParent = nullptr;
        // Where its pages are kept in history; none kept when null.
        Places *places = nullptr;
    };

    explicit PageTab(const Shared &shared, QWidget *parent = nullptr);

    PageView *view() const { return m_view; }
    WebPage *page() const { return m_page; }
    FindBar *findBar() const { return m_findBar; }
    NoticeBar *notice() const { return m_notice; }
    StoppedPage *stopped() const { return m_stopped; }
    RefusedPage *refused() const { return m_refused; }

    // The user's: a dialog the page has up ends first, and once the page
    // has its new address, it is watched for an answer.
    void navigate(const QUrl &url);
    void goBack();
    void goForward();
    // Also a page that stopped working: in a new render process.
    void reload();
    void stop();
    // Loads url as the browser's own doing (a tab opened or restored).
    void load(const QUrl &url);
    // The address the tab stands for until its page has one.
    void setAsked(const QUrl &url) { m_asked = url; }

    // The page's address, or the one asked for while it has none; empty for
    // an empty tab.
    QUrl address() const;
    // What the strip says of the tab.
    QString title() const;
    WebView::Security security() const { return m_security; }
    // The load under way, or the one the page asked for, began at url.
    bool isLoading(const QUrl &url) const;
    // The blocker refused the load of url: once the engine has shown its
    // error page, the tab says why.
    void refuse(const QUrl &url, Blocker::Refusal why) { m_refusal = Refusal{url, why}; }
    // The user zooms the page by steps (0: back to 100 %), for its site.
    void zoomBy(int steps);

    // Restored from the session file, the tab opens `saved` once it is
    // first shown (openRestored()).
    void restoreLater(const SavedTab &saved);
    void openRestored();
    // The tab as the session file keeps it; nothing for an empty tab.
    std::optional<SavedTab> saved() const;
    // Its history, to open it again once it is closed; empty when it has
    // no page to come back to.
    QByteArray closedHistory() const;
    void openHistory(const QByteArray &history);

    // The page's, or the one the engine stands in for a missing page with.
    static bool isBlank(const QUrl &url);
    // What the address box says of a page at url whose load succeeded or
    // failed (`loaded`). The engine refuses a certificate it does not
    // accept, so an HTTPS page that loaded has one it accepted.
    static WebView::Security securityOf(const QUrl &url, bool loaded);

signals:
    void loadingChanged(bool loading);
    void securityChanged(WebView::Security security);
    // Its title or address changed.
    void titleChanged();
    // Something the session file keeps of it changed.
    void changed();
    // The user leaves its page (an address, Back, Forward, Refresh).
    void userLeaves();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void byUser(std::function<void(QWebEnginePage *)> action, bool newPage = true);
    void setSecurity(WebView::Security security);

    SiteZoom *m_zoom;
    PageView *m_view;
    WebPage *m_page;
    FindBar *m_findBar;
    NoticeBar *m_notice;
    StoppedPage *m_stopped;
    RefusedPage *m_refused;
    HangWatch *m_hangWatch;
    ProgressLine *m_progress;
    LinkBox *m_linkBox;
    QUrl m_asked;
    // The load under way began at this address.
    QUrl m_loading;
    struct Refusal
    {
        QUrl url;
        Blocker::Refusal why;
    };
    std::optional<Refusal> m_refusal;
    WebView::Security m_security = WebView::Security::None;
    std::optional<SavedTab> m_restored;
};
