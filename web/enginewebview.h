#pragma once

#include "controls/webview.h"

#include <QUrl>
#include <functional>
#include <optional>

class QWebEngineProfile;
class QWebEngineView;
class WebPage;

// The web view on Qt WebEngine. Until startEngine() the view is empty, and
// the last address asked for is kept and loaded as soon as the engine runs.
// Each operation is the user's: a dialog the page has up ends first (see
// WebPage).
class EngineWebView : public WebView
{
    Q_OBJECT
public:
    explicit EngineWebView(QWidget *parent = nullptr);
    ~EngineWebView() override;

    void Navigate(const QString &address) override;
    void GoBack() override;
    void GoForward() override;
    void Refresh() override;
    void Stop() override;
    void startEngine() override;

    QWebEngineView *engineView() const { return m_view; }

    // How a typed or stored address becomes a URL: one with a scheme as it
    // stands, one without as a web address, an empty or blank one as the
    // empty page.
    static QUrl urlFromAddress(const QString &address);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void byUser(std::function<void(QWebEngineView *)> action, bool newPage = true);

    QWebEngineProfile *m_profile = nullptr;
    QWebEngineView *m_view = nullptr;
    WebPage *m_page = nullptr;
    std::optional<QUrl> m_pending;
};
