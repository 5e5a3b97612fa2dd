#pragma once

#include <QObject>

class Controls;
class Timer;
class WebView;
class QWidget;

// The two display modes. Each switch shows the controls of one mode, hides
// those of the other, turns the logo blink on or off and sets the window's
// background. An open panel stays as it is.
class DisplayModes : public QObject
{
    Q_OBJECT
public:
    explicit DisplayModes(const Controls &controls);

private slots:
    void launch2_Click();
    void launch1_Click();

private:
    QWidget *m_window;
    WebView *m_web;
    QWidget *m_textbox;
    Timer *m_timer3, *m_timer4;
    QWidget *m_cmdback, *m_cmdforward, *m_cmdstop, *m_cmdhome, *m_cmdrefresh, *m_cmdopen, *m_cmdtime, *m_cmdexit;
    QWidget *m_go, *m_comstop, *m_cboURL, *m_address, *m_credits, *m_christian, *m_label1, *m_ovx0, *m_ovx1;
    QWidget *m_site1, *m_list, *m_add, *m_getwebsite, *m_prayerclick, *m_Label20, *m_launch1, *m_launch2;
    QWidget *m_Command1, *m_Command2, *m_Command3, *m_Command4, *m_Command5;
    QWidget *m_Option1, *m_Option2, *m_Option3, *m_Option4, *m_Option5, *m_Option6, *m_Option7, *m_Option8;
};
