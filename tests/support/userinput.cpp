/*
 * Sends mouse, wheel and key events to a widget's native window, not to the widget, so that Qt
 * finds the receiver by position or focus as with real input. windowOf() finds the window and ends
 * the program if it is not exposed; windowPoint() turns a point in a control into one in that
 * window.
 */
#include "support/userinput.h"

#include <QCoreApplication>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

namespace UserInput {

QWindow *windowOf(const QWidget *widget)
{
    QWindow *window = widget->window()->windowHandle();
    if (!window || !window->isExposed())
        qFatal("user input to %s, whose window is not on screen", qPrintable(widget->objectName()));
    return window;
}

QPoint windowPoint(const QWidget *control, QPoint at)
{
    // (-1, -1) stands for the centre. A control of 80 by 20 at (100, 40) in its window has its
    // centre at (39, 9), which gives (139, 49).
    if (at == QPoint(-1, -1))
        at = control->rect().center();
    return control->mapTo(control->window(), at);
}

void click(const QWidget *control, QPoint at, Qt::KeyboardModifiers modifiers, Qt::MouseButton button)
{
    QTest::mouseClick(windowOf(control), button, modifiers, windowPoint(control, at));
}

void press(const QWidget *control, QPoint at)
{
    QTest::mousePress(windowOf(control), Qt::LeftButton, {}, windowPoint(control, at));
}

void release(const QWidget *control, QPoint at)
{
    QTest::mouseRelease(windowOf(control), Qt::LeftButton, {}, windowPoint(control, at));
}

void moveTo(const QWidget *control, QPoint at)
{
    QTest::mouseMove(windowOf(control), windowPoint(control, at));
}

void clickAt(const QWidget *window, QPoint windowPos)
{
    QTest::mouseClick(windowOf(window), Qt::LeftButton, {}, windowPos);
}

void moveAt(const QWidget *window, QPoint windowPos)
{
    QTest::mouseMove(windowOf(window), windowPos);
}

void wheel(const QWidget *control, int notches, Qt::KeyboardModifiers modifiers, QPoint at)
{
    // QTest has no wheel for a QWindow: the event the window system hands
    // the window, made here.
    QWindow *window = windowOf(control);
    const QPoint pos = windowPoint(control, at);
    // An angle of 120 is one notch, so -2 notches give -240, a turn towards the user. The pixel
    // distance is left empty.
    QWheelEvent event(pos, window->mapToGlobal(pos), QPoint(), QPoint(0, notches * 120), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window, &event);
}

// The widget only tells which window is meant; the key goes to whatever has the focus there.
void key(const QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(windowOf(widget), key, modifiers);
}

void keyRepeat(const QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // Return and Enter carry a text as from a keyboard, other keys none. Just a press marked as
    // auto-repeat follows, without a release.
    const QString text = key == Qt::Key_Return || key == Qt::Key_Enter ? QStringLiteral("\r") : QString();
    QTest::simulateEvent(windowOf(widget), true, key, modifiers, text, true);
}

void type(const QWidget *widget, const QString &text)
{
    QWindow *window = windowOf(widget);
    // The text has to be Latin-1, since each character is sent as a single byte.
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

}
