#pragma once

#include <QFrame>

// A container shown and hidden as a whole, with its own background and
// optionally the standard single frame border.
class Panel : public QFrame
{
    Q_OBJECT
public:
    explicit Panel(QWidget *parent = nullptr);

    void setSingleBorder(bool border);
    // Turns on the panel's own mouse-move handler (moves over its background).
    void setMouseMoveHandled(bool handled);

signals:
    void mouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, QPoint pos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
};
