#include "web/hangwatch.h"

#include "controls/dialogs.h"
#include "web/webpage.h"

#include <QWebEngineScript>

HangWatch::HangWatch(WebPage *page, QWidget *boxParent) : QObject(page), m_page(page), m_boxParent(boxParent)
{
    m_patience.setSingleShot(true);
    m_patience.setTimerType(Qt::PreciseTimer); // never sooner
    m_patience.setInterval(PatienceMs);
    connect(&m_patience, &QTimer::timeout, this, &HangWatch::onUnanswered);
    // What the user asked for has taken effect, or the page is gone.
    connect(page, &QWebEnginePage::loadFinished, this, &HangWatch::settle);
    connect(page, &QWebEnginePage::renderProcessTerminated, this, &HangWatch::settle);
}

void HangWatch::watch(std::function<void()> again)
{
    m_again = std::move(again);
    ask();
}

void HangWatch::ask()
{
    const quint64 round = ++m_round;
    m_patience.start();
    // Answered by any page whose script is not stuck; never by one in an
    // endless loop.
    m_page->runJavaScript(QStringLiteral("0"), QWebEngineScript::ApplicationWorld, [this, round](const QVariant &) {
        if (round == m_round)
            settle();
    });
}

void HangWatch::settle()
{
    ++m_round; // a late answer changes nothing
    m_patience.stop();
}

void HangWatch::onUnanswered()
{
    if (!m_page)
        return;
    const QUrl url = m_page->url();
    const QString host = url.host().isEmpty() ? url.toDisplayString() : url.host();
    const bool stop = Dialogs::question(m_boxParent, QStringLiteral("The page at %1 is not responding.").arg(host),
                                        QStringLiteral("Stop the page"), QStringLiteral("Wait"));
    if (!m_page)
        return;
    if (!stop) {
        ask(); // and asked again if it still does not answer
        return;
    }
    settle();
    m_page->endRenderProcess(std::exchange(m_again, {}));
}
