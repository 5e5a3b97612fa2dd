#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>

class ComboBox;
class Controls;
class QShortcut;
class QWidget;
class WebView;

// The keys every browser has, on the window: Alt+Left back, Alt+Right
// forward, F5 and Ctrl+R refresh, Esc stop while a page loads, Ctrl+L,
// Alt+D and F6 to the address box with its text selected, Alt+Home home.
// Each calls what its toolbar button calls. They act in browser mode only
// (the toolbar shown, the splash gone), never while a modal box is up, and
// a key that the focus widget takes as text (a page's field, the word
// processor) stays there.
class BrowserKeys : public QObject
{
    Q_OBJECT
public:
    explicit BrowserKeys(const Controls &controls);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QShortcut *> makeKeys(const QList<QKeySequence> &keys, void (BrowserKeys::*action)());
    void update();

    void back();
    void forward();
    void refresh();
    void stop();
    void focusAddress();
    void home();

    QWidget *m_window;
    QWidget *m_toolbar;
    QWidget *m_splash;
    WebView *m_web;
    ComboBox *m_cboURL;
    QList<QShortcut *> m_keys;
    QShortcut *m_stop;
    bool m_loading = false;
};
