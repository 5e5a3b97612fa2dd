#include "controls/panel.h"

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
