#pragma once

#include <QObject>
#include <QUrl>
#include <functional>

class Controls;
class Timer;
class WebView;
class QWidget;

// The window's load handler: a random page of the start page list, the
// window maximised, the clock's timers off.
class StartPage : public QObject
{
    Q_OBJECT
public:
    // random draws in [0, 1).
    // An address given opens in place of the list's page; the list is
    // read all the same.
    StartPage(const Controls &controls, const QString &listPath, std::function<float()> random,
              const QUrl &address = {});

    // Runs once, when the window is made, before any timer can tick.
    void Form_Load();

private:
    QWidget *m_window;
    WebView *m_web;
    Timer *m_timer1;
    Timer *m_timer2;
    QString m_listPath;
    std::function<float()> m_random;
    QUrl m_address;
};
