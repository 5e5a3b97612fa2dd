#include "controls/label.h"

#include <QMetaMethod>
#include <QMouseEvent>

Label::Label(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setMargin(0);
    setIndent(0);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
}

void Label::setMouseMoveHandled(bool handled)
{
    setMouseTracking(handled);
}

bool Label::isClickable() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&Label::clicked));
}

void Label::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void Label::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasPressed = m_pressed;
    m_pressed = false;
    event->accept();
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void Label::mouseMoveEvent(QMouseEvent *event)
{
    // A label takes every move that reaches it; only one with a handler
    // tracks the pointer, so only its moves are reported.
    event->accept();
    if (hasMouseTracking())
        emit mouseMove(event->buttons(), event->modifiers(), event->position().toPoint());
}

LinkLabel::LinkLabel(QWidget *parent) : Label(parent)
{
    setCursor(Qt::UpArrowCursor);
}
