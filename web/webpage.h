#pragma once

#include "web/pagedialogs.h"

#include <QDateTime>
#include <QPointer>
#include <QWebEnginePage>
#include <functional>
#include <vector>

class Blocker;

// A page of the web view, doing for its users what a browser does by
// itself: links that ask for a new window open in a new tab, pop-ups without a
// click stay blocked, logins are asked for, certificate errors and device
// permissions are refused, and a crashed page is loaded again once; after
// that, it says it stopped working and waits for the user.
//
// A page never holds the user hostage with its dialogs (alert, confirm,
// prompt, "leave this page?", and the logins it asks for): they are modal
// to nothing, so Exit and the rest of the window keep working; from the
// second of them in one page load on, the box offers "Don't let this page
// show more dialogs", after which the page's dialogs are answered as
// cancelled without showing (and it may always be left).
class WebPage : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit WebPage(QWebEngineProfile *profile, QObject *parent = nullptr);

    // Hides the adverts of each page that the blocker names, and keeps its
    // pop-ups from opening.
    void setBlocker(Blocker *blocker);

    // Where a link or a click's window.open that asks for a new window or
    // tab goes (`background`: a middle or Ctrl+click); into this page when
    // unset.
    std::function<void(const QUrl &url, bool background)> openInNewTab;

    // Sees each line a script writes to the page's console first; a line it
    // takes (true) stays out of the program's log.
    std::function<bool(const QString &line)> takesConsoleLine;

    // The user asks for a page (an address, Back, Forward, Refresh) or
    // stops one: a dialog of this page that is up ends first, and the action
    // runs once the engine has its answer. A new page's dialogs count afresh.
    void userNavigates(std::function<void()> action, bool newPage = true);

    // Ends the page's render process for the user (a hung page): nothing is
    // loaded again by itself; once it has ended, `then` runs, or without
    // one the page says it was stopped.
    void endRenderProcess(std::function<void()> then = {});

    // Closes the page without asking it (no "leave this page?", no more of
    // its dialogs): its scripts, sound and video end, and an empty page takes
    // its place in the history, so that Back leads to the page before it.
    void unload();
    // How the page's latest load in its main frame was asked for (a
    // redirect keeps the kind of the load it belongs to).
    NavigationType lastNavigationType() const { return m_lastNavigation; }

signals:
    // The page's render process ended again right after the page was loaded
    // again: it is not loaded a third time by itself.
    void stopped(const QUrl &url);

protected:
    QWebEnginePage *createWindow(WebWindowType type) override;
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg, const QString &defaultValue,
                          QString *result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                  const QString &sourceID) override;

private:
    void onAuthenticationRequired(const QUrl &url, QAuthenticator *authenticator);
    void onProxyAuthenticationRequired(const QUrl &url, QAuthenticator *authenticator, const QString &proxyHost);
    void login(const QString &asking, const QString &key, QAuthenticator *authenticator);
    void onRenderProcessTerminated(RenderProcessTerminationStatus status, int exitCode);

    // Shows one of the page's dialogs; nothing when the page may show no
    // more, or one is up already. A script's dialog (alert, confirm, prompt)
    // does not show either while the user is leaving the page.
    enum class Asker { Script, Login, Leaving };
    std::optional<PageDialogs::Answer> ask(Asker asker, const std::function<PageDialogs::Answer(bool offerStop)> &show);
    void startDialogCount(const QUrl &address);
    // The style sheet that hides the adverts of the page at this address,
    // set up before the page's document is made.
    void prepareHiding(const QUrl &url);

    QPointer<Blocker> m_blocker;
    // The address loaded again after its page crashed, until the view goes
    // to another address: a second crash of it, however much later, shows
    // the stopped page instead.
    QUrl m_reloadedAfterCrash;
    bool m_endingRenderProcess = false;
    // Set from unload() until the empty page has loaded.
    bool m_unloading = false;
    std::function<void()> m_afterEnding;

    // The dialogs of the page load at this address.
    struct
    {
        QUrl address;
        int shown = 0;
        bool stopped = false;
    } m_dialogs;
    bool m_userNavigating = false;
    NavigationType m_lastNavigation = NavigationTypeOther;
    // The page the user asked to leave, by its history entry: until another
    // entry is current, its scripts show no more dialogs, so that a loop of
    // them runs out and lets the page go.
    struct Entry
    {
        int index = -1;
        QUrl url;
        QDateTime visited;
        bool operator==(const Entry &) const = default;
    };
    Entry currentEntry() const;
    std::optional<Entry> m_leaving;
    bool m_dialogUp = false;
    std::vector<std::function<void()>> m_afterDialog;
    // The site (or proxy) and realm last answered with a user name and
    // password: asked again, that answer was refused.
    QString m_answeredLogin;
};
