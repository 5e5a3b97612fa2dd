#pragma once

#include <QObject>

class Controls;
class Timer;
class WebView;
class QWidget;

// The five-second splash: the welcome box at once, the browser controls
// kept hidden behind the splash panel, then browser mode.
class Splash : public QObject
{
    Q_OBJECT
public:
    explicit Splash(const Controls &controls);

private slots:
    void Timer7_Timer();
    void Timer5_Timer();
    void Timer6_Timer();

private:
    QWidget *m_window;
    WebView *m_web;
    Timer *m_timer3, *m_timer4, *m_timer5, *m_timer6, *m_timer7;
    QWidget *m_opening;
    QWidget *m_cmdback, *m_cmdforward, *m_cmdstop, *m_cmdhome, *m_cmdrefresh, *m_cmdopen, *m_cmdtime, *m_cmdexit;
    QWidget *m_go, *m_comstop, *m_cboURL, *m_address, *m_credits, *m_christian, *m_ovx0, *m_ovx1;
    QWidget *m_site1, *m_list, *m_add, *m_getwebsite, *m_launch2;
};
