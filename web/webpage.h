#pragma once

#include <QElapsedTimer>
#include <QWebEnginePage>

// The page of the one web view, doing for its users what a browser does by
// itself: links that ask for a new window open here, pop-ups without a
// click stay blocked, logins are asked for, certificate errors and device
// permissions are refused, and a crashed page is loaded again.
class WebPage : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit WebPage(QWebEngineProfile *profile, QObject *parent = nullptr);

protected:
    QWebEnginePage *createWindow(WebWindowType type) override;

private:
    void onAuthenticationRequired(const QUrl &url, QAuthenticator *authenticator);
    void onProxyAuthenticationRequired(const QUrl &url, QAuthenticator *authenticator, const QString &proxyHost);
    void onRenderProcessTerminated(RenderProcessTerminationStatus status, int exitCode);
    void showStoppedPage(const QUrl &url);

    QElapsedTimer m_lastCrash;
    QUrl m_crashedUrl;
};

// The plain local page shown when a page stopped working twice in a row.
QString stoppedPageHtml(const QUrl &url);
