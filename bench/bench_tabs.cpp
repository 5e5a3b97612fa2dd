// Tabs of the same local page (from a server on 127.0.0.1) in the browser's
// window with its web engine: the unique memory of the whole process tree
// with 1, 10 and 20 tabs, the processor time at rest with 1 tab and with 10
// (before and after the tabs behind are frozen), and the time from Ctrl+Tab
// to the first paint of the tab that comes in front. The page is a still
// article, or with the argument "clock" one whose script changes a line
// every second.
#include "support/pageserver.h"
#include "support/processtree.h"
#include "support/testsupport.h"
#include "support/userinput.h"
#include "web/enginewebview.h"
#include "web/webviewhost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;

namespace {

// An ordinary article: text, a picture and a style sheet; with `clock`, a
// script that updates a line once a second, as news sites do.
QByteArray article(bool clock)
{
    QByteArray body = "<h1>Morning prayer</h1><p id='clock'></p><img src='/picture.png' width=200 height=100>";
    for (int i = 0; i < 60; ++i)
        body += "<p>In the beginning was the Word, and the Word was with God, and the Word was God. "
                "The same was in the beginning with God.</p>";
    if (clock)
        body += "<script>setInterval(function () { document.getElementById('clock').textContent = "
                "new Date().toLocaleTimeString(); }, 1000);</script>";
    return PageServer::page("Article", "<style>body { font: 16px serif; margin: 2em; }</style>" + body);
}

QList<qint64> tree()
{
    return QList<qint64>{qint64(getpid())} + ProcessTree::descendants(getpid());
}

// Unique memory (private pages) of the whole tree, in MiB.
double uniqueMiB()
{
    qint64 kib = 0;
    for (qint64 pid : tree()) {
        QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
        if (!rollup.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : rollup.readAll().split('\n'))
            if (line.startsWith("Private_Clean:") || line.startsWith("Private_Dirty:"))
                kib += line.simplified().split(' ').value(1).toLongLong();
    }
    return kib / 1024.0;
}

// Runs the event loop for a while (the server and the engine's signals live
// on this thread).
void spin(std::chrono::milliseconds time)
{
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

// What a process of the tree is: the engine's --type, or the browser.
QString kindOf(qint64 pid)
{
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!cmdline.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    for (const QByteArray &arg : cmdline.readAll().split('\0'))
        if (arg.startsWith("--type="))
            return QString::fromLatin1(arg.mid(7));
    return QStringLiteral("browser");
}

// Share of one core (%) and wake-ups a second of the whole tree at rest
// over `time`; with `perProcess`, each process's share is printed too.
ProcessTree::Rest resting(std::chrono::milliseconds time, bool perProcess = false)
{
    const QList<qint64> pids = tree();
    const ProcessTree::Activity before = ProcessTree::activity(pids);
    QElapsedTimer clock;
    clock.start();
    spin(time);
    const double seconds = clock.elapsed() / 1000.0;
    const ProcessTree::Activity after = ProcessTree::activity(pids);
    if (perProcess) {
        for (qint64 pid : pids) {
            const QString prefix = QString::number(pid) + QLatin1Char('/');
            ProcessTree::Activity was, is;
            for (auto it = after.cbegin(); it != after.cend(); ++it)
                if (it.key().startsWith(prefix)) {
                    is.insert(it.key(), *it);
                    was.insert(it.key(), before.value(it.key()));
                }
            const ProcessTree::Rest r = ProcessTree::restBetween(was, is, seconds);
            std::printf("    process %lld (%s): %.2f %%, %.1f wake-ups a second\n", qlonglong(pid),
                        qPrintable(kindOf(pid)), r.cpuPercent, r.wakeups);
        }
    }
    return ProcessTree::restBetween(before, after, seconds);
}

bool allLoaded(EngineWebView *web, int count)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 120000) {
        bool loaded = web->tabCount() == count;
        for (int i = 0; loaded && i < count; ++i)
            loaded = web->engineView(i)->title() == QLatin1String("Article") && !web->engineView(i)->page()->isLoading();
        if (loaded)
            return true;
        spin(100ms);
    }
    return false;
}

// Paints of a widget, timed.
class PaintWatch : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            ms = clock.nsecsElapsed() / 1e6;
        }
        return false;
    }
    QElapsedTimer clock;
    bool painted = false;
    double ms = -1;
};

// Ctrl+Tab to the window, as a user presses it; the time until the view of
// the tab that comes in front first paints.
double switchOnce(QWidget *window, EngineWebView *web)
{
    const int next = (web->currentTab() + 1) % web->tabCount();
    QWidget *surface = web->engineView(next)->focusProxy();
    if (!surface)
        surface = web->engineView(next);
    PaintWatch watch;
    surface->installEventFilter(&watch);
    watch.clock.start();
    UserInput::key(window, Qt::Key_Tab, Qt::ControlModifier);
    QElapsedTimer waited;
    waited.start();
    while (!watch.painted && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    surface->removeEventFilter(&watch);
    return watch.ms;
}

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    setUpTestApplication();
    const bool clock = app.arguments().contains(QStringLiteral("clock"));
    PageServer server;
    if (!server.start())
        return 1;
    server.setPage("/article", article(clock));
    server.setPage("/picture.png", QByteArray(20000, 'x'));
    const QString url = server.url("/article").toString();

    TestWindow w(url.toUtf8() + "\r\n", 0, [](BrowserOptions &o) { o.makeWebView = {}; });
    w.endSplash();
    if (!w.showOnScreen())
        return 1;
    QWidget *window = &w.window();
    window->activateWindow();
    QElapsedTimer waited;
    waited.start();
    EngineWebView *web = nullptr;
    while (!(web = qobject_cast<EngineWebView *>(qobject_cast<WebViewHost *>(w->web())->engine()))
           && waited.elapsed() < 60000)
        spin(50ms);
    if (!web || !allLoaded(web, 1)) {
        std::fprintf(stderr, "bench_tabs: the page did not load\n");
        return 1;
    }
    const std::chrono::milliseconds settle = 8s, rest = 15s;

    struct Row
    {
        int tabs;
        double mib;
        ProcessTree::Rest rest;
    };
    std::vector<Row> rows;
    const auto measure = [&](int tabs) {
        spin(settle);
        const double mib = uniqueMiB();
        rows.push_back({tabs, mib, resting(rest)});
    };
    const auto openUpTo = [&](int tabs) {
        // One at a time, as a second start hands an address over. (Opened
        // all in one go, each tab is shown and hidden before its page has a
        // process, and the engine then runs those pages as if in front.)
        while (web->tabCount() < tabs) {
            web->openTab(url);
            spin(300ms);
        }
        if (!allLoaded(web, tabs)) {
            std::fprintf(stderr, "bench_tabs: the tabs did not load\n");
            std::exit(1);
        }
    };

    measure(1);
    openUpTo(10);
    measure(10);

    // Ctrl+Tab round the ten tabs, all running.
    std::vector<double> switches;
    switchOnce(window, web); // warm-up
    for (int i = 0; i < 40; ++i) {
        const double ms = switchOnce(window, web);
        if (ms >= 0)
            switches.push_back(ms);
        spin(150ms);
    }

    // The tabs behind frozen (after a second here rather than five
    // minutes): at rest again, and Ctrl+Tab to a frozen tab.
    web->setFreezeDelay(1s);
    for (int i = 0; i < web->tabCount(); ++i) {
        switchOnce(window, web);
        spin(50ms);
    }
    spin(3s);
    const double frozenMib = uniqueMiB();
    std::printf("10 tabs, 9 frozen, at rest by process:\n");
    const ProcessTree::Rest frozen = resting(rest, true);
    std::vector<double> frozenSwitches;
    for (int i = 0; i < 10; ++i) {
        spin(1500ms); // the one left behind freezes again
        const double ms = switchOnce(window, web);
        if (ms >= 0)
            frozenSwitches.push_back(ms);
    }
    web->setFreezeDelay(5min);

    openUpTo(20);
    measure(20);

    std::printf("Tabs of the same local page (%s), whole process tree (unique memory: private pages from "
                "/proc/PID/smaps_rollup; at rest: %% of one core and wake-ups a second over %lld s):\n",
                clock ? "an article whose script changes a line every second" : "a still article",
                qlonglong(rest.count() / 1000));
    for (const Row &r : rows)
        std::printf("  %2d tabs: %7.1f MiB unique, %5.2f %% and %5.1f wake-ups at rest\n", r.tabs, r.mib,
                    r.rest.cpuPercent, r.rest.wakeups);
    std::printf("  10 tabs, 9 frozen: %7.1f MiB unique, %5.2f %% and %5.1f wake-ups at rest\n", frozenMib,
                frozen.cpuPercent, frozen.wakeups);
    std::printf("Each tab more: %.1f MiB (10 tabs), %.1f MiB (20 tabs)\n", (rows[1].mib - rows[0].mib) / 9,
                (rows[2].mib - rows[0].mib) / 19);
    if (switches.empty()) {
        std::printf("Ctrl+Tab: no paint seen\n");
        return 1;
    }
    std::printf("Ctrl+Tab to the next tab's first paint (key delivered to the window, until the paint event of "
                "the tab's render widget): median %.1f ms, 90th percentile %.1f ms over %zu switches\n",
                percentile(switches, 0.5), percentile(switches, 0.9), switches.size());
    if (!frozenSwitches.empty())
        std::printf("Ctrl+Tab to a frozen tab: median %.1f ms over %zu switches\n", percentile(frozenSwitches, 0.5),
                    frozenSwitches.size());
    const double median = percentile(switches, 0.5);
    std::printf("Goal: Ctrl+Tab median <= 16 ms: %.1f %s\n", median, median <= 16 ? "met" : "MISSED");
    // At rest, ten still pages cost what one costs: the browser's goals at
    // rest (0.3 % of a core, 10 wake-ups a second), with the tabs behind
    // running and once they are frozen. A page with a script of its own
    // costs what the script costs until it is frozen: figures only.
    if (!clock) {
        const auto within = [](const ProcessTree::Rest &r) { return r.cpuPercent <= 0.3 && r.wakeups <= 10; };
        const ProcessTree::Rest one = rows[0].rest, ten = rows[1].rest;
        std::printf("Goal: at rest within 0.3 %% and 10 wake-ups a second: 1 tab %.2f %% %.1f %s; 10 tabs %.2f %% "
                    "%.1f %s; 10 tabs, 9 frozen %.2f %% %.1f %s\n",
                    one.cpuPercent, one.wakeups, within(one) ? "met" : "MISSED", ten.cpuPercent, ten.wakeups,
                    within(ten) ? "met" : "MISSED", frozen.cpuPercent, frozen.wakeups,
                    within(frozen) ? "met" : "MISSED");
    }
    return 0;
}
