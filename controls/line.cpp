/*
 * Keeps a line's two ends in the container's coordinates, lays the widget over the rectangle they
 * span and shifts them by its position when painting.
 */
#include "controls/line.h"

#include <QPainter>

Line::Line(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void Line::setEnds(QPoint from, QPoint to)
{
    m_from = from;
    m_to = to;
    setGeometry(QRect(from, to).normalized().adjusted(0, 0, 1, 1));
    update();
}

void Line::setColour(const QColor &colour)
{
    m_colour = colour;
    update();
}

void Line::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(m_colour);
    // With the widget at (20, 30), an end at (50, 30) is drawn at (30, 0).
    painter.drawLine(m_from - pos(), m_to - pos());
}
