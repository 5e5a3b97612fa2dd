#pragma once

#include <QObject>

class ComboBox;
class Controls;
class WebView;
class QWidget;

// The navigation commands: the toolbar buttons, the small "GO" and "Stop"
// buttons and Enter in the address box, each one call on the web view.
class Navigation : public QObject
{
    Q_OBJECT
public:
    // Takes its controls from the window's; its dialog belongs to the window.
    Navigation(const Controls &controls, QWidget *window);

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
    QWidget *m_window;
    WebView *m_web;
    ComboBox *m_cboURL;
};
