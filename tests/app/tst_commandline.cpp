// The program's command line, run as a user runs it. --help and --version
// answer with no display at all (the X11 platform is forced and there is
// none to reach), so they open no window and start no web engine; anything
// else but one address on the command line is refused with a message. No run creates the
// data folder: that is the launcher's work.

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void answersOrRefuses_data();
    void answersOrRefuses();
};

void TestCommandLine::answersOrRefuses_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");   // the whole of standard output, or a part of it after "~"
    QTest::addColumn<QString>("error"); // a part of standard error

    const QString version = QStringLiteral("Orvexa's Christian Webbrowser " ORVEXA_VERSION "\n");
    QTest::newRow("--version") << QStringList{"--version"} << "xcb" << 0 << version << "";
    QTest::newRow("-v") << QStringList{"-v"} << "xcb" << 0 << version << "";
    // Qt's own options are left to Qt; -reverse is no bundle holding -v.
    QTest::newRow("after Qt's options") << QStringList{"-platform", "xcb", "-reverse", "--version"} << "xcb" << 0
                                        << version << "";
    QTest::newRow("-reverse alone needs a display") << QStringList{"-reverse"} << "xcb" << -1 << "" << "";
    QTest::newRow("--help") << QStringList{"--help"} << "xcb" << 0 << "~--version" << "";
    QTest::newRow("-h") << QStringList{"-h"} << "xcb" << 0 << "~a directory of Christian websites" << "";
    QTest::newRow("--help-all") << QStringList{"--help-all"} << "xcb" << 0 << "~--help-all" << "";
    QTest::newRow("unknown option") << QStringList{"--bogus"} << "offscreen" << 1 << ""
                                    << "Unknown option 'bogus'.\nTry 'orvexa --help' for the options.";
    QTest::newRow("two addresses") << QStringList{"http://www.orvexa.example/", "http://www.orvexa.example/b"}
                                   << "offscreen" << 1 << "" << "Unexpected argument 'http://www.orvexa.example/b'.";
    // Help names the program as the user runs it, whatever path started it.
    QTest::newRow("help names orvexa") << QStringList{"--help"} << "xcb" << 0 << "~Usage: orvexa [options] [address]"
                                       << "";
}

void TestCommandLine::answersOrRefuses()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, platform);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, error);

    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.insert("QT_QPA_PLATFORM", platform);
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(ORVEXA_PROGRAM, arguments);
    QVERIFY(program.waitForFinished(60000));
    const QString stdOut = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString stdErr = QString::fromLocal8Bit(program.readAllStandardError());

    if (exitCode < 0) {
        // Anything but help or the version needs the window system.
        QVERIFY2(program.exitStatus() == QProcess::CrashExit || program.exitCode() != 0, qPrintable(stdErr));
        QVERIFY2(stdErr.contains("could not connect to display"), qPrintable(stdErr));
    } else {
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), exitCode);
    }
    if (out.startsWith('~'))
        QVERIFY2(stdOut.contains(out.mid(1)), qPrintable(stdOut));
    else
        QCOMPARE(stdOut, out);
    QVERIFY2(stdErr.contains(error), qPrintable(stdErr));
    QVERIFY(!QFileInfo::exists(home.filePath("data")));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
