#pragma once

#include <QWidget>

// A straight line drawn on its container. It takes no mouse events, so the
// pointer over it counts as over whatever lies beneath.
class Line : public QWidget
{
    Q_OBJECT
public:
    explicit Line(QWidget *parent = nullptr);

    // Ends in pixels relative to the container; the widget is clipped by the
    // container like any child, so a line running past its edge is cut off.
    void setEnds(QPoint from, QPoint to);
    void setColour(const QColor &colour);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPoint m_from, m_to;
    QColor m_colour = Qt::black;
};
