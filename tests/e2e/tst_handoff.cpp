// The desktop hands the browser links: an address on the command line, a
// second start handing its address to the copy that runs, and the system's
// web browser through xdg-open. The real program on a virtual X display.
#include "app/handoff.h"
#include "support/pageserver.h"
#include "support/realprogram.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>

#include <sys/inotify.h>
#include <unistd.h>

using namespace Desktop;

class TestHandOff : public QObject
{
    Q_OBJECT
private slots:
    void readsOneAddressOnly_data();
    void readsOneAddressOnly();
    void opensTheAddressGiven();
    void secondStartHandsOver();
    void systemWebBrowser();

};

namespace {
// Which files of a folder anybody opened since the watch began.
class FileOpens
{
public:
    explicit FileOpens(const QString &folder) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN);
    }
    ~FileOpens() { ::close(m_fd); }
    bool seen(const QByteArray &name)
    {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (char *p = buffer; p < buffer + n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(p);
                if (event->len)
                    m_names << QByteArray(event->name);
                p += sizeof(inotify_event) + event->len;
            }
        }
        return m_names.contains(name);
    }

private:
    int m_fd;
    QByteArrayList m_names;
};

// Whether the copy has ended, or ends within a generous time.
bool ends(QProcess *copy)
{
    return copy->state() == QProcess::NotRunning || copy->waitForFinished(30000);
}

// Pages by name, /start among them, where start page lists point.
bool serve(PageServer &server)
{
    if (!server.start())
        return false;
    for (const char *path : {"/start", "/one", "/two", "/two-more", "/three", "/four", "/five"})
        server.setPage(path, QByteArray("<html><head><title>") + path + "</title></head><body>page</body></html>");
    return true;
}
}

void TestHandOff::readsOneAddressOnly_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QUrl>("address");
    QTest::newRow("web address") << QByteArray("http://127.0.0.1:8/a?b=c#d\n") << true
                                 << QUrl("http://127.0.0.1:8/a?b=c#d");
    QTest::newRow("file") << QByteArray("file:///tmp/a%20b.html\n") << true << QUrl("file:///tmp/a b.html");
    QTest::newRow("raise only") << QByteArray("\n") << true << QUrl();
    QTest::newRow("no line end") << QByteArray("http://127.0.0.1/") << false << QUrl();
    QTest::newRow("two lines") << QByteArray("http://127.0.0.1/\nhttp://127.0.0.1/\n") << false << QUrl();
    QTest::newRow("blank inside") << QByteArray("http://127.0.0.1/a b\n") << false << QUrl();
    QTest::newRow("control byte") << QByteArray("http://127.0.0.1/\ra\n") << false << QUrl();
    QTest::newRow("not ASCII") << QByteArray("http://127.0.0.1/\xc3\xa9\n") << false << QUrl();
    QTest::newRow("script") << QByteArray("javascript:alert(1)\n") << false << QUrl();
    QTest::newRow("words") << QByteArray("quit\n") << false << QUrl();
    QTest::newRow("too long") << "http://127.0.0.1/" + QByteArray(HandOff::MaxMessage, 'a') + '\n' << false << QUrl();
}

void TestHandOff::readsOneAddressOnly()
{
    QFETCH(QByteArray, message);
    QFETCH(bool, read);
    QFETCH(QUrl, address);
    const std::optional<QUrl> got = HandOff::read(message);
    QCOMPARE(got.has_value(), read);
    if (read)
        QCOMPARE(*got, address);
}

void TestHandOff::opensTheAddressGiven()
{
    PageServer server;
    QVERIFY(serve(server));
    RealProgram real;
    QVERIFY(real.isReady());
    QVERIFY(real.writeStartPages(server.url("/start").toEncoded() + "\r\n"));

    // A web address, in place of the start page.
    QProcess *web = real.start({server.url("/one").toString()});

    QTRY_COMPARE_WITH_TIMEOUT(server.hits("/one"), 1, 60000);
    QCOMPARE(server.hits("/start"), 0);
    QVERIFY(real.kill(web));

    // A file, named from the current folder. A local page may not reach
    // the web: that it was read shows in what it reads beside it.
    QTemporaryDir folder;
    QFile page(folder.filePath("my page.html"));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<html><head><link rel='stylesheet' href='seen.css'></head><body>file</body></html>");
    page.close();
    QFile style(folder.filePath("seen.css"));
    QVERIFY(style.open(QIODevice::WriteOnly));
    style.close();
    FileOpens opens(folder.path());
    QProcess *file = real.start({"my page.html"}, folder.path());
    QTRY_VERIFY_WITH_TIMEOUT(opens.seen("seen.css"), 60000);
    QCOMPARE(server.hits("/start"), 0);
    QVERIFY(real.kill(file));

    // Not an address the browser opens: said, and the start goes on as usual.
    QProcess *bad = real.start({"javascript:alert(1)"});
    QTRY_COMPARE_WITH_TIMEOUT(server.hits("/start"), 1, 60000);
    QVERIFY(bad->state() == QProcess::Running);
    QVERIFY2(bad->readAllStandardError().contains("'javascript:alert(1)' is not a web or file address"),
             "no message");
}

void TestHandOff::secondStartHandsOver()
{
    PageServer server;
    QVERIFY(serve(server));
    RealProgram real;
    QVERIFY(real.isReady());
    QProcess *first = real.start({server.url("/one").toString()});
    QTRY_COMPARE_WITH_TIMEOUT(server.hits("/one"), 1, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!visibleWindow(BoxTitle).isEmpty(), 60000);

    // Handed over while the welcome box waits: the addresses wait with it,
    // and each opens once it is answered.
    for (const char *path : {"/two", "/two-more"}) {
        QProcess *second = real.start({server.url(path).toString()});
        QVERIFY(ends(second));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
    }
    QTest::qWait(1000);
    QCOMPARE(server.hits("/two"), 0);
    QVERIFY(real.closeWelcomeBox());
    QTRY_COMPARE_WITH_TIMEOUT(server.hits("/two"), 1, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(server.hits("/two-more"), 1, 60000);

    // Once the browser is up, a second start's address opens at once.
    QVERIFY(real.waitUntilSplashEnds(first));
    QElapsedTimer handOff;
    handOff.start();
    QProcess *third = real.start({server.url("/three").toString()});
    QTRY_COMPARE_WITH_TIMEOUT(server.hits("/three"), 1, 60000);
    qInfo("second start to the request arriving: %lld ms", handOff.elapsed());
    QVERIFY(ends(third));
    QCOMPARE(third->exitCode(), 0);
    QCOMPARE(visibleWindows(MainTitle), 1);
    QCOMPARE(first->state(), QProcess::Running);
    // Without an address, a second start only brings the window forward.
    QProcess *plain = real.start();
    QVERIFY(ends(plain));
    QCOMPARE(plain->exitCode(), 0);
    QCOMPARE(visibleWindows(MainTitle), 1);
    QCOMPARE(server.hits("/start") + server.hits("/one"), 1);

    // Bytes on the socket that are not one address change nothing.
    const QString socket = real.runtimeFolder() + "/orvexa/browser";
    for (const QByteArray &bytes : {QByteArray(1024 * 1024, 'a'), QByteArray("quit\nhttp://127.0.0.1/\n"),
                                    "javascript:location='" + server.url("/five").toEncoded() + "'\n"}) {
        QLocalSocket client;
        client.connectToServer(socket);
        QVERIFY(client.waitForConnected(10000));
        client.write(bytes);
        client.waitForBytesWritten(10000);
        client.disconnectFromServer();
    }
    QProcess *fourth = real.start({server.url("/four").toString()});
    QTRY_COMPARE_WITH_TIMEOUT(server.hits("/four"), 1, 60000);
    QVERIFY(ends(fourth));
    QCOMPARE(server.hits("/five"), 0);
    QCOMPARE(first->state(), QProcess::Running);

    // A copy killed outright leaves its socket behind; the next start
    // finds nobody there and runs in its place.
    QVERIFY(real.kill(first));
    QVERIFY(QFile::exists(socket));
    QProcess *next = real.start({server.url("/five").toString()});
    QTRY_COMPARE_WITH_TIMEOUT(server.hits("/five"), 1, 60000);
    QCOMPARE(next->state(), QProcess::Running);
}

void TestHandOff::systemWebBrowser()
{
    PageServer server;
    QVERIFY(serve(server));
    RealProgram real;
    QVERIFY(real.isReady());
    QVERIFY(real.writeStartPages(server.url("/start").toEncoded() + "\r\n"));

    // Installed as a user installs it, then chosen as the default browser.
    QTemporaryDir prefix, config;
    QProcess install;
    install.start("cmake", {"--install", ORVEXA_BUILD_DIR, "--prefix", prefix.path()});
    QVERIFY(install.waitForFinished(120000) && install.exitCode() == 0);
    QProcessEnvironment env = real.environment();
    env.insert("PATH", prefix.path() + "/bin:" + env.value("PATH"));
    env.insert("XDG_CONFIG_HOME", config.path());
    env.insert("XDG_DATA_DIRS", prefix.path() + "/share:/usr/share");
    env.remove("XDG_CURRENT_DESKTOP");
    env.remove("DESKTOP_SESSION");
    const auto run = [&](const QString &program, const QStringList &args) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program, args);
        return p.waitForFinished(60000) && p.exitCode() == 0;
    };
    const QString entry = QStringLiteral(ORVEXA_APP_ID ".desktop");
    QVERIFY(run("xdg-mime", {"default", entry, "x-scheme-handler/http"}));

    QProcess open;
    open.setProcessEnvironment(env);
    open.start("xdg-open", {server.url("/one").toString()});
    QTRY_COMPARE_WITH_TIMEOUT(server.hits("/one"), 1, 60000);
    QCOMPARE(server.hits("/start"), 0);
    // xdg-open waits on the browser it started.
    open.kill();
    open.waitForFinished();
    QProcess kill;
    kill.start("pkill", {"-f", prefix.path() + "/libexec/orvexa/orvexa"});
    kill.waitForFinished();
}

QTEST_MAIN(TestHandOff)
#include "tst_handoff.moc"
