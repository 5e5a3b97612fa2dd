#pragma once

#include <QPointer>
#include <QWidget>

class PageView;
class QLabel;
class QWebEnginePage;
class QWebEngineView;

// A page alone on the whole screen, as a video or a page asks: a window of
// its own whose view shows the page while the page's own view waits empty.
// Esc (or closing the window) asks to leave; giveBack() returns the page to
// its view, with everything it holds.
class FullScreenWindow : public QWidget
{
    Q_OBJECT
public:
    FullScreenWindow(QWebEnginePage *page, QWebEngineView *pageView);
    ~FullScreenWindow() override;

    PageView *view() const { return m_view; }
    void giveBack();

signals:
    void leaveRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    PageView *m_view;
    QPointer<QWebEnginePage> m_page;
    QPointer<QWebEngineView> m_pageView;
    QLabel *m_hint;
};
