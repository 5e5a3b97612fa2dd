#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class QWidget;
class WebPage;

// Notices when the page shown does not answer while the user waits on it:
// after a navigation, Refresh or Stop, the page is asked a trivial question
// (a script in a world of the program's own); a page whose answer, or the
// load it was asked for, has not come after five seconds is hung (a script
// in an endless loop). A box then says so and offers to stop the page: its
// render process is ended and what the user asked for is carried out again.
// Nothing is checked while nothing is waited for.
class HangWatch : public QObject
{
    Q_OBJECT
public:
    static constexpr int PatienceMs = 5000;

    HangWatch(WebPage *page, QWidget *boxParent);

    // The user asked for something of the page; `again` carries it out once
    // more after a hung page was stopped.
    void watch(std::function<void()> again);

private:
    void ask();
    void settle();
    void onUnanswered();

    QPointer<WebPage> m_page;
    QPointer<QWidget> m_boxParent;
    QTimer m_patience;
    std::function<void()> m_again;
    quint64 m_round = 0;
};
