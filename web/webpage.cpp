#include "web/webpage.h"

#include "controls/dialogs.h"

#include <QAuthenticator>
#include <QTimer>
#include <QWebEngineCertificateError>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

// Catches the first navigation of a window that a page asks for and hands
// its address to the one view instead, so it lands in that view's history.
class NewWindowCatcher : public QWebEnginePage
{
public:
    NewWindowCatcher(QWebEngineProfile *profile, QWebEnginePage *target)
        : QWebEnginePage(profile, target), m_target(target)
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        if (m_target && !m_done) {
            m_done = true;
            m_target->load(url);
            deleteLater();
        }
        return false;
    }

private:
    QWebEnginePage *m_target;
    bool m_done = false;
};

} // namespace

WebPage::WebPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
{
    // Windows only on the user's click: pop-ups that a page opens by itself
    // stay blocked.
    settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);

    connect(this, &QWebEnginePage::authenticationRequired, this, &WebPage::onAuthenticationRequired);
    connect(this, &QWebEnginePage::proxyAuthenticationRequired, this, &WebPage::onProxyAuthenticationRequired);
    connect(this, &QWebEnginePage::renderProcessTerminated, this, &WebPage::onRenderProcessTerminated);

    // Never accepted: the engine shows its own error page.
    connect(this, &QWebEnginePage::certificateError, this,
            [](const QWebEngineCertificateError &error) { QWebEngineCertificateError(error).rejectCertificate(); });

    // The window has no place to grant a device or notifications: refused
    // without asking.
    connect(this, &QWebEnginePage::featurePermissionRequested, this, [this](const QUrl &origin, Feature feature) {
        setFeaturePermission(origin, feature, PermissionDeniedByUser);
    });
}

QWebEnginePage *WebPage::createWindow(WebWindowType)
{
    return new NewWindowCatcher(profile(), this);
}

bool WebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (isMainFrame && url != m_reloadedAfterCrash)
        m_reloadedAfterCrash.clear(); // another page: it may be loaded again once, too
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

void WebPage::onAuthenticationRequired(const QUrl &url, QAuthenticator *authenticator)
{
    const QString realm = authenticator->realm();
    const QString text = QStringLiteral("The site %1 asks for a user name and password%2.")
                             .arg(url.host(), realm.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(realm));
    const auto login = Dialogs::login(QWebEngineView::forPage(this), text);
    if (!login) {
        // A null authenticator lets the server's refusal show.
        *authenticator = QAuthenticator();
        return;
    }
    authenticator->setUser(login->first);
    authenticator->setPassword(login->second);
}

void WebPage::onProxyAuthenticationRequired(const QUrl &, QAuthenticator *authenticator, const QString &proxyHost)
{
    const auto login = Dialogs::login(
        QWebEngineView::forPage(this), QStringLiteral("The proxy %1 asks for a user name and password.").arg(proxyHost));
    if (!login) {
        *authenticator = QAuthenticator();
        return;
    }
    authenticator->setUser(login->first);
    authenticator->setPassword(login->second);
}

void WebPage::onRenderProcessTerminated(RenderProcessTerminationStatus status, int)
{
    if (status == NormalTerminationStatus)
        return;
    // One automatic reload per address: a page that crashes again, at once
    // or only after a minute of eating memory, is not loaded a third time.
    const QUrl crashed = requestedUrl().isEmpty() ? url() : requestedUrl();
    const bool again = crashed == m_reloadedAfterCrash;
    m_reloadedAfterCrash = again ? QUrl() : crashed;
    // Not from inside the engine's own notification.
    QTimer::singleShot(0, this, [this, again, crashed] {
        if (again)
            showStoppedPage(crashed);
        else
            triggerAction(Reload);
    });
}

void WebPage::showStoppedPage(const QUrl &url)
{
    setHtml(stoppedPageHtml(url), QUrl(QStringLiteral("about:blank")));
}

QString stoppedPageHtml(const QUrl &url)
{
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>This page stopped working"
                          "</title></head><body style=\"font-family: sans-serif; margin: 24px\">"
                          "<h2>This page stopped working</h2><p>%1</p>"
                          "<p>Try again later, or go to another page.</p></body></html>")
        .arg(url.toDisplayString().toHtmlEscaped());
}
