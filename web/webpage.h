#pragma once

#include <QWebEnginePage>

// The page of the one web view, doing for its users what a browser does by
// itself: links that ask for a new window open here, pop-ups without a
// click stay blocked, logins are asked for, certificate errors and device
// permissions are refused, and a crashed page is loaded again once.
class WebPage : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit WebPage(QWebEngineProfile *profile, QObject *parent = nullptr);

protected:
    QWebEnginePage *createWindow(WebWindowType type) override;
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    void onAuthenticationRequired(const QUrl &url, QAuthenticator *authenticator);
    void onProxyAuthenticationRequired(const QUrl &url, QAuthenticator *authenticator, const QString &proxyHost);
    void onRenderProcessTerminated(RenderProcessTerminationStatus status, int exitCode);
    void showStoppedPage(const QUrl &url);

    // The address loaded again after its page crashed, until the view goes
    // to another address: a second crash of it, however much later, shows
    // the stopped page instead.
    QUrl m_reloadedAfterCrash;
};

// The plain local page shown when a page stopped working twice in a row.
QString stoppedPageHtml(const QUrl &url);
