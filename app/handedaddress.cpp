#include "app/handedaddress.h"

#include "app/displaymodes.h"
#include "base/logging.h"
#include "controls/design.h"
#include "controls/webview.h"

#include <QApplication>
#include <QEvent>

HandedAddress::HandedAddress(const Controls &controls, DisplayModes *modes)
    : QObject(controls.require<QWidget>("browser")), m_window(controls.require<QWidget>("browser")),
      m_web(controls.require<WebView>("Wweb")), m_modes(modes)
{
    connect(m_modes, &DisplayModes::modeChanged, this, &HandedAddress::openWhenFree);
}

void HandedAddress::open(const QUrl &address)
{
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    if (address.isEmpty())
        return;
    // Enough for any links clicked while a box waits; more would only be
    // tabs nobody asked for one by one.
    if (m_waiting.size() >= MaxWaiting) {
        qCWarning(lcApp, "too many addresses handed over at once; %s is not opened", address.toEncoded().constData());
        return;
    }
    m_waiting.append(address);
    openWhenFree();
}

void HandedAddress::openWhenFree()
{
    if (m_waiting.isEmpty())
        return;
    if (QWidget *box = QApplication::activeModalWidget()) {
        // Once it closes.
        if (m_watchedBox != box) {
            m_watchedBox = box;
            box->installEventFilter(this);
        }
        return;
    }
    if (m_modes->mode() == DisplayModes::Mode::Splash)
        return; // its end changes the mode
    for (const QUrl &address : std::exchange(m_waiting, {}))
        m_web->openTab(QString::fromUtf8(address.toEncoded()));
}

bool HandedAddress::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedBox && event->type() == QEvent::Hide) {
        m_watchedBox->removeEventFilter(this);
        m_watchedBox = nullptr;
        // After the box's own event loop has ended.
        QMetaObject::invokeMethod(this, &HandedAddress::openWhenFree, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}
