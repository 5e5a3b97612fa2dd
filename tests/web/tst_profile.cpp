// The web profile between runs: each copy of the program here is a real
// process of its own (this test program started again as a child), with
// the real engine and a data folder in a temporary directory.
#include "app/appsetup.h"
#include "base/datafolder.h"
#include "controls/dialogs.h"
#include "support/pageserver.h"
#include "web/enginewebview.h"
#include "web/webprofile.h"

#include <QApplication>
#include <QDirIterator>
#include <QProcess>
#include <QSocketNotifier>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>
#include <cstdio>

namespace {

const char ChildFolder[] = "ORVEXA_TEST_CHILD_FOLDER";
const char ChildAddress[] = "ORVEXA_TEST_CHILD_ADDRESS";
const char ChildLogin[] = "ORVEXA_TEST_CHILD_LOGIN";
const QString Notice = QStringLiteral("is in use by another copy of the program");

// One copy of the program: a web view on the data folder that loads one
// address, tells every title and login request on standard output and
// ends normally when told to on standard input.
int runChild()
{
    setUpApplication();
    const QString login = qEnvironmentVariable(ChildLogin);
    Dialogs::setResponder([login](const Dialogs::Request &request) {
        std::puts("login asked");
        std::fflush(stdout);
        if (request.kind != Dialogs::Request::Login || login.isEmpty())
            return Dialogs::Answer::cancel();
        return Dialogs::Answer::login(login.section(':', 0, 0), login.section(':', 1));
    });
    EngineWebView web(qEnvironmentVariable(ChildFolder));
    web.resize(400, 300);
    web.show();
    web.startEngine();
    QObject::connect(web.engineView(), &QWebEngineView::titleChanged, [](const QString &title) {
        std::printf("title:%s\n", qPrintable(title));
        std::fflush(stdout);
    });
    web.Navigate(qEnvironmentVariable(ChildAddress));
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, qApp, [] { QCoreApplication::quit(); });
    return QApplication::exec();
}

class Copy
{
public:
    Copy(const QString &folder, const QUrl &address, const QString &login = QString())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(ChildFolder, folder);
        env.insert(ChildAddress, address.toString());
        env.insert(ChildLogin, login);
        m_process.setProcessEnvironment(env);
        m_process.start(QCoreApplication::applicationFilePath(), QStringList());
    }
    ~Copy()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(30000);
        }
    }

    // Waits for the title that starts with `start`; returns the whole title.
    QString waitForTitle(const QString &start)
    {
        QString found;
        QTest::qWaitFor([&] {
            m_out += m_process.readAllStandardOutput();
            for (const QByteArray &line : m_out.split('\n'))
                if (line.startsWith("title:" + start.toUtf8()))
                    found = QString::fromUtf8(line.mid(6));
            return !found.isEmpty() || m_process.state() == QProcess::NotRunning;
        }, 60000);
        return found;
    }
    bool loginAsked() { return (m_out += m_process.readAllStandardOutput()).contains("login asked"); }
    // Ends the copy as a user would, and waits until it is gone.
    bool quit()
    {
        m_process.write("quit\n");
        m_process.closeWriteChannel();
        return m_process.waitForFinished(60000) && m_process.exitStatus() == QProcess::NormalExit
            && m_process.exitCode() == 0;
    }
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(30000);
    }
    QString errors() { return QString::fromLocal8Bit(m_err += m_process.readAllStandardError()); }

private:
    QProcess m_process;
    QByteArray m_out, m_err;
};

// Waits until the engine has written the cookie to the profile's cookie
// file. Qt WebEngine 6.4 writes cookies every 30 seconds and at shutdown,
// and has no call to make it write; a cookie set just before a normal quit
// is now and then not written (about one run in fifty here), so the tests
// of what a restart keeps start from a cookie the engine has stored.
bool waitForStoredCookie(const QString &dataFolder, const QString &name)
{
    const QString connection = QStringLiteral("cookies");
    bool stored = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(DataFolder(dataFolder).webProfile() + QStringLiteral("/Cookies"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QTest::qWaitFor([&] {
            if (db.isOpen() || db.open()) {
                QSqlQuery query(db);
                query.prepare(QStringLiteral("SELECT count(*) FROM cookies WHERE name = ?"));
                query.addBindValue(name);
                stored = query.exec() && query.next() && query.value(0).toInt() > 0;
            }
            return stored;
        }, 90000);
    }
    QSqlDatabase::removeDatabase(connection);
    return stored;
}

} // namespace

class TestProfile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cookiesStorageAndCacheSurviveARestart();
    void secondCopyFallsBackOffTheRecord();
    void lockOfACrashedCopyIsTakenOver();
    void passwordsAreNeverKept();

private:
    PageServer m_server;
};

void TestProfile::initTestCase()
{
    QVERIFY(m_server.start());
    m_server.setHandler("/set", [](const QByteArray &) {
        return PageServer::response(
            "200 OK",
            "Content-Type: text/html\r\nSet-Cookie: member=grace; Max-Age=86400; Path=/\r\nCache-Control: no-store\r\n",
            "<html><head><title>loading</title><script src='/cached.js'></script></head><body><script>"
            "localStorage.setItem('psalm', '23'); document.title = 'set';</script></body></html>");
    });
    m_server.setHandler("/check", [](const QByteArray &request) {
        const qsizetype at = request.indexOf("\r\nCookie: ");
        const QByteArray cookie = at < 0 ? "none" : request.mid(at + 10, request.indexOf("\r\n", at + 2) - at - 10);
        return PageServer::response(
            "200 OK", "Content-Type: text/html\r\nCache-Control: no-store\r\n",
            "<html><head><title>loading</title><script src='/cached.js'></script></head><body><script>"
            "document.title = 'cookie:" + cookie + " storage:' + (localStorage.getItem('psalm') || 'none');"
            "</script></body></html>");
    });
    m_server.setHandler("/cached.js", [](const QByteArray &) {
        return QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/javascript\r\nCache-Control: max-age=86400\r\n"
                          "Content-Length: 13\r\nConnection: close\r\n\r\nvar seen = 1;");
    });
    m_server.setHandler("/secret", [](const QByteArray &request) {
        if (request.contains("Authorization: Basic " + QByteArray("reader:psalm23").toBase64()))
            return PageServer::response("200 OK", "Content-Type: text/html\r\nCache-Control: no-store\r\n",
                                        "<html><head><title>Secret</title></head></html>");
        return QByteArray("HTTP/1.1 401 Unauthorized\r\nContent-Type: text/html\r\nWWW-Authenticate: Basic "
                          "realm=\"Members\"\r\nContent-Length: 45\r\nConnection: close\r\n\r\n"
                          "<html><head><title>Refused</title></head></html>");
    });
}

void TestProfile::cookiesStorageAndCacheSurviveARestart()
{
    QTemporaryDir data;
    {
        Copy first(data.path(), m_server.url("/set"));
        QCOMPARE(first.waitForTitle("set"), QStringLiteral("set"));
        QVERIFY(waitForStoredCookie(data.path(), QStringLiteral("member")));
        QVERIFY(first.quit());
        QVERIFY(!first.errors().contains(Notice));
    }
    QCOMPARE(m_server.hits("/cached.js"), 1);
    QVERIFY(QFileInfo::exists(DataFolder(data.path()).webProfile() + "/Cookies"));

    Copy second(data.path(), m_server.url("/check"));
    QCOMPARE(second.waitForTitle("cookie:"), QStringLiteral("cookie:member=grace storage:23"));
    // The script came from the cache that the first run left.
    QCOMPARE(m_server.hits("/cached.js"), 1);
    QVERIFY(second.quit());
}

void TestProfile::secondCopyFallsBackOffTheRecord()
{
    QTemporaryDir data;
    Copy first(data.path(), m_server.url("/set"));
    QCOMPARE(first.waitForTitle("set"), QStringLiteral("set"));
    {
        Copy second(data.path(), m_server.url("/check"));
        // It works, keeps nothing and shares nothing, and says so once.
        QCOMPARE(second.waitForTitle("cookie:"), QStringLiteral("cookie:none storage:none"));
        QVERIFY(second.quit());
        const QString errors = second.errors();
        QCOMPARE(errors.count(Notice), 1);
        QVERIFY(errors.contains(QDir::toNativeSeparators(DataFolder(data.path()).webProfile())));
    }
    QVERIFY(waitForStoredCookie(data.path(), QStringLiteral("member")));
    QVERIFY(first.quit());
    QVERIFY(!first.errors().contains(Notice));

    // The first copy's profile is whole, and free again.
    Copy third(data.path(), m_server.url("/check"));
    QCOMPARE(third.waitForTitle("cookie:"), QStringLiteral("cookie:member=grace storage:23"));
    QVERIFY(third.quit());
    QVERIFY(!third.errors().contains(Notice));
}

void TestProfile::lockOfACrashedCopyIsTakenOver()
{
    QTemporaryDir data;
    {
        Copy crashed(data.path(), m_server.url("/set"));
        QCOMPARE(crashed.waitForTitle("set"), QStringLiteral("set"));
        crashed.kill();
    }
    Copy next(data.path(), m_server.url("/check"));
    QVERIFY(!next.waitForTitle("cookie:").isEmpty());
    QVERIFY(next.quit());
    QVERIFY(!next.errors().contains(Notice));
}

void TestProfile::passwordsAreNeverKept()
{
    QTemporaryDir data;
    {
        Copy first(data.path(), m_server.url("/secret"), "reader:psalm23");
        QCOMPARE(first.waitForTitle("Secret"), QStringLiteral("Secret"));
        QVERIFY(first.quit());
    }
    QDirIterator files(DataFolder(data.path()).webProfile(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    int looked = 0;
    while (files.hasNext()) {
        QFile file(files.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY2(!bytes.contains("psalm23") && !bytes.contains(QByteArray("reader:psalm23").toBase64()),
                 qPrintable(file.fileName()));
        ++looked;
    }
    QVERIFY(looked > 0);

    // The next run asks again.
    Copy second(data.path(), m_server.url("/secret"));
    QCOMPARE(second.waitForTitle("Refused"), QStringLiteral("Refused"));
    QVERIFY(second.loginAsked());
    QVERIFY(second.quit());
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(ChildFolder))
        return runChild();
    setUpApplication();
    TestProfile test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_profile.moc"
