#pragma once

#include "places/typedaddress.h"

#include <QObject>
#include <functional>

class AddressSuggestions;
class ComboBox;
class Places;
class Controls;
class WebView;
class QAction;
class QAbstractButton;
class QWidget;

// The navigation commands: the toolbar buttons, the small "GO" and "Stop"
// buttons and Enter in the address box, each one call on the web view.
//
// Back, Forward, Stop, Refresh and Home, the address box's focus and the
// find bar are also the keys every browser has, each one action that its
// button's click and its keys share: Alt+Left, Alt+Right, Esc while a page
// loads, F5 and Ctrl+R, Alt+Home, Ctrl+L, Alt+D and F6 (the address box
// with its text selected), and Ctrl+F in the page. They act in browser mode
// only, never while a modal box is up, and a key that the focus widget
// takes as text (a page's field, the word processor) stays there.
//
// The tab keys of every browser act on the web view's tabs the same way:
// Ctrl+T (a new tab, the address box empty and focused), Ctrl+W and
// Ctrl+F4, Ctrl+Shift+T, Ctrl+Tab and Ctrl+PgDn, Ctrl+Shift+Tab and
// Ctrl+PgUp, Ctrl+1 to Ctrl+8 and Ctrl+9 (the last). The address box shows
// the address of the tab that comes in front, and at its start whether the
// connection to the page shown is secure. Ctrl+P prints the page shown.
//
// What is sent from the address box (Enter, GO) that is no address is
// searched for with the search engine chosen in the box's menu
// (TypedAddress). Once the browser keeps where the user went (setPlaces),
// the box suggests pages as the user types (AddressSuggestions), and the
// keys of every browser reach them: Ctrl+D bookmarks the page shown (a
// star at the end of the box says it is), Ctrl+H history, Ctrl+Shift+O
// the bookmarks, Ctrl+J the downloads, Ctrl+Shift+Delete clearing them.
class Navigation : public QObject
{
    Q_OBJECT
public:
    // Takes its controls from the window's; its dialog belongs to the window.
    Navigation(const Controls &controls, QWidget *window);

    // Browser mode is on: the commands act. Off while the splash shows and
    // in word processor mode, where F5 and Ctrl+R are the editor's.
    void setBrowserMode(bool on);

    // Where the user went is kept there, and the search engine chosen in
    // the file searchEngine.
    void setPlaces(Places *places, const QString &searchEngine);
    // The pop-up beneath the box; null before setPlaces().
    AddressSuggestions *suggestions() const { return m_suggestions; }

signals:
    void historyAsked();
    void bookmarksAsked();

private slots:
    void cmdback_Click();
    void cmdforward_Click();
    void cmdstop_Click();
    void comstop_Click();
    void cmdrefresh_Click();
    void cmdhome_Click();
    void cmdopen_Click();
    void go_Click();
    void cboURL_KeyDown(int keyCode, Qt::KeyboardModifiers shift);

private:
    QAction *command(QWidget *keysOn, const QList<QKeySequence> &keys, void (Navigation::*handler)(),
                     QAbstractButton *button = nullptr);
    void focusAddress();
    // A command of keys alone, on the window.
    void keys(const QList<QKeySequence> &keys, std::function<void()> action);
    void newTab();
    void findInPage();
    // Sent from the box: searched for, or opened as TypedAddress mends it.
    void navigateTyped(const QString &text);
    void addressMenu(const QPoint &at);
    // The engine chosen in the box's menu; DuckDuckGo until one is.
    TypedAddress::Engine searchEngine() const;

    QWidget *m_window;
    WebView *m_web;
    ComboBox *m_cboURL;
    QList<QAction *> m_commands;
    QAction *m_stop = nullptr;
    bool m_browserMode = true;
    AddressSuggestions *m_suggestions = nullptr;
    QString m_searchEngine;
};
