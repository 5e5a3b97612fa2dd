// Start-up benchmark: time from process start to the first paint of the
// window, CPU use during and after the splash, and the unique memory of the
// whole process tree beside a minimal Qt WebEngine browser on the same page.
#include "support/processtree.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <cstdio>
#include <csignal>
#include <unistd.h>

namespace {

// The process and every process below it.
QList<qint64> processTree(qint64 root)
{
    return QList<qint64>{root} + ProcessTree::descendants(root);
}

qint64 treeCpuTicks(qint64 root)
{
    qint64 ticks = 0;
    for (qint64 pid : processTree(root))
        ticks += ProcessTree::cpuTicks(pid);
    return ticks;
}

// Unique (private) memory of the tree, in KiB.
qint64 treeUniqueKiB(qint64 root)
{
    qint64 kib = 0;
    for (qint64 pid : processTree(root)) {
        QFile file(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : file.readAll().split('\n'))
            if (line.startsWith("Private_Clean:") || line.startsWith("Private_Dirty:"))
                kib += line.simplified().split(' ').value(1).toLongLong();
    }
    return kib;
}

void stop(QProcess &process)
{
    const QList<qint64> tree = processTree(process.processId());
    process.kill();
    process.waitForFinished(10000);
    for (qint64 pid : tree)
        ::kill(pid_t(pid), SIGKILL);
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

double cpuPercent(qint64 pid, int fromMs, int toMs, const QElapsedTimer &since)
{
    const double hz = double(sysconf(_SC_CLK_TCK));
    waitUntil(since, fromMs);
    const qint64 t0 = treeCpuTicks(pid);
    const qint64 w0 = since.elapsed();
    waitUntil(since, toMs);
    const qint64 t1 = treeCpuTicks(pid);
    const qint64 w1 = since.elapsed();
    return 100.0 * (t1 - t0) / hz / ((w1 - w0) / 1000.0);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s BROWSER BAREWINDOW BAREWINDOW_TEXT BAREWINDOW_LINKED MINIBROWSER [RUNS]\n",
                     argv[0]);
        return 2;
    }
    const QString browser = QString::fromLocal8Bit(argv[1]);
    const QString bare = QString::fromLocal8Bit(argv[2]);
    const QString bareText = QString::fromLocal8Bit(argv[3]);
    const QString bareLinked = QString::fromLocal8Bit(argv[4]);
    const QString mini = QString::fromLocal8Bit(argv[5]);
    const int runs = argc > 6 ? atoi(argv[6]) : 9;

    // One local page, the start page of the browser and the page of the
    // minimal browser.
    QTemporaryDir home;
    PageServer server;
    const QString pageUrl = server.pageUrl();
    // The browser's data folder as the run command prepares it, with this page to start on.
    QProcessEnvironment prepareEnv = QProcessEnvironment::systemEnvironment();
    prepareEnv.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    QProcess prepare;
    prepare.setProcessEnvironment(prepareEnv);
    prepare.start(QStringLiteral(ORVEXA_SOURCE_DIR "/tools/prepare-data.sh"), {});
    prepare.waitForFinished();
    QFile urls(home.filePath("orvexa/urls.txt"));
    urls.open(QIODevice::WriteOnly);
    urls.write(pageUrl.toLatin1() + "\r\n");
    urls.close();
    const QProcessEnvironment env = environment(home.path());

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
    QList<double> pageTimes;
    for (int i = 0; i < runs; ++i)
        pageTimes << pageShownMs(browser, env, server);
    std::printf("Start page shown, median of %d starts (ms): %.1f\n", runs, median(pageTimes));

    // CPU and memory of one run of the browser on the local page.
    QProcess process;
    process.setProcessEnvironment(env);
    QElapsedTimer since;
    since.start();
    process.start(browser, {});
    process.waitForStarted();
    const qint64 pid = process.processId();
    const double splashCpu = cpuPercent(pid, 500, 4900, since);
    const double idleCpu = cpuPercent(pid, 6000, 16000, since);
    const qint64 browserKiB = treeUniqueKiB(pid);

    // Real clicks on a virtual display: close the welcome box, press "Time",
    // then switch to the word processor (the window lies at the top left).
    auto xdotool = [](const QStringList &args) { QProcess::execute(QStringLiteral("xdotool"), args); };
    xdotool({"key", "Return"});
    waitUntil(since, since.elapsed() + 300);
    xdotool({"mousemove", "436", "28", "click", "1"});
    const double clockCpu = cpuPercent(pid, 17000, 27000, since);
    xdotool({"mousemove", "250", "390", "click", "1"});
    const double wordCpu = cpuPercent(pid, 28000, 38000, since);
    stop(process);
    std::printf("CPU of the process tree (%% of one core):\n  during the splash (0.5-4.9 s) %.2f\n"
                "  after the splash, idle (6-16 s) %.2f\n  with the clock running (10 s) %.2f\n"
                "  in word processor mode, clock running (10 s) %.2f\n",
                splashCpu, idleCpu, clockCpu, wordCpu);

    QProcess miniProcess;
    miniProcess.setProcessEnvironment(env);
    QElapsedTimer miniSince;
    miniSince.start();
    miniProcess.start(mini, {pageUrl});
    miniProcess.waitForStarted();
    waitUntil(miniSince, 16000);
    const qint64 miniKiB = treeUniqueKiB(miniProcess.processId());
    stop(miniProcess);
    std::printf("Unique memory of the process tree with the page loaded (MiB):\n"
                "  minimal Qt WebEngine browser %.1f\n  Orvexa's Christian Webbrowser %.1f  (%+.1f %%)\n",
                miniKiB / 1024.0, browserKiB / 1024.0, 100.0 * (browserKiB - miniKiB) / qMax<qint64>(1, miniKiB));
    return 0;
}
