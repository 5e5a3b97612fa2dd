#pragma once

#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

class QWebEngineProfile;
class QWebEngineView;
class WebPage;

// The embedded web view, with exactly the operations the window uses.
// The engine behind it starts on first need, or when startEngine() is
// called after the window's first paint, so that starting it never holds
// back the splash; a navigation asked for before then is kept and loaded
// as soon as it starts.
class WebView : public QWidget
{
    Q_OBJECT
public:
    explicit WebView(QWidget *parent = nullptr);
    ~WebView() override;

    // Takes the address exactly as the caller holds it. Each of these is
    // the user's: a dialog the page has up ends first (see WebPage).
    virtual void Navigate(const QString &address);
    virtual void GoBack();
    virtual void GoForward();
    virtual void Refresh();
    virtual void Stop();

    virtual void startEngine();
    QWebEngineView *engineView() const { return m_view; }

    // How a typed or stored address becomes a URL: one with a scheme as it
    // stands, one without as a web address, an empty or blank one as the
    // empty page.
    static QUrl urlFromAddress(const QString &address);

private:
    QWebEngineProfile *m_profile = nullptr;
    void byUser(std::function<void(QWebEngineView *)> action, bool newPage = true);

    QWebEngineView *m_view = nullptr;
    WebPage *m_page = nullptr;
    std::optional<QUrl> m_pending;
};
