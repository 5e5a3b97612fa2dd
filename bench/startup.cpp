// Start-up benchmark: time from process start to the first paint of the
// window; CPU and wake-ups during the splash, at rest, with the clock and in
// the word processor; the unique memory of the whole process tree; each
// beside a minimal Qt WebEngine browser on the same page.
#include "support/processtree.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <cstdio>
#include <csignal>
#include <unistd.h>
#include <utility>

namespace {

// The process and every process below it.
QList<qint64> processTree(qint64 root)
{
    return QList<qint64>{root} + ProcessTree::descendants(root);
}

// The open pages the browser keeps while it runs. The benchmark ends it with
// a kill, which the next start would take for a crash and ask about.
QString sessionFile;

void stop(QProcess &process)
{
    const QList<qint64> tree = processTree(process.processId());
    process.kill();
    process.waitForFinished(10000);
    for (qint64 pid : tree)
        ::kill(pid_t(pid), SIGKILL);
    if (!sessionFile.isEmpty())
        QFile::remove(sessionFile);
}

QProcessEnvironment environment(const QString &dataHome)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The program says when it first painted through its start-up log.
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("orvexa.startup.debug=true"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    return env;
}

// Serves the start page on 127.0.0.1 and notes when the page, once shown,
// asks for its picture.
class PageServer : public QObject
{
public:
    PageServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
        });
    }
    QString pageUrl() const { return QStringLiteral("http://127.0.0.1:%1/page.html").arg(m_server.serverPort()); }
    void reset() { m_shown = false; }
    bool shown() const { return m_shown; }

private:
    void answer(QTcpSocket *socket)
    {
        const QByteArray request = socket->readAll();
        if (request.startsWith("GET /shown")) {
            m_shown = true;
            socket->write("HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n");
        } else {
            const QByteArray page = "<html><head><title>Bench</title></head><body><h1>A page</h1><p>Some text.</p>"
                                    "<img src=\"/shown\"></body></html>";
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nCache-Control: no-store\r\n"
                          "Connection: close\r\nContent-Length: " + QByteArray::number(page.size()) + "\r\n\r\n"
                          + page);
        }
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    bool m_shown = false;
};

// Milliseconds from starting the program to the start page shown; -1 on failure.
double pageShownMs(const QString &program, const QProcessEnvironment &env, PageServer &server)
{
    server.reset();
    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    double ms = -1;
    while (clock.elapsed() < 30000 && process.state() != QProcess::NotRunning) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (server.shown()) {
            ms = clock.nsecsElapsed() / 1e6;
            break;
        }
    }
    stop(process);
    return ms;
}

// The browser's data folder as the run command prepares it, with this page
// to start on.
void prepareHome(const QString &home, const QString &pageUrl)
{
    QProcessEnvironment prepareEnv = QProcessEnvironment::systemEnvironment();
    prepareEnv.insert(QStringLiteral("XDG_DATA_HOME"), home);
    QProcess prepare;
    prepare.setProcessEnvironment(prepareEnv);
    prepare.start(QStringLiteral(ORVEXA_SOURCE_DIR "/tools/prepare-data.sh"), {});
    prepare.waitForFinished();
    QFile urls(home + QStringLiteral("/orvexa/urls.txt"));
    urls.open(QIODevice::WriteOnly);
    urls.write(pageUrl.toLatin1() + "\r\n");
    urls.close();
}

struct FirstPaint
{
    double ms = -1; // from starting the program; -1 on failure
    double cpuMs = -1; // processor time the program had used by then, as it says
};

FirstPaint firstPaint(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setReadChannel(QProcess::StandardError);
    QElapsedTimer clock;
    clock.start();
    process.start(program, args);
    QByteArray err;
    FirstPaint result;
    // Block rather than spin: the program under test and the display server
    // get the machine's cores.
    while (clock.elapsed() < 30000 && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(100);
        err += process.readAllStandardError();
        const qsizetype at = err.indexOf("first-paint");
        if (at >= 0 && err.indexOf('\n', at) > at) {
            result.ms = clock.nsecsElapsed() / 1e6;
            const QByteArray line = err.mid(at, err.indexOf('\n', at) - at);
            const qsizetype cpu = line.indexOf("cpu ");
            if (cpu >= 0)
                result.cpuMs = line.mid(cpu + 4).split(' ').value(0).toDouble();
            break;
        }
    }
    stop(process);
    return result;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? -1 : values[values.size() / 2];
}

// Waits until the clock reaches the time, answering the page server meanwhile.
void waitUntil(const QElapsedTimer &since, qint64 ms)
{
    while (since.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

using ProcessTree::Rest;

Rest restBetween(qint64 pid, qint64 fromMs, qint64 toMs, const QElapsedTimer &since)
{
    waitUntil(since, fromMs);
    const ProcessTree::Activity before = ProcessTree::activity(processTree(pid));
    const qint64 w0 = since.elapsed();
    waitUntil(since, toMs);
    const ProcessTree::Activity after = ProcessTree::activity(processTree(pid));
    return ProcessTree::restBetween(before, after, (since.elapsed() - w0) / 1000.0);
}

// Unique (private) memory of each process of the tree, in KiB, named by the
// kind the web engine gives it (the first is the program itself).
QList<QPair<QString, qint64>> uniqueKiBByProcess(qint64 root)
{
    QList<QPair<QString, qint64>> result;
    for (qint64 pid : processTree(root)) {
        QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!rollup.open(QIODevice::ReadOnly) || !cmdline.open(QIODevice::ReadOnly))
            continue;
        qint64 kib = 0;
        for (const QByteArray &line : rollup.readAll().split('\n'))
            if (line.startsWith("Private_Clean:") || line.startsWith("Private_Dirty:"))
                kib += line.simplified().split(' ').value(1).toLongLong();
        QString kind = pid == root ? QStringLiteral("program") : QStringLiteral("engine process");
        for (const QByteArray &arg : cmdline.readAll().split('\0'))
            if (arg.startsWith("--type="))
                kind = QString::fromLatin1(arg.mid(7));
        result.append({kind, kib});
    }
    return result;
}

qint64 totalKiB(const QList<QPair<QString, qint64>> &processes)
{
    qint64 kib = 0;
    for (const auto &p : processes)
        kib += p.second;
    return kib;
}

QString describe(const QList<QPair<QString, qint64>> &processes)
{
    QStringList parts;
    for (const auto &[kind, kib] : processes)
        parts << QStringLiteral("%1 %2").arg(kind).arg(kib / 1024.0, 0, 'f', 1);
    return parts.join(QStringLiteral(", "));
}

void xdotool(const QStringList &args)
{
    QProcess::execute(QStringLiteral("xdotool"), args);
}

// Where the pointer rests: off the window (beyond its unmaximised size, at
// the far corner of the benchmark's screen), or on the page.
void pointerOffWindow() { xdotool({"mousemove", "1023", "767"}); }
void pointerOnPage() { xdotool({"mousemove", "320", "230"}); }

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 7) {
        std::fprintf(stderr,
                     "usage: %s BROWSER BAREWINDOW BAREWINDOW_TEXT BAREWINDOW_LINKED MINIBROWSER BAREWINDOW_BLINK "
                     "[RUNS [REST_RUNS]]\n",
                     argv[0]);
        return 2;
    }
    const QString browser = QString::fromLocal8Bit(argv[1]);
    const QString bare = QString::fromLocal8Bit(argv[2]);
    const QString bareText = QString::fromLocal8Bit(argv[3]);
    const QString bareLinked = QString::fromLocal8Bit(argv[4]);
    const QString mini = QString::fromLocal8Bit(argv[5]);
    const QString bareBlink = QString::fromLocal8Bit(argv[6]);
    const int runs = argc > 7 ? atoi(argv[7]) : 9;

    // One local page, the start page of the browser and the page of the
    // minimal browser.
    QTemporaryDir home;
    PageServer server;
    const QString pageUrl = server.pageUrl();
    prepareHome(home.path(), pageUrl);
    const QProcessEnvironment env = environment(home.path());
    sessionFile = home.filePath("orvexa/session.dat");

    std::printf("First paint, median of %d starts, taken in turns (ms; the processor time used by then):\n",
                runs);
    struct Row { const char *name; QString program; QStringList args; QList<double> times, cpu; };
    QList<Row> rows = {
        {"bare Qt Widgets window (floor)", bare, {}, {}, {}},
        {"bare window drawing the splash's text", bareText, {}, {}, {}},
        {"bare window + web engine libraries linked", bareLinked, {}, {}, {}},
        {"minimal Qt WebEngine browser", mini, {pageUrl}, {}, {}},
        {"Orvexa's Christian Webbrowser", browser, {}, {}, {}},
    };
    // In turns, so that a change in the machine's load reaches every row alike.
    for (int i = 0; i < runs; ++i)
        for (Row &row : rows) {
            const FirstPaint paint = firstPaint(row.program, row.args, env);
            row.times << paint.ms;
            row.cpu << paint.cpuMs;
        }
    QHash<QString, double> medians;
    for (const Row &row : rows) {
        medians.insert(QString::fromLatin1(row.name), median(row.times));
        std::printf("  %-45s %8.1f   cpu %6.1f\n", row.name, median(row.times), median(row.cpu));
    }
    std::fflush(stdout);
    const double floor = medians.value("bare Qt Widgets window (floor)");
    const double browserMs = medians.value("Orvexa's Christian Webbrowser");
    std::printf("  browser / floor: %.2f   browser / text floor: %.2f   (library load: %.1f ms)\n",
                browserMs / floor, browserMs / medians.value("bare window drawing the splash's text"),
                medians.value("bare window + web engine libraries linked") - floor);
    // In turns: a later start, with the data folder the earlier starts made,
    // and a new user's first start, with a new one.
    QList<double> pageTimes, firstPageTimes;
    for (int i = 0; i < runs; ++i) {
        pageTimes << pageShownMs(browser, env, server);
        QTemporaryDir fresh;
        prepareHome(fresh.path(), pageUrl);
        const QString kept = std::exchange(sessionFile, fresh.filePath("orvexa/session.dat"));
        firstPageTimes << pageShownMs(browser, environment(fresh.path()), server);
        sessionFile = kept;
    }
    std::printf("Start page shown, median of %d starts (ms): %.1f; on a new data folder: %.1f (%+.1f)\n", runs,
                median(pageTimes), median(firstPageTimes), median(firstPageTimes) - median(pageTimes));

    // At rest, in turns with the minimal browser on the same page: each
    // run starts the program, closes the welcome box and waits until the
    // page has loaded and the engine has settled.
    struct RunFigures
    {
        QList<double> splashCpu, restCpu, restWake, pointerCpu, pointerWake, clockCpu, clockWake, wordCpu, wordWake,
            memory;
        QList<QPair<QString, qint64>> processes; // of the last run
        int pagesShown = 0;
    };
    RunFigures ours, minimal, blinkFloor;
    const int restRuns = argc > 8 ? atoi(argv[8]) : 5;
    constexpr qint64 RestFrom = 12000, RestTo = 27000, PointerTo = 37000;
    for (int i = 0; i < restRuns; ++i) {
        for (RunFigures *figures : {&minimal, &blinkFloor, &ours}) {
            server.reset();
            QProcess process;
            process.setProcessEnvironment(env);
            process.setStandardOutputFile(QProcess::nullDevice());
            process.setStandardErrorFile(QProcess::nullDevice());
            QElapsedTimer since;
            since.start();
            if (figures == &ours)
                process.start(browser, {});
            else if (figures == &minimal)
                process.start(mini, {pageUrl});
            else
                process.start(bareBlink, {});
            process.waitForStarted();
            const qint64 pid = process.processId();
            if (figures == &ours)
                figures->splashCpu << restBetween(pid, 500, 4900, since).cpuPercent;
            waitUntil(since, 6000);
            xdotool({"key", "Return"}); // the welcome box, where there is one
            pointerOffWindow();
            Rest rest = restBetween(pid, RestFrom, RestTo, since);
            figures->restCpu << rest.cpuPercent;
            figures->restWake << rest.wakeups;
            figures->processes = uniqueKiBByProcess(pid);
            figures->memory << totalKiB(figures->processes) / 1024.0;
            figures->pagesShown += server.shown();
            pointerOnPage();
            rest = restBetween(pid, RestTo + 1000, PointerTo, since);
            figures->pointerCpu << rest.cpuPercent;
            figures->pointerWake << rest.wakeups;
            if (figures == &ours) {
                // The clock and the word processor, the pointer off the
                // window after each click (the window lies at the top left).
                xdotool({"mousemove", "436", "28", "click", "1"});
                pointerOffWindow();
                rest = restBetween(pid, PointerTo + 1000, PointerTo + 11000, since);
                figures->clockCpu << rest.cpuPercent;
                figures->clockWake << rest.wakeups;
                xdotool({"mousemove", "250", "390", "click", "1"});
                pointerOffWindow();
                rest = restBetween(pid, PointerTo + 12000, PointerTo + 22000, since);
                figures->wordCpu << rest.cpuPercent;
                figures->wordWake << rest.wakeups;
            }
            stop(process);
        }
    }
    std::printf("At rest, median of %d runs taken in turns (%% of one core, wake-ups a second, whole process tree;\n"
                "page loaded, welcome box closed, %.0f-%.0f s after start):\n",
                restRuns, RestFrom / 1000.0, RestTo / 1000.0);
    std::printf("  %-45s %6s %8s   %s\n", "", "cpu", "wake-ups", "pointer resting on the page");
    const auto restRow = [](const char *name, const RunFigures &f) {
        std::printf("  %-45s %6.2f %8.1f   %6.2f %8.1f\n", name, median(f.restCpu), median(f.restWake),
                    median(f.pointerCpu), median(f.pointerWake));
    };
    restRow("bare window blinking as the logo (floor)", blinkFloor);
    restRow("minimal Qt WebEngine browser", minimal);
    restRow("Orvexa's Christian Webbrowser", ours);
    std::printf("  the minimal browser showed its page in %d of %d runs, Orvexa in %d of %d\n", minimal.pagesShown,
                restRuns, ours.pagesShown, restRuns);
    std::printf("Orvexa, pointer off the window (%% of one core, wake-ups a second):\n"
                "  during the splash (0.5-4.9 s) %.2f\n  clock running (10 s) %.2f %.1f\n"
                "  word processor mode, clock running (10 s) %.2f %.1f\n",
                median(ours.splashCpu), median(ours.clockCpu), median(ours.clockWake), median(ours.wordCpu),
                median(ours.wordWake));
    const double ourMemory = median(ours.memory), miniMemory = median(minimal.memory);
    std::printf("Unique memory of the process tree with the page loaded, median (MiB):\n"
                "  minimal Qt WebEngine browser %.1f  (last run: %s)\n"
                "  Orvexa's Christian Webbrowser %.1f  (last run: %s)\n  Orvexa / minimal: %.2f\n",
                miniMemory, qPrintable(describe(minimal.processes)), ourMemory, qPrintable(describe(ours.processes)),
                ourMemory / miniMemory);
    const double paintRatio = browserMs / floor;
    const auto mark = [](bool met) { return met ? "met" : "NOT met"; };
    std::printf("Goals: first paint <= 1.3 x floor: %.2f %s; at rest <= 0.3 %% and <= 10 wake-ups/s: %.2f %.1f %s; "
                "clock <= 0.5 %% and <= 12 wake-ups/s: %.2f %.1f %s; memory <= 0.65 x minimal browser: %.2f %s\n",
                paintRatio, mark(paintRatio <= 1.3), median(ours.restCpu), median(ours.restWake),
                mark(median(ours.restCpu) <= 0.3 && median(ours.restWake) <= 10), median(ours.clockCpu),
                median(ours.clockWake), mark(median(ours.clockCpu) <= 0.5 && median(ours.clockWake) <= 12),
                ourMemory / miniMemory, mark(ourMemory / miniMemory <= 0.65));
    return 0;
}
