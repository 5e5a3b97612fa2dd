#include "web/webpage.h"

#include "web/blocker.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QPointer>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEngineCertificateError>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <csignal>

namespace {

// Catches the first navigation of a window that a page asks for and hands
// its address to the one view instead, so it lands in that view's history.
class NewWindowCatcher : public QWebEnginePage
{
public:
    using Open = std::function<void(const QUrl &)>;
    NewWindowCatcher(QWebEngineProfile *profile, QWebEnginePage *opener, Blocker *blocker, Open open)
        : QWebEnginePage(profile, opener), m_opener(opener), m_blocker(blocker), m_open(std::move(open))
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        if (m_opener && !m_done) {
            m_done = true;
            // A pop-up that the lists name does not open at all.
            if (!m_blocker || m_blocker->allowsPopup(m_opener->url(), url))
                m_open(url);
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWebEnginePage> m_opener;
    QPointer<Blocker> m_blocker;
    Open m_open;
    bool m_done = false;
};

const QString HidingScript = QStringLiteral("orvexa-hiding");

} // namespace

WebPage::WebPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
{
    // Windows only on the user's click: pop-ups that a page opens by itself
    // stay blocked.
    settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);

    connect(this, &QWebEnginePage::authenticationRequired, this, &WebPage::onAuthenticationRequired);
    connect(this, &QWebEnginePage::proxyAuthenticationRequired, this, &WebPage::onProxyAuthenticationRequired);
    connect(this, &QWebEnginePage::renderProcessTerminated, this, &WebPage::onRenderProcessTerminated);
    connect(this, &QWebEnginePage::loadFinished, this, [this] {
        m_leaving.reset();
        m_unloading = false;
    });

    // Never accepted: the engine shows its own error page.
    connect(this, &QWebEnginePage::certificateError, this,
            [](const QWebEngineCertificateError &error) { QWebEngineCertificateError(error).rejectCertificate(); });

    // The window has no place to grant a device or notifications: refused
    // without asking.
    connect(this, &QWebEnginePage::featurePermissionRequested, this, [this](const QUrl &origin, Feature feature) {
        setFeaturePermission(origin, feature, PermissionDeniedByUser);
    });
}

QWebEnginePage *WebPage::createWindow(WebWindowType type)
{
    // The engine hands the new window its address as a navigation: caught
    // there, it goes to a tab of the view's own, or else into this page.
    const bool background = type == WebBrowserBackgroundTab;
    return new NewWindowCatcher(profile(), this, m_blocker, [this, background](const QUrl &url) {
        if (openInNewTab)
            openInNewTab(url, background);
        else
            load(url);
    });
}

void WebPage::setBlocker(Blocker *blocker)
{
    m_blocker = blocker;
}

void WebPage::prepareHiding(const QUrl &url)
{
    for (const QWebEngineScript &old : scripts().find(HidingScript))
        scripts().remove(old);
    const QString css = m_blocker ? m_blocker->hidingCss(url) : QString();
    if (css.isEmpty())
        return;
    // An adopted style sheet needs no element, so it applies before the
    // page's own markup is parsed; the text goes in as a JSON string.
    const QString text = QString::fromUtf8(QJsonDocument(QJsonArray{css}).toJson(QJsonDocument::Compact));
    QWebEngineScript script;
    script.setName(HidingScript);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(QStringLiteral("(function () {\n"
                                        "  const sheet = new CSSStyleSheet();\n"
                                        "  sheet.replaceSync(%1[0]);\n"
                                        "  document.adoptedStyleSheets = [...document.adoptedStyleSheets, sheet];\n"
                                        "})();")
                             .arg(text));
    scripts().insert(script);
}

bool WebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (isMainFrame) {
        prepareHiding(url);
        if (url != m_reloadedAfterCrash)
            m_reloadedAfterCrash.clear(); // another page: it may be loaded again once, too
        // A page load the user asked for, or one at another address (a link,
        // a redirect), counts its dialogs afresh; a page that loads itself
        // again and again goes on counting.
        if (m_userNavigating || url.adjusted(QUrl::RemoveFragment) != m_dialogs.address)
            startDialogCount(url);
        m_userNavigating = false;
        if (type != NavigationTypeRedirect)
            m_lastNavigation = type;
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

void WebPage::startDialogCount(const QUrl &address)
{
    m_dialogs.address = address.adjusted(QUrl::RemoveFragment);
    m_dialogs.shown = 0;
    m_dialogs.stopped = false;
    m_answeredLogin.clear();
}

WebPage::Entry WebPage::currentEntry() const
{
    const QWebEngineHistoryItem item = history()->currentItem();
    return {history()->currentItemIndex(), item.url(), item.lastVisited()};
}

void WebPage::userNavigates(std::function<void()> action, bool newPage)
{
    if (newPage) {
        m_userNavigating = true;
        m_leaving = currentEntry();
    }
    if (!m_dialogUp) {
        action();
        return;
    }
    // The engine waits for the dialog's answer; the user's page comes after
    // it has the answer.
    m_afterDialog.push_back(std::move(action));
    PageDialogs::endAll();
}

std::optional<PageDialogs::Answer> WebPage::ask(Asker asker,
                                                const std::function<PageDialogs::Answer(bool offerStop)> &show)
{
    // One at a time; none once the user said so, nor from the script of a
    // page the user is leaving.
    if (m_leaving && currentEntry() != *m_leaving)
        m_leaving.reset(); // the page asked for is here
    if (m_unloading || m_dialogs.stopped || m_dialogUp || (m_leaving && asker == Asker::Script))
        return std::nullopt;
    ++m_dialogs.shown;
    m_dialogUp = true;
    // The page waits for the answer: it takes no clicks or keys meanwhile,
    // which it would only act on afterwards. The rest of the window does.
    const QPointer<QWidget> view = QWebEngineView::forPage(this);
    const bool hadFocus = view && view->hasFocus();
    if (view)
        view->setEnabled(false);
    const PageDialogs::Answer answer = show(m_dialogs.shown >= 2);
    if (view) {
        view->setEnabled(true);
        if (hadFocus)
            view->setFocus();
    }
    m_dialogUp = false;
    if (answer.stop)
        m_dialogs.stopped = true;
    // What the user asked for meanwhile, after the engine has the answer.
    for (auto &action : std::exchange(m_afterDialog, {}))
        QTimer::singleShot(0, this, std::move(action));
    return answer;
}

namespace {

QString pageSays(const QUrl &origin, const QString &message)
{
    const QString host = origin.host().isEmpty() ? origin.toDisplayString() : origin.host();
    return QStringLiteral("The page at %1 says:\n\n%2").arg(host, message);
}

Dialogs::Request pageRequest(Dialogs::Request::Kind kind, const QString &text, bool offerStop)
{
    Dialogs::Request request;
    request.kind = kind;
    request.title = Dialogs::AppTitle;
    request.text = text;
    request.offerStop = offerStop;
    return request;
}

} // namespace

void WebPage::javaScriptAlert(const QUrl &securityOrigin, const QString &msg)
{
    ask(Asker::Script, [&](bool offerStop) {
        return PageDialogs::ask(QWebEngineView::forPage(this),
                                   pageRequest(Dialogs::Request::PageAlert, pageSays(securityOrigin, msg), offerStop));
    });
}

void WebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                       const QString &sourceID)
{
    if (!takesConsoleLine || !takesConsoleLine(message))
        QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceID);
}

void WebPage::unload()
{
    m_unloading = true;
    // The page's own location, asked apart from its scripts, which cannot
    // stand in the way; replace() leaves no entry of the page behind.
    userNavigates([this] {
        runJavaScript(QStringLiteral("location.replace('about:blank')"), QWebEngineScript::ApplicationWorld);
    });
}

bool WebPage::javaScriptConfirm(const QUrl &securityOrigin, const QString &msg)
{
    // The engine asks "leave this page?" (a page's beforeunload) through
    // here, in these words. Unanswered, not shown or ended, the user leaves:
    // a page can never keep the user on it.
    static const QString leaving = QCoreApplication::translate(
        "QWebEnginePage", "Are you sure you want to leave this page? Changes that you made may not be saved.");
    if (msg == leaving) {
        const auto answer = ask(Asker::Leaving, [&](bool offerStop) {
            return PageDialogs::ask(
                QWebEngineView::forPage(this),
                pageRequest(Dialogs::Request::PageLeave,
                            QStringLiteral("The page at %1 asks whether you want to leave it; changes you made "
                                           "there may not be saved.")
                                .arg(securityOrigin.host().isEmpty() ? securityOrigin.toDisplayString()
                                                                     : securityOrigin.host()),
                            offerStop));
        });
        const bool leave = !answer || answer->accepted || answer->ended;
        if (!leave)
            m_leaving.reset(); // the user stays
        return leave;
    }
    const auto answer = ask(Asker::Script, [&](bool offerStop) {
        return PageDialogs::ask(QWebEngineView::forPage(this),
                                   pageRequest(Dialogs::Request::PageConfirm, pageSays(securityOrigin, msg), offerStop));
    });
    return answer && answer->accepted;
}

bool WebPage::javaScriptPrompt(const QUrl &securityOrigin, const QString &msg, const QString &defaultValue,
                               QString *result)
{
    const auto answer = ask(Asker::Script, [&](bool offerStop) {
        Dialogs::Request request = pageRequest(Dialogs::Request::PagePrompt, pageSays(securityOrigin, msg), offerStop);
        request.suggestion = defaultValue;
        return PageDialogs::ask(QWebEngineView::forPage(this), request);
    });
    if (!answer || !answer->accepted)
        return false;
    *result = answer->text;
    return true;
}

void WebPage::onAuthenticationRequired(const QUrl &url, QAuthenticator *authenticator)
{
    const QString realm = authenticator->realm();
    login(QStringLiteral("The site %1 asks for a user name and password%2.")
              .arg(url.host(), realm.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(realm)),
          QStringLiteral("site %1:%2 %3").arg(url.host()).arg(url.port()).arg(realm), authenticator);
}

void WebPage::onProxyAuthenticationRequired(const QUrl &, QAuthenticator *authenticator, const QString &proxyHost)
{
    login(QStringLiteral("The proxy %1 asks for a user name and password.").arg(proxyHost),
          QStringLiteral("proxy %1 %2").arg(proxyHost, authenticator->realm()), authenticator);
}

void WebPage::login(const QString &asking, const QString &key, QAuthenticator *authenticator)
{
    // Asked again for what was just answered: the answer was refused.
    const bool refused = key == m_answeredLogin;
    const QString text = refused ? asking + QStringLiteral("\n\nThe user name and password you gave were refused.")
                                 : asking;
    const auto answer = ask(Asker::Login, [&](bool offerStop) {
        return PageDialogs::login(QWebEngineView::forPage(this), text, offerStop);
    });
    if (!answer || !answer->accepted) {
        m_answeredLogin.clear();
        // A null authenticator lets the server's refusal show.
        *authenticator = QAuthenticator();
        return;
    }
    m_answeredLogin = key;
    authenticator->setUser(answer->user);
    authenticator->setPassword(answer->password);
}

void WebPage::endRenderProcess(std::function<void()> then)
{
    const qint64 pid = renderProcessPid();
    if (pid <= 0) {
        if (then)
            then();
        return;
    }
    m_endingRenderProcess = true;
    m_afterEnding = std::move(then);
    ::kill(pid_t(pid), SIGKILL);
}

void WebPage::onRenderProcessTerminated(RenderProcessTerminationStatus status, int)
{
    const bool endedForUser = std::exchange(m_endingRenderProcess, false);
    if (status == NormalTerminationStatus && !endedForUser)
        return;
    // A dialog of the page that is gone waits for nothing.
    if (m_dialogUp)
        PageDialogs::endAll();
    if (endedForUser) {
        if (auto then = std::exchange(m_afterEnding, {})) {
            // Not from inside the engine's own notification.
            QTimer::singleShot(0, this, std::move(then));
            return;
        }
        const QUrl ended = requestedUrl().isEmpty() ? url() : requestedUrl();
        emit stopped(ended);
        return;
    }
    // One automatic reload per address: a page that crashes again, at once
    // or only after a minute of eating memory, is not loaded a third time.
    const QUrl crashed = requestedUrl().isEmpty() ? url() : requestedUrl();
    const bool again = crashed == m_reloadedAfterCrash;
    m_reloadedAfterCrash = again ? QUrl() : crashed;
    // Not from inside the engine's own notification.
    QTimer::singleShot(0, this, [this, again, crashed] {
        if (again) {
            emit stopped(crashed);
        } else {
            triggerAction(Reload);
        }
    });
}
