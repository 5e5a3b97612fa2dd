#pragma once

#include "controls/webview.h"
#include "support/dialogresponder.h"

#include <QEvent>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

// A web view that only records which operation was called, with which
// string, for tests of the handlers' own logic.
class RecordingWebView : public WebView
{
    Q_OBJECT
public:
    using WebView::WebView;

    void Navigate(const QString &address) override { calls << QStringLiteral("Navigate:") + address; }
    void GoBack() override { calls << QStringLiteral("GoBack"); }
    void GoForward() override { calls << QStringLiteral("GoForward"); }
    void Refresh() override { calls << QStringLiteral("Refresh"); }
    void Stop() override { calls << QStringLiteral("Stop"); }
    void findInPage() override { calls << QStringLiteral("findInPage"); }
    void startEngine() override { engineStarted = true; } // never a real engine
    // Kept apart from the operations: every start asks for them.
    void keepSession(const QString &path) override { sessionPath = path; }
    void endSession() override { sessionEnded = true; }
    void restoreSession(const QByteArray &session, bool replace) override
    {
        restored = session;
        restoreReplaces = replace;
    }

    QStringList calls;
    bool engineStarted = false;
    QString sessionPath;
    bool sessionEnded = false;
    QByteArray restored;
    bool restoreReplaces = false;
};

// A data folder in a temporary directory, with the given start page list
// and, from the start, an address book as the preparation step makes it.
class TestDataFolder
{
public:
    TestDataFolder();
    QString path() const { return m_dir.path(); }
    void writeStartPages(const QByteArray &bytes) const;
    void writeFile(const QString &name, const QByteArray &bytes) const;

    QString bookPath() const { return m_dir.filePath(QStringLiteral("db1.sqlite")); }
    // Replaces the address book with a new SQLite file made by the statements.
    void writeBook(const QStringList &statements) const;
    // Table book with an integer key and the five text fields, and 92 empty rows.
    static const QStringList PreparedBook;

private:
    QTemporaryDir m_dir;
};

// Calls a function each time the object receives an event of the type,
// before the object handles it.
class EventWatch : public QObject
{
public:
    EventWatch(QObject *watched, QEvent::Type type, std::function<void()> onEvent)
        : m_type(type), m_onEvent(std::move(onEvent))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            m_onEvent();
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_onEvent;
};

// Sets up the application as the program does; call from initTestCase().
void setUpTestApplication();

// The web engine module as built.
QString webEngineModuleFile();

#include "app/browserwindow.h"
#include "controls/timer.h"
#include "support/manualscheduler.h"

#include <memory>

// Options for a window over `dataFolder` on a recording web view (put in
// `*web` when given), on the scheduler's virtual time or, when null, real time.
BrowserOptions recordingOptions(const QString &dataFolder, TimerScheduler *scheduler = nullptr,
                                RecordingWebView **web = nullptr);

// The main window on virtual time with a recording web view and its own data
// folder: nothing ticks until the test advances the clock.
class TestWindow
{
public:
    explicit TestWindow(const QByteArray &startPages = QByteArrayLiteral("http://start.example/\r\n"),
                        float draw = 0.0f, const std::function<void(BrowserOptions &)> &adjust = {});
    ~TestWindow();

    BrowserWindow *operator->() const { return m_window.get(); }
    BrowserWindow &window() const { return *m_window; }
    QWidget *widget(const QString &name) const { return m_window->controls().widget(name); }
    template<typename T>
    T *get(const QString &name) const { return m_window->controls().get<T>(name); }
    Timer *timer(const QString &name) const { return m_window->controls().timer(name); }

    // Runs the splash to its end (welcome box answered).
    void endSplash();
    // Shows the window and waits until it is on screen; false if it never is.
    bool showOnScreen();
    // The controls that Tab (or Shift+Tab) visits from `first`, by name,
    // until the focus comes back round to it; keys go to the window.
    QStringList tabChain(const QString &first, bool backwards = false) const;
    // The controls shown directly on the window, by name, sorted.
    QStringList shownOnWindow() const;

    TestDataFolder data;
    ManualTimerScheduler clock;
    RecordingWebView *web = nullptr;

private:
    std::unique_ptr<BrowserWindow> m_window;
};

// The controls each display mode shows directly on the window, sorted.
QStringList browserModeSet();
QStringList wordProcessorModeSet();
