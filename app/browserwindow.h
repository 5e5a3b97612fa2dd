#pragma once

#include "app/startpagelist.h"
#include "controls/design.h"

#include <QWidget>
#include <functional>

class QComboBox;
class TimerScheduler;
class WebView;

struct BrowserOptions
{
    // Where urls.txt and db1.sqlite live; the per-user data folder when empty.
    QString dataFolder;
    // Real time when null; tests drive ticks with a ManualTimerScheduler.
    TimerScheduler *scheduler = nullptr;
    // The web view to use; the real one when not set.
    std::function<WebView *(QWidget *parent)> makeWebView;
    // The start page draw in [0, 1); seeded from the time of day when not set.
    std::function<float()> random;
};

// The main window: every control of the design, and every handler.
class BrowserWindow : public QWidget
{
    Q_OBJECT
public:
    explicit BrowserWindow(BrowserOptions options = {}, QWidget *parent = nullptr);
    ~BrowserWindow() override;

    const Controls &controls() const { return m_controls; }
    WebView *web() const { return m_web; }
    const StartPageList &startPages() const { return m_startPages; }

    static QString defaultDataFolder();

    // Start-up
    void Form_Load();

    // Splash
    void Timer5_Timer();
    void Timer6_Timer();
    void Timer7_Timer();

    // Navigation
    void cmdback_Click();
    void cmdforward_Click();
    void cmdstop_Click();
    void comstop_Click();
    void cmdrefresh_Click();
    void cmdhome_Click();
    void cmdopen_Click();
    void go_Click();
    void cboURL_KeyDown(int keyCode, Qt::KeyboardModifiers shift);

    // Website directory and promotional links; site_Click and site_MouseMove
    // are site3_Click .. site25_Click and site3_MouseMove .. site25_MouseMove.
    void list_Click();
    void cancel_Click();
    void site_Click(int link);
    void site_MouseMove(int link, Qt::MouseButtons button, Qt::KeyboardModifiers shift, QPoint pos);
    void websitelist_MouseMove(Qt::MouseButtons button, Qt::KeyboardModifiers shift, QPoint pos);
    void Form_MouseMove(Qt::MouseButtons button, Qt::KeyboardModifiers shift, QPoint pos);
    void site1_Click();
    void add_Click();
    void getwebsite_Click();

    // Prayers
    void prayerclick_Click();
    void Close1_Click();

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeSpecialControl(const ControlDesign &design, QWidget *parent);
    void connectHandlers();
    void setBackColour(const QColor &colour);

    BrowserOptions m_options;
    Controls m_controls;
    WebView *m_web = nullptr;
    QComboBox *m_cboURL = nullptr;
    StartPageList m_startPages;
    bool m_exposed = false;
};
