#include "controls/focuskeeper.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

FocusKeeper::FocusKeeper(QWidget *window, const QList<QWidget *> &fallbacks) : QObject(window), m_window(window)
{
    for (QWidget *fallback : fallbacks)
        m_fallbacks.append(fallback);
    // Shows and hides anywhere in the window, and keys before they reach
    // the focus widget.
    QCoreApplication::instance()->installEventFilter(this);
}

FocusKeeper::~FocusKeeper()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

void FocusKeeper::watchOverlay(QWidget *overlay)
{
    m_focusBeforeOverlay.insert(overlay, nullptr);
    connect(overlay, &QObject::destroyed, this, [this, overlay] { m_focusBeforeOverlay.remove(overlay); });
}

bool FocusKeeper::inWindow(const QWidget *widget) const
{
    return widget && m_window && widget->window() == m_window;
}

QWidget *FocusKeeper::firstShownFallback() const
{
    for (const QPointer<QWidget> &fallback : m_fallbacks)
        if (fallback && fallback->isVisible() && fallback->isEnabled())
            return fallback;
    return nullptr;
}

void FocusKeeper::focusFirstIn(QWidget *panel) const
{
    // The window's tab chain, from its start: the panel's first control in it.
    for (QWidget *w = m_window->nextInFocusChain(); w && w != m_window; w = w->nextInFocusChain()) {
        if (panel->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void FocusKeeper::keepOnShownSoon()
{
    // After the handler that shows and hides: what it shows later may be
    // where the focus belongs.
    if (std::exchange(m_checkPending, true))
        return;
    QMetaObject::invokeMethod(this, &FocusKeeper::keepOnShown, Qt::QueuedConnection);
}

void FocusKeeper::keepOnShown()
{
    m_checkPending = false;
    if (!m_window)
        return;
    // The window's own focus widget, also while a box of its own is up.
    QWidget *focus = m_window->focusWidget();
    const bool parked = m_parked && focus == m_window;
    if (!parked && (!focus || focus == m_window || focus->isVisible()))
        return;
    m_parked = false;
    if (QWidget *target = firstShownFallback()) {
        target->setFocus(Qt::OtherFocusReason);
    } else if (!parked) {
        m_window->setFocus(Qt::OtherFocusReason);
        m_parked = true;
    } else {
        m_parked = true;
    }
}

bool FocusKeeper::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
        if (m_window && watched == m_window->windowHandle())
            keepOnShown();
        break;
    case QEvent::Show:
    case QEvent::Hide: {
        if (!watched->isWidgetType() || !inWindow(static_cast<QWidget *>(watched)))
            break;
        const auto overlay = m_focusBeforeOverlay.find(watched);
        auto *widget = static_cast<QWidget *>(watched);
        QWidget *focus = m_window->focusWidget();
        const bool hidesFocus = event->type() == QEvent::Hide && focus && (focus == widget || widget->isAncestorOf(focus));
        if (overlay == m_focusBeforeOverlay.end() && hidesFocus) {
            // Before Qt passes it on to the next control in the tab chain.
            // With no fallback shown, a mode switch or the splash is hiding
            // a whole set of controls: the next one in the chain may be
            // hidden or disabled next, so the focus waits on the window
            // until the handler has shown what comes instead.
            if (QWidget *target = firstShownFallback()) {
                target->setFocus(Qt::OtherFocusReason);
            } else {
                m_window->setFocus(Qt::OtherFocusReason);
                m_parked = true;
            }
        } else if (overlay != m_focusBeforeOverlay.end()) {
            auto *panel = widget;
            if (event->type() == QEvent::Show) {
                *overlay = focus && !panel->isAncestorOf(focus) ? focus : nullptr;
                focusFirstIn(panel);
            } else if (focus && panel->isAncestorOf(focus)) {
                // Back to where it was; Qt would pass it to the next control.
                QWidget *before = overlay->data();
                if (before && before->isVisible() && before->isEnabled())
                    before->setFocus(Qt::OtherFocusReason);
                else if (QWidget *target = firstShownFallback())
                    target->setFocus(Qt::OtherFocusReason);
            }
        }
        // Nothing for the check to do while the focus is on a shown
        // control and stays there: a picture that blinks does not wake the
        // program a second time for it.
        const bool focusAstray = focus && focus != m_window && !focus->isVisible();
        if (m_parked || hidesFocus || overlay != m_focusBeforeOverlay.end() || focusAstray)
            keepOnShownSoon();
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
