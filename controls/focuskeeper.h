#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// Keeps the keyboard on shown controls of a window. Qt moves the focus on
// when the focused widget is hidden, but only to a shown widget that takes
// it, and leaves it where it was when there is none at that moment (a mode
// switch hides the address box before it shows the editor): the hidden
// control would go on taking every key.
//
// When a control with the focus is hidden, the focus goes to the first
// shown of the fallbacks rather than to the next control in the tab chain
// (leaving the editor for the browser puts it on the page). Left on a
// hidden control, it goes there once the handler has run, or else to the
// window itself, where keys reach no control, until a fallback is shown
// (the splash hides every control that could take it; its end shows the
// web view). A key that arrives before that finds it done. A panel laid
// over the window takes the focus on its first control in the tab order
// when it opens, and gives it back, when it closes with the focus inside
// it, to where it was when the panel opened.
class FocusKeeper : public QObject
{
    Q_OBJECT
public:
    FocusKeeper(QWidget *window, const QList<QWidget *> &fallbacks);
    ~FocusKeeper() override;

    void watchOverlay(QWidget *overlay);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Moves the focus off a hidden control, or onto a shown fallback when
    // no control has it.
    void keepOnShown();
    void keepOnShownSoon();
    QWidget *firstShownFallback() const;
    void focusFirstIn(QWidget *panel) const;
    bool inWindow(const QWidget *widget) const;

    QPointer<QWidget> m_window;
    QList<QPointer<QWidget>> m_fallbacks;
    QHash<QObject *, QPointer<QWidget>> m_focusBeforeOverlay;
    bool m_checkPending = false;
    // The focus was put on the window itself, for want of a shown fallback.
    bool m_parked = false;
};
