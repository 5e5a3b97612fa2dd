#pragma once

#include <QKeySequence>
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

    // A key that clicks the label while it could be clicked: shown, in the
    // active window and not wholly covered by a control laid over it.
    void setShortcut(const QKeySequence &key);
    QKeySequence shortcut() const { return m_shortcut; }
    // Where a click would land on it: some part of it is not covered.
    bool isReachable() const;

    // The link that the keys have made current among its group (shown as
    // the pointer shows it), which a screen reader follows as the focus.
    void setKeyCurrent(bool current);
    bool isKeyCurrent() const { return m_keyCurrent; }

signals:
    void clicked();
    void mouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, QPoint pos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
    bool m_keyCurrent = false;
    QKeySequence m_shortcut;
};

// A label whose click performs an action: underlined caption and the
// up-arrow pointer.
class LinkLabel : public Label
{
    Q_OBJECT
public:
    explicit LinkLabel(QWidget *parent = nullptr);
};
