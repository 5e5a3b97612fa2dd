#pragma once

#include "controls/design.h"

#include <QWidget>
#include <functional>
#include <memory>

class AddressBook;
class ComboBox;
class OptionGroup;
class PrintService;
class RichTextBox;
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
    // Ends the program for "Exit"; leaves the event loop when not set.
    std::function<void()> quit;
    // The printer service; the system's default printer when null.
    PrintService *printService = nullptr;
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

    // Display modes
    void launch2_Click();
    void launch1_Click();

    // Clock, logo blink, credits and exit
    void cmdtime_Click();
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();
    void Timer4_Timer();
    void credits_Click();
    void cmdexit_Click();

    // Word processor
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command5_Click();
    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void Option4_Click();
    void Option5_Click();
    void Option6_Click();
    void Option7_Click();
    void Option8_Click();
    void Command4_Click();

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
    void writeStyles(bool bold, bool italic, bool strikeThru, bool underline);
    bool printerinstalled();

    BrowserOptions m_options;
    Controls m_controls;
    WebView *m_web = nullptr;
    ComboBox *m_cboURL = nullptr;
    RichTextBox *m_textbox = nullptr;
    OptionGroup *m_sizes = nullptr;
    std::unique_ptr<PrintService> m_ownPrintService;
    bool m_exposed = false;
    qint64 m_clockSecond = -1; // the second since the epoch the clock label shows

    // ---- Address book ----
public:
    void Label20_Click();
    void Command12_Click();
    AddressBook *addressBook() const { return m_addressBook; }

protected:
    // A normal close writes the address book's pending change first.
    void closeEvent(QCloseEvent *event) override;

private:
    void setUpAddressBook();
    AddressBook *m_addressBook = nullptr;
};
