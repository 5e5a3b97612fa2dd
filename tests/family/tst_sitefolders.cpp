// Sites as a family names them (the ones open to young children, the ones
// closed): each address stands for its folder and what lies below it, not
// for the rest of its host.
#include "family/sitefolders.h"

#include <QTest>

class TestSiteFolders : public QObject
{
    Q_OBJECT
private slots:
    void holds_data();
    void holds();
};

void TestSiteFolders::holds_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("approved");
    QTest::newRow("the folder") << "http://www.webspace.example/prayer4u2/" << true;
    QTest::newRow("below it") << "http://www.webspace.example/prayer4u2/psalms/23.html?x=1#v" << true;
    QTest::newRow("without its slash") << "http://www.webspace.example/prayer4u2" << true;
    QTest::newRow("over HTTPS") << "https://www.webspace.example/prayer4u2/" << true;
    QTest::newRow("capitals, a trailing dot") << "http://WWW.Webspace.Example./prayer4u2/" << true;
    QTest::newRow("a page's folder") << "http://www.freehost.example/prayerinprogress/other.html" << true;
    QTest::newRow("a whole site") << "http://www.thesanctuary.example/any/page.html" << true;
    QTest::newRow("the rest of a shared host") << "http://www.webspace.example/someoneelse/" << false;
    QTest::newRow("the host's top") << "http://www.webspace.example/" << false;
    QTest::newRow("a folder that begins alike") << "http://www.webspace.example/prayer4u2evil/" << false;
    QTest::newRow("out by dot segments") << "http://www.webspace.example/prayer4u2/../evil/" << false;
    QTest::newRow("another host") << "http://webspace.example/prayer4u2/" << false;
    QTest::newRow("no web address") << "ftp://www.webspace.example/prayer4u2/" << false;
}

void TestSiteFolders::holds()
{
    QFETCH(QString, address);
    QFETCH(bool, approved);
    SiteFolders sites;
    QVERIFY(sites.add(QUrl("http://www.webspace.example/prayer4u2/")));
    QVERIFY(sites.add(QUrl("http://www.freehost.example/prayerinprogress/prayer.html")));
    QVERIFY(sites.add(QUrl("https://www.thesanctuary.example/")));
    QVERIFY(!sites.add(QUrl("file:///home/")));
    QCOMPARE(sites.holds(QUrl(address)), approved);
}

QTEST_GUILESS_MAIN(TestSiteFolders)
#include "tst_sitefolders.moc"
