#pragma once

#include <QLabel>

// A label: caption left-aligned and wrapped at word boundaries inside its
// fixed rectangle, cut off at its height, opaque, without border. It takes
// mouse moves without passing them on; only a label given a move handler
// (setMouseMoveHandled) tracks the pointer and reports each move.
class Label : public QLabel
{
    Q_OBJECT
public:
    explicit Label(QWidget *parent = nullptr);

    void setMouseMoveHandled(bool handled);

    // A label whose click has a handler acts like a link.
    bool isClickable() const;

signals:
    void clicked();
    void mouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, QPoint pos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
};

// A label whose click performs an action: underlined caption and the
// up-arrow pointer.
class LinkLabel : public Label
{
    Q_OBJECT
public:
    explicit LinkLabel(QWidget *parent = nullptr);
};
