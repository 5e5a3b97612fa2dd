#pragma once

#include <QFrame>
#include <QPointer>

class QAbstractButton;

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

    // The button that Esc presses while the focus is inside the panel (its
    // "Close"), before any key of the window takes Esc.
    void setCancelButton(QAbstractButton *button);

    // The order in which a screen reader reads the panel's controls, where
    // top to bottom and left to right does not say it (columns); empty for
    // that order.
    void setReadingOrder(const QList<QWidget *> &order);
    QList<QWidget *> readingOrder() const;

signals:
    void mouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, QPoint pos);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    bool isCancelKey(const QKeyEvent *event) const;

    QPointer<QAbstractButton> m_cancel;
    QList<QPointer<QWidget>> m_readingOrder;
};
