#include "web/browserkeys.h"

#include "controls/addresses.h"
#include "controls/combobox.h"
#include "controls/design.h"
#include "controls/webview.h"

#include <QEvent>
#include <QLineEdit>
#include <QShortcut>

BrowserKeys::BrowserKeys(const Controls &controls)
    : QObject(controls.require<QWidget>("browser")), m_window(controls.require<QWidget>("browser")),
      m_toolbar(controls.require<QWidget>("cmdback")), m_splash(controls.require<QWidget>("opening")),
      m_web(controls.require<WebView>("Wweb")), m_cboURL(controls.require<ComboBox>("cboURL"))
{
    m_keys << makeKeys({QKeySequence(Qt::ALT | Qt::Key_Left)}, &BrowserKeys::back)
           << makeKeys({QKeySequence(Qt::ALT | Qt::Key_Right)}, &BrowserKeys::forward)
           << makeKeys({QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)}, &BrowserKeys::refresh)
           << makeKeys({QKeySequence(Qt::CTRL | Qt::Key_L), QKeySequence(Qt::ALT | Qt::Key_D),
                        QKeySequence(Qt::Key_F6)},
                       &BrowserKeys::focusAddress)
           << makeKeys({QKeySequence(Qt::ALT | Qt::Key_Home)}, &BrowserKeys::home);
    // Esc is everyone's key (a page's own dialogs, a menu, a field): it is
    // taken only while there is a load to stop.
    m_stop = makeKeys({QKeySequence(Qt::Key_Escape)}, &BrowserKeys::stop).constFirst();

    connect(m_web, &WebView::loadingChanged, this, [this](bool loading) {
        m_loading = loading;
        update();
    });
    // The mode shows in the toolbar and the splash panel.
    m_toolbar->installEventFilter(this);
    m_splash->installEventFilter(this);
    update();
}

QList<QShortcut *> BrowserKeys::makeKeys(const QList<QKeySequence> &keys, void (BrowserKeys::*action)())
{
    QList<QShortcut *> made;
    for (const QKeySequence &key : keys) {
        // A window shortcut: a modal box, being the active window then,
        // keeps it from acting.
        auto *shortcut = new QShortcut(key, m_window);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
        made << shortcut;
    }
    return made;
}

bool BrowserKeys::eventFilter(QObject *watched, QEvent *event)
{
    // Sent on every explicit show or hide, shown window or not.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        update();
    return QObject::eventFilter(watched, event);
}

void BrowserKeys::update()
{
    // A disabled shortcut lets its key go on to the focus widget: in word
    // processor mode F5 and Ctrl+R are the editor's.
    const bool browserMode = !m_toolbar->isHidden() && m_splash->isHidden();
    for (QShortcut *key : std::as_const(m_keys))
        key->setEnabled(browserMode);
    m_stop->setEnabled(browserMode && m_loading);
}

void BrowserKeys::back() { m_web->GoBack(); }
void BrowserKeys::forward() { m_web->GoForward(); }
void BrowserKeys::refresh() { m_web->Refresh(); }
void BrowserKeys::stop() { m_web->Stop(); }
void BrowserKeys::home() { m_web->Navigate(Addresses::Home); }

void BrowserKeys::focusAddress()
{
    m_cboURL->setFocus(Qt::ShortcutFocusReason);
    m_cboURL->lineEdit()->selectAll();
}
