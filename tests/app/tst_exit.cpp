// "Exit" in the real program, while a page is loading and while a page's
// dialog is up: the program ends normally and leaves no web engine helper
// process behind.
#include "support/pageserver.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace {

QList<qint64> descendants(qint64 root)
{
    QHash<qint64, qint64> parents;
    for (const QString &entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        QFile stat("/proc/" + entry + "/stat");
        if (!ok || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray s = stat.readAll();
        parents.insert(pid, s.mid(s.lastIndexOf(')') + 2).split(' ').value(1).toLongLong());
    }
    QList<qint64> tree{root};
    for (qsizetype i = 0; i < tree.size(); ++i)
        for (auto it = parents.cbegin(); it != parents.cend(); ++it)
            if (it.value() == tree[i])
                tree.append(it.key());
    tree.removeFirst();
    return tree;
}

bool alive(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray s = stat.readAll();
    return s.mid(s.lastIndexOf(')') + 2, 1) != "Z";
}

} // namespace

class TestExit : public QObject
{
    Q_OBJECT
private slots:
    void exitWhileLoadingLeavesNothingRunning();
    void exitWhileAPageDialogIsUp();

private:
    void exitEndsTheProgram(const QString &startPage, const QStringList &mode, int maxEndMs);
};

void TestExit::exitWhileLoadingLeavesNothingRunning()
{
    exitEndsTheProgram("/slow", {}, 60000);
}

// A page that shows alerts without end: the dialog is up when Exit is
// clicked, and the click ends the program at once.
void TestExit::exitWhileAPageDialogIsUp()
{
    exitEndsTheProgram("/alerts", {"dialog"}, 10000);
}

void TestExit::exitEndsTheProgram(const QString &startPage, const QStringList &mode, int maxEndMs)
{
    PageServer server;
    QVERIFY(server.start());
    server.setSlowPage("/slow");
    server.setPage("/alerts", "<html><head><title>Alerts</title></head><body><script>"
                              "for (var i = 0; ; ++i) alert('Pray without ceasing ' + i);</script></body></html>");
    TestDataFolder data;
    data.writeStartPages(server.url(startPage).toEncoded() + "\r\n");

    QProcess probe;
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QCoreApplication::applicationDirPath() + "/orvexa_exitprobe", QStringList{data.path()} + mode);
    QVERIFY(probe.waitForStarted());
    QList<qint64> helpers;
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    while (!out.contains("exiting") && probe.state() == QProcess::Running && clock.elapsed() < 60000) {
        helpers = descendants(probe.processId()); // the last look before Exit
        QTest::qWait(20);
        out += probe.readAllStandardOutput();
    }
    QVERIFY2(out.contains("exiting"), "the probe never pressed Exit");
    if (probe.state() == QProcess::NotRunning)
        QFAIL("the probe ended before Exit was clicked");
    QVERIFY(server.hits(startPage) > 0);
    QVERIFY(!helpers.isEmpty());

    QElapsedTimer ending;
    ending.start();
    QTRY_VERIFY_WITH_TIMEOUT(probe.state() == QProcess::NotRunning, maxEndMs);
    qInfo("the program ended %lld ms after Exit was clicked", qint64(ending.elapsed()));
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 0);
    for (qint64 pid : std::as_const(helpers))
        QTRY_VERIFY2_WITH_TIMEOUT(!alive(pid), qPrintable(QString::number(pid)), 20000);
}

QTEST_GUILESS_MAIN(TestExit)
#include "tst_exit.moc"
