#include "web/tabfreezer.h"

#include <QTimer>
#include <QWebEnginePage>

namespace {
// The page's own countdown, which goes with the page.
class Countdown : public QTimer
{
public:
    explicit Countdown(QWebEnginePage *page) : QTimer(page), m_page(page)
    {
        setObjectName(QStringLiteral("freezeCountdown"));
        setSingleShot(true);
        connect(this, &QTimer::timeout, this, &Countdown::freeze);
        // Its sound ended while it was behind: it may be frozen after the
        // same wait as any other.
        connect(page, &QWebEnginePage::recommendedStateChanged, this, [this](QWebEnginePage::LifecycleState state) {
            if (state != QWebEnginePage::LifecycleState::Active && behind && !isActive()
                && m_page->lifecycleState() == QWebEnginePage::LifecycleState::Active)
                start();
        });
    }

    bool behind = false;

private:
    void freeze()
    {
        // The engine keeps a page on screen, or one that plays sound,
        // running.
        if (behind && !m_page->isVisible() && !m_page->recentlyAudible()
            && m_page->recommendedState() != QWebEnginePage::LifecycleState::Active)
            m_page->setLifecycleState(QWebEnginePage::LifecycleState::Frozen);
    }

    QWebEnginePage *m_page;
};

Countdown *countdownOf(QWebEnginePage *page)
{
    auto *countdown = page->findChild<Countdown *>(QStringLiteral("freezeCountdown"), Qt::FindDirectChildrenOnly);
    return countdown ? countdown : new Countdown(page);
}
}

void TabFreezer::behind(QWebEnginePage *page)
{
    Countdown *countdown = countdownOf(page);
    countdown->behind = true;
    countdown->setInterval(m_delay);
    countdown->start();
}

void TabFreezer::inFront(QWebEnginePage *page)
{
    Countdown *countdown = countdownOf(page);
    countdown->behind = false;
    countdown->stop();
    if (page->lifecycleState() != QWebEnginePage::LifecycleState::Active)
        page->setLifecycleState(QWebEnginePage::LifecycleState::Active);
}
