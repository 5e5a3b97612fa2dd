#pragma once

#include <QProcess>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <vector>

// The built program, run as a user runs it on the X display the test has:
// a scratch data folder made by the preparation step as for a new user, and
// a runtime folder of its own, so that its copies meet only each other.
class RealProgram
{
public:
    RealProgram();
    ~RealProgram();

    // The preparation step ran and the folders are there.
    bool isReady() const { return m_ready; }
    QString dataFolder() const;
    QString runtimeFolder() const { return m_runtime.path(); }
    bool writeStartPages(const QByteArray &bytes) const;
    QProcessEnvironment environment() const { return m_env; }

    // Starts a copy with the arguments; it is killed, if still running,
    // when the fixture goes.
    QProcess *start(const QStringList &arguments = {}, const QString &folder = {});
    // Waits for the main window and closes the welcome box with Return.
    bool closeWelcomeBox();
    // Waits until the copy's splash has ended and the browser's controls
    // are shown (it says so in its start-up log).
    bool waitUntilSplashEnds(QProcess *copy);
    // kill -9 to a copy; returns once its engine processes have followed
    // it, as after a crash. Started in the same instant, the next copy was
    // now and then refused by the X server and ended at once.
    bool kill(QProcess *copy);

private:
    QTemporaryDir m_data;
    QTemporaryDir m_runtime;
    QProcessEnvironment m_env;
    std::vector<std::unique_ptr<QProcess>> m_copies;
    // What each copy said on standard error so far.
    std::map<QProcess *, QByteArray> m_said;
    bool m_ready = false;
};

namespace Desktop {
inline const QString MainTitle = QStringLiteral("^Orvexa's Christian Webbrowser version1$");
inline const QString BoxTitle = QStringLiteral("^Orvexa's Christian Webbrowser$"); // every message box

// Runs xdotool and gives what it printed; empty when it failed or took too long.
QByteArray xdotool(const QStringList &args);
// The first shown window whose title matches; empty when there is none.
QByteArray visibleWindow(const QString &title);
// How many shown windows have a matching title.
int visibleWindows(const QString &title);
}
