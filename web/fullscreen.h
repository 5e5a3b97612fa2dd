#pragma once

#include <QObject>
#include <QPointer>

class FullScreenWindow;
class PageTab;
class QWebEngineFullScreenRequest;

// A tab's page on the whole screen while it asks (a video's full-screen
// button, a page's requestFullscreen()), one page at a time, until the page
// or the user (Esc) ends it; then the page goes back to its tab.
class FullScreen : public QObject
{
public:
    explicit FullScreen(QObject *parent = nullptr) : QObject(parent) {}
    ~FullScreen() override;

    void request(PageTab *tab, QWebEngineFullScreenRequest request);
    // The page goes back to its tab, which takes the focus if it is shown.
    void leave();
    // The tab closes: its page leaves the whole screen first.
    void tabCloses(PageTab *tab);

    // The window showing the page, while there is one.
    FullScreenWindow *window() const { return m_window; }

private:
    QPointer<FullScreenWindow> m_window;
    PageTab *m_tab = nullptr;
};
