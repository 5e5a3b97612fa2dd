#pragma once

#include <QObject>
#include <chrono>

class QWebEnginePage;

// Freezes the page of a tab kept behind the others for a while, so that
// tabs left open cost no processor time: its scripts and timers stop until
// the tab comes in front again. A page that plays sound goes on.
class TabFreezer : public QObject
{
public:
    static constexpr std::chrono::milliseconds DefaultDelay = std::chrono::minutes(5);

    explicit TabFreezer(QObject *parent = nullptr) : QObject(parent) {}

    // How long a tab is behind before its page is frozen; for tabs that go
    // behind from now on.
    void setDelay(std::chrono::milliseconds delay) { m_delay = delay; }

    // The page's tab went behind another (or opened there).
    void behind(QWebEnginePage *page);
    // It came in front: its page runs again at once.
    void inFront(QWebEnginePage *page);

private:
    std::chrono::milliseconds m_delay = DefaultDelay;
};
