#pragma once

#include <QPoint>
#include <QString>
#include <Qt>

class QWidget;
class QWindow;

// A user's input, delivered as the window system delivers it: to the
// shown window's QWindow, keys to whatever has the focus there, clicks and
// moves at window coordinates. Focus proxies, event filters, shortcuts,
// stacking and modal windows then act as they do for a user.
namespace UserInput {

// The QWindow of the widget's top-level window; it must be on screen.
QWindow *windowOf(const QWidget *widget);

// The point of `control` in its window's coordinates: `at` in the
// control's own coordinates, its centre when `at` is not given.
QPoint windowPoint(const QWidget *control, QPoint at = QPoint(-1, -1));

// A click at a point of the control (its centre by default). Whatever lies
// on top at that point of the window gets it, as for a user.
void click(const QWidget *control, QPoint at = QPoint(-1, -1), Qt::KeyboardModifiers modifiers = {},
           Qt::MouseButton button = Qt::LeftButton);
void press(const QWidget *control, QPoint at = QPoint(-1, -1));
void release(const QWidget *control, QPoint at = QPoint(-1, -1));
void moveTo(const QWidget *control, QPoint at = QPoint(-1, -1));
// A click or move at a point of the window itself.
void clickAt(const QWidget *window, QPoint windowPos);
void moveAt(const QWidget *window, QPoint windowPos);

// A turn of the mouse wheel by `notches` (up or away from the user when
// positive) over a point of the control, its centre by default.
void wheel(const QWidget *control, int notches, Qt::KeyboardModifiers modifiers = {},
           QPoint at = QPoint(-1, -1));

// A key pressed and released in the window of `widget`.
void key(const QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers = {});
// One more press of a key that is held down (an auto-repeat).
void keyRepeat(const QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers = {});
// Text typed key by key.
void type(const QWidget *widget, const QString &text);

}
