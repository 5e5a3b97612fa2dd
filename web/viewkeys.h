#pragma once

#include <QObject>

class QWidget;

// The web view's own keys and what the user does in a page: F3 and
// Shift+F3 find again, Ctrl+plus, Ctrl+minus, Ctrl+0 and Ctrl+wheel zoom,
// Ctrl+Shift+F Family settings.
// The keys act while the focus is inside the view (the page or its find
// bar), so they never reach into the rest of the window. A click or a key
// in a page is noted too (it lets the page ask for a download), and so is
// each widget the engine makes in a page's view (the window's focus chain
// grows).
class ViewKeys : public QObject
{
    Q_OBJECT
public:
    // The keys act inside `view`.
    explicit ViewKeys(QWidget *view);

    // A page's view to watch, and the widgets the engine makes in it.
    void watch(QWidget *pageView);

signals:
    void findAgain(bool backwards);
    // Up (steps > 0) or down, or back to 100 % (0).
    void zoom(int steps);
    void familySettingsAsked();
    void userActed();
    void focusChainChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_wheelDelta = 0;
};
