// "Exit" in the real program, while a page is loading: the program ends
// normally and leaves no web engine helper process behind.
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
};

void TestExit::exitWhileLoadingLeavesNothingRunning()
{
    PageServer server;
    QVERIFY(server.start());
    server.setSlowPage("/slow");
    TestDataFolder data;
    data.writeStartPages(server.url("/slow").toEncoded() + "\r\n");

    QProcess probe;
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QCoreApplication::applicationDirPath() + "/orvexa_exitprobe", {data.path(), webEngineModuleFile()});
    QVERIFY(probe.waitForStarted());
    QList<qint64> helpers;
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    while (!out.contains("exiting") && probe.state() == QProcess::Running && clock.elapsed() < 60000) {
        helpers = ProcessTree::descendants(probe.processId()); // the last look before Exit
        QTest::qWait(20);
        out += probe.readAllStandardOutput();
    }
    QVERIFY2(out.contains("exiting"), "the probe never pressed Exit");
    QVERIFY(server.hits("/slow") > 0);
    QVERIFY(!helpers.isEmpty());

    QTRY_VERIFY_WITH_TIMEOUT(probe.state() == QProcess::NotRunning, 60000);
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 0);
    for (qint64 pid : std::as_const(helpers))
        QTRY_VERIFY2_WITH_TIMEOUT(!ProcessTree::alive(pid), qPrintable(QString::number(pid)), 20000);
}

QTEST_GUILESS_MAIN(TestExit)
#include "tst_exit.moc"
