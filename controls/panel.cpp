#include "controls/panel.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMouseEvent>

Panel::Panel(QWidget *parent) : QFrame(parent)
{
    setAutoFillBackground(true);
    setFrameStyle(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
}

void Panel::setSingleBorder(bool border)
{
    setFrameStyle(border ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
    setLineWidth(1);
}

void Panel::setMouseMoveHandled(bool handled)
{
    setMouseTracking(handled);
}

void Panel::mousePressEvent(QMouseEvent *event)
{
    // A click on the panel lands on it and does nothing.
    event->accept();
}

void Panel::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (hasMouseTracking())
        emit mouseMove(event->buttons(), event->modifiers(), event->position().toPoint());
}

void Panel::setCancelButton(QAbstractButton *button)
{
    m_cancel = button;
}

void Panel::setReadingOrder(const QList<QWidget *> &order)
{
    m_readingOrder.clear();
    for (QWidget *widget : order)
        m_readingOrder.append(widget);
}

QList<QWidget *> Panel::readingOrder() const
{
    QList<QWidget *> order;
    for (const QPointer<QWidget> &widget : m_readingOrder)
        if (widget)
            order.append(widget);
    return order;
}

bool Panel::isCancelKey(const QKeyEvent *event) const
{
    return m_cancel && event->key() == Qt::Key_Escape
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool Panel::event(QEvent *event)
{
    // A key the focus widget inside leaves alone comes up to the panel;
    // taking Esc here keeps a window key of Esc (Stop while a page loads)
    // from acting instead.
    if (event->type() == QEvent::ShortcutOverride && isCancelKey(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return QFrame::event(event);
}

void Panel::keyPressEvent(QKeyEvent *event)
{
    if (isCancelKey(event)) {
        if (!event->isAutoRepeat() && m_cancel->isVisible() && m_cancel->isEnabled())
            m_cancel->click();
        event->accept();
        return;
    }
    QFrame::keyPressEvent(event);
}
