/*
 * Runs the built program in scratch folders and works its windows from outside through xdotool.
 * The constructor sets up one environment, has the preparation script run under it, and start()
 * hands the same environment to each copy. The fixture owns the copies and kills those still
 * running at its end. Their standard error stays readable, because waitUntilSplashEnds() looks
 * there for a log line that the environment switches on.
 */
#include "support/realprogram.h"

#include "support/processtree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <algorithm>
#include <sys/stat.h>

RealProgram::RealProgram()
{
    m_env = QProcessEnvironment::systemEnvironment();
    m_env.insert("XDG_DATA_HOME", m_data.path());
    m_env.insert("XDG_RUNTIME_DIR", m_runtime.path());
    m_env.insert("QT_QPA_PLATFORM", "xcb");
    // Never the publisher of the lists of sites (tests/CMakeLists.txt).
    if (m_env.value("ORVEXA_SITE_LIST_SOURCES").isEmpty())
        m_env.insert("ORVEXA_SITE_LIST_SOURCES", "http://127.0.0.1:9/");
    // The start-up log says when the splash has ended.
    m_env.insert("QT_LOGGING_RULES", "orvexa.startup.debug=true");
    // Qt refuses a runtime folder others may enter.
    ::chmod(QFile::encodeName(m_runtime.path()).constData(), 0700);
    QProcess prepare;
    prepare.setProcessEnvironment(m_env);
    prepare.start(QStringLiteral(ORVEXA_SOURCE_DIR "/tools/prepare-data.sh"));
    // exitCode() means nothing until the script has ended, so the wait comes first. A script that
    // cannot start or takes over a minute leaves the fixture not ready.
    m_ready = m_data.isValid() && m_runtime.isValid() && prepare.waitForFinished(60000) && prepare.exitCode() == 0;
}

RealProgram::~RealProgram()
{
    for (const auto &copy : m_copies)
        kill(copy.get());
}

bool RealProgram::kill(QProcess *copy)
{
    if (copy->state() == QProcess::NotRunning)
        return true;
    // Read while the copy still lives: once it is dead its children get another parent and can no
    // longer be found from its pid.
    const QList<qint64> engine = ProcessTree::descendants(copy->processId());
    copy->kill();
    if (!copy->waitForFinished(30000))
        return false;
    // Waits for the /proc entries themselves to go, so a zombie still counts as present here.
    return QTest::qWaitFor([&engine] {
        return std::none_of(engine.cbegin(), engine.cend(),
                            [](qint64 pid) { return QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)); });
    }, 30000);
}

QString RealProgram::dataFolder() const
{
    return m_data.path() + QStringLiteral("/orvexa");
}

bool RealProgram::writeStartPages(const QByteArray &bytes) const
{
    QFile urls(dataFolder() + QStringLiteral("/urls.txt"));
    return urls.open(QIODevice::WriteOnly | QIODevice::Truncate) && urls.write(bytes) == bytes.size();
}

// A copy that keeps running makes this call last about three seconds, the time in which an early
// crash is looked for. The pointer stays valid as long as the fixture, however many copies follow.
QProcess *RealProgram::start(const QStringList &arguments, const QString &folder)
{
    auto copy = std::make_unique<QProcess>();
    copy->setProcessEnvironment(m_env);
    copy->setProcessChannelMode(QProcess::ForwardedOutputChannel);
    if (!folder.isEmpty())
        copy->setWorkingDirectory(folder);
    // Made absolute from the test's own folder, as the copy may be given another working folder.
    copy->start(QFileInfo(qEnvironmentVariable("ORVEXA_PROGRAM")).absoluteFilePath(), arguments);
    copy->waitForStarted();
    // Now and then the virtual X server refuses a new client for a moment
    // and Qt aborts before anything of the program runs: said, and started
    // once more. A crash of the program's own stays a crash the second time.
    if (QTest::qWaitFor([&copy] { return copy->state() == QProcess::NotRunning; }, 3000)
        && copy->exitStatus() == QProcess::CrashExit) {
        // What it said, and whether the display takes a client now, for
        // whoever looks into why.
        qWarning("the program ended at once with signal %d, saying: %s; the display then: %s; starting it once more",
                 copy->exitCode(), copy->readAllStandardError().trimmed().constData(),
                 Desktop::xdotool({"getdisplaygeometry"}).constData());
        // Without arguments, start() uses the program and arguments of the first call again.
        copy->start();
        copy->waitForStarted();
    }
    m_copies.push_back(std::move(copy));
    return m_copies.back().get();
}

bool RealProgram::waitUntilSplashEnds(QProcess *copy)
{
    // Reading takes the bytes out of the process, so they are gathered here: a second call still
    // finds the line, and a line that comes in two pieces is found too.
    QByteArray &said = m_said[copy];
    return QTest::qWaitFor([&] {
        said += copy->readAllStandardError();
        return said.contains("splash ended:");
    }, 60000);
}

bool RealProgram::closeWelcomeBox()
{
    using namespace Desktop;
    if (!QTest::qWaitFor([] { return !visibleWindow(MainTitle).isEmpty() && !visibleWindow(BoxTitle).isEmpty(); },
                         60000))
        return false;
    // The key goes to whichever window has the focus, so the box gets it first and --sync holds
    // until it has.
    xdotool({"windowfocus", "--sync", QString::fromLatin1(visibleWindow(BoxTitle))});
    xdotool({"key", "Return"});
    return QTest::qWaitFor([] { return visibleWindow(BoxTitle).isEmpty(); }, 30000);
}

QByteArray Desktop::xdotool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput().trimmed();
}

QByteArray Desktop::visibleWindow(const QString &title)
{
    return xdotool({"search", "--onlyvisible", "--name", title}).split('\n').value(0);
}

int Desktop::visibleWindows(const QString &title)
{
    const QByteArray found = xdotool({"search", "--onlyvisible", "--name", title});
    // The trimmed output of two windows holds one line break, which gives 2. Empty output is told
    // apart because it would count as 1.
    return found.isEmpty() ? 0 : int(found.count('\n')) + 1;
}
