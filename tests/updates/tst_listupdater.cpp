// Newer lists of sites from a publisher on 127.0.0.1: a newer list taken,
// written into the data folder and read from there in place of the one
// installed; "not modified" keeps it quietly; every broken, short, big or
// missing answer, and a copy that cannot be written, keeps it with one
// line said; once a day at most, across starts; the administrator's policy
// turns it off.
#include "updates/listupdater.h"

#include "base/datafolder.h"
#include "filters/blocklists.h"
#include "support/pageserver.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

class TestListUpdater : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void newerListIsTakenAndUsed();
    void refused_data();
    void refused();
    void unwritableIsSaid();
    void unreachableIsSaidOnce();
    void policy_data();
    void policy();

private:
    ListUpdater *updater(const QUrl &url);
    // Runs a check to its end; false when it did not end.
    bool check(ListUpdater *updater);
    QString installed() const { return m_dir->filePath("installed/adult-hosts"); }
    QString newer() const { return m_data.newerSiteLists() + "/adult-hosts"; }
    // The hosts a.example to n.example, as a list.
    static QByteArray hosts(int count, const QByteArray &extra = {});

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PageServer> m_server;
    std::vector<std::unique_ptr<ListUpdater>> m_updaters;
    DataFolder m_data;
    QDateTime m_now;
};

namespace {

bool write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

QByteArray header(const QByteArray &request, const QByteArray &name)
{
    for (const QByteArray &line : request.split('\n'))
        if (line.toLower().startsWith(name.toLower() + ':'))
            return line.mid(name.size() + 1).trimmed();
    return {};
}

// Every other warning fails the test: a case says exactly one line.
void expectOneLine(const QString &pattern)
{
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(pattern));
    QTest::failOnWarning(QRegularExpression(".*"));
}

} // namespace

QByteArray TestListUpdater::hosts(int count, const QByteArray &extra)
{
    QByteArray out = "# hosts\n";
    for (int i = 0; i < count; ++i)
        out += "0.0.0.0 site" + QByteArray::number(i) + ".example\n";
    return out + extra;
}

void TestListUpdater::init()
{
    m_updaters.clear();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_data = DataFolder(m_dir->filePath("data"));
    QVERIFY(write(installed(), hosts(10)));
    m_server = std::make_unique<PageServer>();
    QVERIFY(m_server->start());
    m_now = QDateTime(QDate(2026, 5, 1), QTime(9, 0), Qt::UTC);
}

ListUpdater *TestListUpdater::updater(const QUrl &url)
{
    ListUpdater::Source source{"adult-hosts", "the list of sites for adults", url, installed()};
    m_updaters.push_back(
        std::make_unique<ListUpdater>(QList<ListUpdater::Source>{source}, m_data, [this] { return m_now; }));
    // No policy unless a test writes one.
    m_updaters.back()->setPolicyPath(m_dir->filePath("policy.json"));
    return m_updaters.back().get();
}

bool TestListUpdater::check(ListUpdater *updater)
{
    QSignalSpy done(updater, &ListUpdater::checked);
    updater->checkIfDue();
    return !done.isEmpty() || done.wait(60000);
}

void TestListUpdater::newerListIsTakenAndUsed()
{
    const QByteArray newList = hosts(10, "0.0.0.0 newly-listed.example\n");
    QByteArray asked;
    m_server->setHandler("/adult", [&](const QByteArray &request) {
        asked = request;
        if (header(request, "If-None-Match") == "\"v2\"")
            return PageServer::response("304 Not Modified", "ETag: \"v2\"\r\n", {});
        return PageServer::response("200 OK", "ETag: \"v2\"\r\nLast-Modified: Thu, 30 Apr 2026 10:00:00 GMT\r\n", newList);
    });
    ListUpdater *first = updater(m_server->url("/adult"));
    QSignalSpy changed(first, &ListUpdater::listsChanged);
    QTest::failOnWarning(QRegularExpression(".*"));
    QVERIFY(check(first));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(contents(newer()), newList);
    QCOMPARE(contents(installed()), hosts(10)); // the installed copy is the program's
    QCOMPARE(header(asked, "If-None-Match"), QByteArray());

    // The blocker reads the newer copy, and the index follows it.
    const QString index = m_data.filterIndex();
    const auto kindOf = [&](const char *host) {
        return BlockLists::load(m_dir->filePath("no-filter-lists"), index, m_dir->filePath("installed"),
                                m_data.newerSiteLists())
            ->siteKind(QUrl(QString("https://") + host + "/"));
    };
    QCOMPARE(kindOf("newly-listed.example"), BlockLists::SiteKind::Adult);
    QCOMPARE(kindOf("www.site3.example"), BlockLists::SiteKind::Adult);

    // Within a day nothing is asked, even by the next start's updater.
    m_now = m_now.addSecs(23 * 3600);
    QVERIFY(check(updater(m_server->url("/adult"))));
    QCOMPARE(m_server->hits("/adult"), 1);

    // A day on it asks with what the publisher said; "not modified" keeps
    // the copy, quietly.
    m_now = m_now.addSecs(3600);
    ListUpdater *next = updater(m_server->url("/adult"));
    QSignalSpy changedAgain(next, &ListUpdater::listsChanged);
    QVERIFY(check(next));
    QCOMPARE(m_server->hits("/adult"), 2);
    QCOMPARE(header(asked, "If-None-Match"), QByteArray("\"v2\""));
    QCOMPARE(header(asked, "If-Modified-Since"), QByteArray("Thu, 30 Apr 2026 10:00:00 GMT"));
    QCOMPARE(changedAgain.size(), 0);
    QCOMPARE(contents(newer()), newList);

    // Without the copy the publisher's word is of no use: the list is
    // asked for whole.
    QVERIFY(QFile::remove(newer()));
    m_now = m_now.addDays(1);
    QVERIFY(check(updater(m_server->url("/adult"))));
    QCOMPARE(header(asked, "If-None-Match"), QByteArray());
    QCOMPARE(contents(newer()), newList);
}

void TestListUpdater::refused_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("said");

    const QByteArray html = "<!DOCTYPE html>\n<html>\n<head><title>Rate limited</title></head>\n<body>\n"
                            "<p>Too many requests from\n192.0.2.1\nplease wait.</p>\n</body>\n</html>\n";
    QTest::newRow("an HTTP error") << PageServer::response("503 Service Unavailable", {}, "busy")
                                   << "the server answered 503 Service Unavailable";
    QTest::newRow("a web page") << PageServer::response("200 OK", "Content-Type: text/html\r\n", html)
                                << "not a whole list of hosts";
    QTest::newRow("empty") << PageServer::response("200 OK", {}, {}) << "not a whole list of hosts: it holds no hosts";
    QTest::newRow("binary") << PageServer::response("200 OK", {}, hosts(20) + QByteArray("\0\x01\x02", 3))
                            << "it is not text";
    QTest::newRow("fewer than half the hosts")
        << PageServer::response("200 OK", {}, hosts(4)) << "it holds 4 hosts, fewer than half of the 11 ";
    // The server promises more than it sends, and closes: the last line
    // reads as a host, but the list is not whole.
    QTest::newRow("cut short") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nConnection: close\r\n\r\n"
                                             + hosts(20).chopped(5))
                               << "(cut short|did not complete)";
    QTest::newRow("too big by its length")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 20971521\r\nConnection: close\r\n\r\n" + hosts(20))
        << "larger than 20 MB \\(20971521 bytes\\)";
    // No length given: the reading stops at the limit.
    QTest::newRow("too big as it comes")
        << QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + hosts(1000000)) << "larger than 20 MB;";
}

void TestListUpdater::refused()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, said);
    m_server->setHandler("/adult", [&](const QByteArray &) { return answer; });
    // A newer copy in use stays as it is, as the installed one would.
    const QByteArray inUse = hosts(10, "0.0.0.0 kept.example\n");
    QVERIFY(write(newer(), inUse));
    ListUpdater *u = updater(m_server->url("/adult"));
    QSignalSpy changed(u, &ListUpdater::listsChanged);
    expectOneLine("^The list of sites for adults was not updated from http://127\\.0\\.0\\.1:\\d+/adult: .*" + said
                  + ".*the list in use is kept\\.$");
    QVERIFY(check(u));
    QCOMPARE(m_server->hits("/adult"), 1);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(contents(newer()), inUse);
    QCOMPARE(QDir(m_data.newerSiteLists()).entryList(QDir::Files | QDir::Hidden).size(), 2); // no partial file left

    // It was a check all the same: the next is a day away.
    m_now = m_now.addSecs(12 * 3600);
    QVERIFY(check(u));
    QCOMPARE(m_server->hits("/adult"), 1);
}

void TestListUpdater::unwritableIsSaid()
{
    // Something that is no file stands where the copy goes.
    QVERIFY(QDir().mkpath(newer()));
    m_server->setPage("/adult", hosts(12));
    ListUpdater *u = updater(m_server->url("/adult"));
    QSignalSpy changed(u, &ListUpdater::listsChanged);
    expectOneLine("^The list of sites for adults was not updated from .*: it could not be written \\("
                  + QRegularExpression::escape(newer()) + ": .+\\); the list in use is kept\\.$");
    QVERIFY(check(u));
    QCOMPARE(changed.size(), 0);
    QVERIFY(QFileInfo(newer()).isDir());
    QCOMPARE(contents(installed()), hosts(10));
}

void TestListUpdater::unreachableIsSaidOnce()
{
    // A port where nothing listens.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort());
    closed.close();
    qputenv("ORVEXA_SITE_LIST_SOURCES", base.toUtf8());
    QString why;
    const QList<ListUpdater::Source> sources = ListUpdater::publisherSources(m_dir->filePath("installed"), &why);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QCOMPARE(sources.size(), 2);
    QCOMPARE(sources[0].url.toString(), base + "pornography-hosts");
    QCOMPARE(sources[1].url.toString(), base + "gambling-hosts");
    QCOMPARE(sources[0].installed, installed());

    ListUpdater u(sources, m_data, [this] { return m_now; });
    u.setPolicyPath(m_dir->filePath("policy.json"));
    expectOneLine("^The lists of sites could not be checked for newer copies at " + QRegularExpression::escape(base)
                  + "pornography-hosts \\(.+\\); the lists in use are kept\\.$");
    QSignalSpy done(&u, &ListUpdater::checked);
    u.checkIfDue();
    QVERIFY(done.wait(60000));
    QVERIFY(!QFile::exists(newer()));
    QVERIFY(QFile::exists(m_data.siteListUpdates()));

    // Anything but an http or https address is refused, never asked.
    qputenv("ORVEXA_SITE_LIST_SOURCES", "file:///etc/");
    QVERIFY(ListUpdater::publisherSources(m_dir->filePath("installed"), &why).isEmpty());
    QVERIFY(why.contains("no http or https address"));
    qunsetenv("ORVEXA_SITE_LIST_SOURCES");
}

void TestListUpdater::policy_data()
{
    QTest::addColumn<QByteArray>("policy");
    QTest::addColumn<int>("asked");
    QTest::newRow("updates off") << QByteArray(R"({"updateLists": false})") << 0;
    QTest::newRow("updates on") << QByteArray(R"({"updateLists": true, "level": "children"})") << 1;
}

void TestListUpdater::policy()
{
    QFETCH(QByteArray, policy);
    QFETCH(int, asked);
    if (::geteuid() != 0)
        QSKIP("a policy is read only when it belongs to root");
    QVERIFY(write(m_dir->filePath("policy.json"), policy));
    QVERIFY(QFile::setPermissions(m_dir->filePath("policy.json"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    m_server->setPage("/adult", hosts(12));
    QVERIFY(check(updater(m_server->url("/adult"))));
    QCOMPARE(m_server->hits("/adult"), asked);
    QCOMPARE(QFile::exists(newer()), asked > 0);
}

QTEST_GUILESS_MAIN(TestListUpdater)
#include "tst_listupdater.moc"
