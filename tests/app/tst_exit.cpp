// "Exit" in the real program, while a page is loading and while a page's
// dialog is up: the program ends normally and leaves no web engine helper
// process behind.
#include "support/pageserver.h"
#include "support/processtree.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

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
    probe.start(QCoreApplication::applicationDirPath() + "/orvexa_exitprobe", QStringList{data.path(), webEngineModuleFile()} + mode);
    QVERIFY(probe.waitForStarted());
    QList<qint64> helpers;
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    bool told = false;
    while (!out.contains("exiting") && probe.state() == QProcess::Running && clock.elapsed() < 60000) {
        helpers = ProcessTree::descendants(probe.processId()); // the last look before Exit
        // Without a dialog to wait for, Exit is pressed once the page is on its way.
        if (mode.isEmpty() && !told && server.hits(startPage) > 0) {
            QTest::qWait(300);
            helpers = ProcessTree::descendants(probe.processId());
            probe.write("exit\n");
            told = true;
        }
        QTest::qWait(20);
        out += probe.readAllStandardOutput();
    }
    // The probe says so just before it clicks; a program that ends within
    // the look after that ended from the click.
    QVERIFY2(out.contains("exiting"), "the probe ended or never pressed Exit");
    QVERIFY(server.hits(startPage) > 0);
    QVERIFY(!helpers.isEmpty());

    QElapsedTimer ending;
    ending.start();
    QTRY_VERIFY_WITH_TIMEOUT(probe.state() == QProcess::NotRunning, maxEndMs);
    qInfo("the program ended %lld ms after Exit was clicked", qint64(ending.elapsed()));
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 0);
    for (qint64 pid : std::as_const(helpers))
        QTRY_VERIFY2_WITH_TIMEOUT(!ProcessTree::alive(pid), qPrintable(QString::number(pid)), 20000);
}

QTEST_GUILESS_MAIN(TestExit)
#include "tst_exit.moc"
