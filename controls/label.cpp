#include "controls/label.h"

#include <QAccessible>
#include <QAction>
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

void Label::setShortcut(const QKeySequence &key)
{
    m_shortcut = key;
    auto *action = new QAction(this);
    action->setShortcut(key);
    // On the label itself: Qt offers the key only while the label is shown
    // and its window is active, so that two labels of one key (the two mode
    // switches) never meet, and a modal box keeps it from acting.
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    connect(action, &QAction::triggered, this, [this] {
        if (isReachable())
            emit clicked();
    });
}

bool Label::isReachable() const
{
    if (!isVisible() || !isEnabled())
        return false;
    // A click reaches it where nothing lies over it (the splash covers the
    // bottom strip; a panel may cover a link).
    const QWidget *top = window();
    constexpr int Step = 3;
    for (int y = 1; y < height(); y += Step)
        for (int x = 1; x < width(); x += Step)
            if (top->childAt(mapTo(top, QPoint(x, y))) == this)
                return true;
    return false;
}

void Label::setKeyCurrent(bool current)
{
    if (std::exchange(m_keyCurrent, current) == current)
        return;
    QAccessible::State changed;
    changed.focused = true;
    QAccessibleStateChangeEvent stateEvent(this, changed);
    QAccessible::updateAccessibility(&stateEvent);
    if (current) {
        QAccessibleEvent focusEvent(this, QAccessible::Focus);
        QAccessible::updateAccessibility(&focusEvent);
    }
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
