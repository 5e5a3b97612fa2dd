// The blocker's lists as the browser reads them: the index file taken when
// current, made again when the lists change or it is damaged; SafeSearch's
// addresses; the allowed sites' file read with care; the lists of sites by
// kind, their lines and the hosts they close.
#include "filters/allowedsites.h"
#include "filters/binaryio.h"
#include "filters/blocklists.h"
#include "filters/hostlist.h"
#include "filters/hostset.h"
#include "filters/safesearch.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <bit>
#include <cstring>

class TestBlockLists : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void indexIsTakenWhenCurrent();
    void indexIsMadeAgain_data();
    void indexIsMadeAgain();
    void missingLists();
    void listsAddedAfterAnIndex();
    void indexBytesAreKept();
    void safeSearch_data();
    void safeSearch();
    void allowedSites();
    void hostLines_data();
    void hostLines();
    void siteKinds_data();
    void siteKinds();
    void hostSetInIndex_data();
    void hostSetInIndex();
    void shippedSiteLists();
    void newerSiteLists_data();
    void newerSiteLists();
    void indexMadeWithTheProgram();

private:
    void writeLists(const QByteArray &ads);
    QString index() const { return m_dir->filePath("data/filters/index.bin"); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

void write(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

const char *const Page = "https://news.example.org/";

// What the lists decide for a few requests, as one string to compare.
QString decisions(const BlockLists &lists)
{
    QString out;
    for (const char *request : {"https://ads.example.com/a.js", "https://news.example.org/banner/1.png",
                                "https://news.example.org/banner/ok.png", "https://cdn.harm.example/x",
                                "https://news.example.org/story"}) {
        const bool ad = lists.ads().match(QString::fromUtf8(Page), QString::fromUtf8(request), RequestType::Image).blocked;
        const bool harm =
            lists.malware().match(QString::fromUtf8(Page), QString::fromUtf8(request), RequestType::Image).blocked;
        out += QLatin1Char(ad ? 'A' : '-');
        out += QLatin1Char(harm ? 'H' : '-');
    }
    out += QLatin1Char('|') + lists.ads().hidingCss("https://news.example.org/").trimmed();
    return out;
}

const QByteArray Ads = "||ads.example.com^\n/banner/*\n@@/banner/ok.png\nnews.example.org##.promo\n";
const QString Expected = QStringLiteral("A-A----H--|.promo { display: none !important; }");

} // namespace

void TestBlockLists::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    writeLists(Ads);
}

void TestBlockLists::writeLists(const QByteArray &ads)
{
    write(m_dir->filePath("lists/easylist/easylist.txt"), ads);
    write(m_dir->filePath("lists/easylist/easyprivacy.txt"), "! nothing yet\n");
    write(m_dir->filePath("lists/urlhaus-filter/urlhaus-filter-online.txt"), "harm.example\n");
}

void TestBlockLists::indexIsTakenWhenCurrent()
{
    const QString lists = m_dir->filePath("lists");
    const auto first = BlockLists::load(lists, index());
    QVERIFY(!first->fromIndex());
    QCOMPARE(first->indexProblem(), QStringLiteral("there is none yet"));
    QCOMPARE(decisions(*first), Expected);
    QVERIFY(QFile::exists(index()));

    const auto second = BlockLists::load(lists, index());
    QVERIFY2(second->fromIndex(), qPrintable(second->indexProblem()));
    QCOMPARE(decisions(*second), Expected);
}

void TestBlockLists::indexIsMadeAgain_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("why");
    QTest::newRow("a list changed") << "list" << "the lists changed since it was made";
    QTest::newRow("a byte flipped") << "flip" << "it is damaged";
    QTest::newRow("cut short") << "cut" << "it is damaged";
    QTest::newRow("not an index") << "junk" << "it is not an index";
    QTest::newRow("empty") << "empty" << "it is not an index";
}

void TestBlockLists::indexIsMadeAgain()
{
    QFETCH(QString, change);
    QFETCH(QString, why);
    const QString lists = m_dir->filePath("lists");
    BlockLists::load(lists, index());
    QFile file(index());
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray data = file.readAll();
    QString expected = Expected;
    if (change == "list") {
        writeLists(Ads + "/story\n");
        expected = QStringLiteral("A-A----HA-|.promo { display: none !important; }");
    } else if (change == "flip") {
        data[data.size() / 2] = char(data[data.size() / 2] ^ 0x40);
    } else if (change == "cut") {
        data.chop(data.size() / 3);
    } else if (change == "junk") {
        data = QByteArray(4096, 'x');
    } else {
        data.clear();
    }
    file.resize(0);
    file.seek(0);
    file.write(data);
    file.close();

    const auto again = BlockLists::load(lists, index());
    QVERIFY(!again->fromIndex());
    QCOMPARE(again->indexProblem(), why);
    QCOMPARE(decisions(*again), expected);
    // Written anew, and taken at the next start.
    QVERIFY(BlockLists::load(lists, index())->fromIndex());
}

void TestBlockLists::missingLists()
{
    const auto none = BlockLists::load(m_dir->filePath("nowhere"), index());
    QCOMPARE(none->missing().size(), 3);
    QVERIFY(!none->ads().match(QString::fromUtf8(Page), "https://ads.example.com/a.js", RequestType::Script).blocked);
    QVERIFY(!QFile::exists(index()));

    QFile::remove(m_dir->filePath("lists/easylist/easyprivacy.txt"));
    const auto some = BlockLists::load(m_dir->filePath("lists"), index());
    QCOMPARE(some->missing(), QStringList{QFileInfo(m_dir->filePath("lists/easylist/easyprivacy.txt")).absoluteFilePath()});
    QCOMPARE(decisions(*some), Expected);
}

// An engine read from an index uses the index's bytes in place: they stay
// while it lives, and a list added to it later joins what it read.
void TestBlockLists::listsAddedAfterAnIndex()
{
    FilterEngine first;
    first.addList(QStringLiteral("ads"), Ads.toStdString());
    std::string bytes;
    binaryio::Writer writer(bytes);
    first.write(writer);

    FilterEngine engine;
    {
        binaryio::Reader reader(binaryio::Bytes::copyOf(bytes));
        QVERIFY(engine.read(reader));
    }
    bytes.assign(bytes.size(), '\0'); // the engine holds its own copy
    engine.addList(QStringLiteral("more"), "/tracker.js\nnews.example.org##.extra\n");
    for (const char *request : {"https://ads.example.com/a.js", "https://news.example.org/banner/1.png",
                                "https://cdn.example.net/tracker.js"})
        QVERIFY2(engine.match(QString::fromUtf8(Page), QString::fromUtf8(request), RequestType::Script).blocked, request);
    QVERIFY(!engine.match(QString::fromUtf8(Page), QStringLiteral("https://news.example.org/banner/ok.png"),
                          RequestType::Image).blocked);
    QCOMPARE(engine.hidingCss("https://news.example.org/"),
             QStringLiteral(".promo { display: none !important; }\n.extra { display: none !important; }\n"));
}

// Index files on users' machines were written by earlier builds and are
// read in place, keys and all: the same lists must give the same bytes.
// When they must change, so must BlockLists' index file version, and then
// this checksum.
void TestBlockLists::indexBytesAreKept()
{
    if constexpr (std::endian::native != std::endian::little)
        QSKIP("the checksum is of the little-endian form");
    FilterEngine engine;
    engine.addList(QStringLiteral("all kinds"),
                   "||ads.example.com^\n"
                   "/banner/*$image,domain=news.example.org|~sub.news.example.org\n"
                   "@@||news.example.org^$document\n"
                   "@@||cdn.example.net^$elemhide\n"
                   "/Track[0-9]+\\.gif/$match-case\n"
                   "|https://start.example/x|\n"
                   "$script,third-party,domain=shop.example\n"
                   "Evil.Example\n"
                   "news.example.org##.promo\n");
    std::string bytes;
    binaryio::Writer writer(bytes);
    engine.write(writer);
    QCOMPARE(QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256).toHex(),
             QByteArray("8a2458d57ce8e76d28be9cae84efd094984f90651263b229eff1c492738fdfe6"));
}

void TestBlockLists::safeSearch_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("expected");
    QTest::newRow("google") << "https://www.google.com/search?q=psalm" << "https://www.google.com/search?q=psalm&safe=active";
    QTest::newRow("google, switched off") << "https://www.google.co.uk/search?safe=off&q=psalm&safe=images"
                                          << "https://www.google.co.uk/search?q=psalm&safe=active";
    QTest::newRow("google, already on") << "https://google.de/search?q=a&safe=active" << "https://google.de/search?q=a&safe=active";
    QTest::newRow("google's home page") << "https://www.google.com/" << "https://www.google.com/";
    QTest::newRow("not google") << "https://www.google.com.evil.org/search?q=a" << "https://www.google.com.evil.org/search?q=a";
    QTest::newRow("bing") << "https://www.bing.com/search?q=hymn&adlt=off" << "https://www.bing.com/search?q=hymn&adlt=strict";
    QTest::newRow("bing images") << "https://www.bing.com/images/search?q=hymn" << "https://www.bing.com/images/search?q=hymn&adlt=strict";
    QTest::newRow("duckduckgo") << "https://duckduckgo.com/?q=hymn&kp=-2" << "https://duckduckgo.com/?q=hymn&kp=1";
    QTest::newRow("duckduckgo html") << "https://html.duckduckgo.com/html/?q=hymn" << "https://html.duckduckgo.com/html/?q=hymn&kp=1";
    QTest::newRow("duckduckgo, no search") << "https://duckduckgo.com/about" << "https://duckduckgo.com/about";
    QTest::newRow("another scheme") << "ftp://www.google.com/search?q=a" << "ftp://www.google.com/search?q=a";
}

void TestBlockLists::safeSearch()
{
    QFETCH(QString, address);
    QFETCH(QString, expected);
    QCOMPARE(SafeSearch::enforce(QUrl(address)).toString(), expected);
    QVERIFY(SafeSearch::isYouTube("m.youtube.com") && SafeSearch::isYouTube("www.youtube-nocookie.com"));
    QVERIFY(!SafeSearch::isYouTube("notyoutube.com") && !SafeSearch::isYouTube("youtube.com.evil.org"));
}

void TestBlockLists::allowedSites()
{
    const QString path = m_dir->filePath("data/filters/allowed-sites.txt");
    // Damaged lines are passed over, the good ones kept.
    // Two dots at the end are no host's: kept with one, it would match none.
    write(path, "Church.Example.\n\n../../etc/passwd\nbad host\n\x01\xff\nfaith.example\r\nhope.example..\n"
                    + QByteArray(300, 'a') + "\n");
    AllowedSites sites(path);
    QVERIFY(sites.allows("church.example") && sites.allows("CHURCH.example"));
    QVERIFY(sites.allows("faith.example"));
    QVERIFY(!sites.allows("passwd") && !sites.allows("bad host") && !sites.allows("sub.church.example"));

    QVERIFY(sites.setAllowed("hymns.example", true));
    QVERIFY(sites.setAllowed("faith.example", false));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("church.example\nhymns.example\n"));
    QVERIFY(!sites.setAllowed("not a host", true));
    for (const char *host : {"hope.example..", "1..", "..", "."})
        QVERIFY2(AllowedSites::normalized(host).isEmpty(), host);

    // A huge file is read no further than its first megabyte.
    write(path, "first.example\n" + QByteArray(AllowedSites::MaxFileBytes, '#') + "\nlast.example\n");
    AllowedSites huge(path);
    QVERIFY(huge.allows("first.example") && !huge.allows("last.example"));
    // A folder where the file should be: nothing allowed, nothing kept.
    QFile::remove(path);
    QDir().mkpath(path);
    AllowedSites folder(path);
    QVERIFY(!folder.allows("first.example"));
    QVERIFY(!folder.setAllowed("first.example", true));
    QVERIFY(folder.allows("first.example")); // for this run
}

void TestBlockLists::hostLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QStringList>("hosts"); // as kept
    QTest::addColumn<QString>("skipped");   // why the line is left out
    QTest::newRow("hosts form") << QByteArray("0.0.0.0 www.adult.example") << QStringList{"www.adult.example"}
                                << QString();
    QTest::newRow("capitals") << QByteArray("0.0.0.0 Ehentai.example") << QStringList{"ehentai.example"} << QString();
    QTest::newRow("underscore") << QByteArray("0.0.0.0 porn_spare.stream.example")
                                << QStringList{"porn_spare.stream.example"} << QString();
    QTest::newRow("trailing space, tab, CR") << QByteArray("0.0.0.0\tmind.example \r") << QStringList{"mind.example"}
                                             << QString();
    QTest::newRow("a host alone") << QByteArray("bet.example") << QStringList{"bet.example"} << QString();
    QTest::newRow("loopback, two hosts") << QByteArray("127.0.0.1 a.example b.example # two")
                                         << QStringList{"a.example", "b.example"} << QString();
    QTest::newRow("international name") << QByteArray("0.0.0.0 b\xc3\xbc" "cher.example")
                                        << QStringList{"xn--bcher-kva.example"} << QString();
    QTest::newRow("fully qualified") << QByteArray("0.0.0.0 casino.example.") << QStringList{"casino.example"}
                                     << QString();
    QTest::newRow("blank") << QByteArray("   ") << QStringList() << QString();
    QTest::newRow("comment") << QByteArray("# adult sites") << QStringList() << QString();
    QTest::newRow("the machine's own") << QByteArray("127.0.0.1 localhost") << QStringList() << QString();
    // Never half taken: a word that is no host leaves the line out whole.
    QTest::newRow("a stray word") << QByteArray("0.0.0.0 xxx.example en") << QStringList() << "not a host name";
    QTest::newRow("a site by its address") << QByteArray("0.0.0.0 85.17.187.83") << QStringList{"85.17.187.83"}
                                           << QString();
    QTest::newRow("no address") << QByteArray("0.0.0.0 85.17.300.83") << QStringList() << "not a host name";
    QTest::newRow("a path") << QByteArray("0.0.0.0 adult.example/videos") << QStringList() << "not a host name";
    QTest::newRow("another address") << QByteArray("10.0.0.1 adult.example") << QStringList()
                                     << "not an address and its hosts";
}

void TestBlockLists::hostLines()
{
    QFETCH(QByteArray, line);
    QFETCH(QStringList, hosts);
    QFETCH(QString, skipped);
    std::vector<std::string> taken;
    QString why;
    QCOMPARE(HostList::hostsOfLine(line.toStdString(), taken, &why), skipped.isEmpty());
    QCOMPARE(why, skipped);
    QStringList got;
    for (const std::string &host : taken)
        got << QString::fromStdString(host);
    QCOMPARE(got, hosts);

    // The engine takes the same, and counts what it leaves out.
    FilterEngine engine;
    const ListStats stats = engine.addList(QStringLiteral("sites"), line.toStdString(), ListFormat::Hosts);
    QCOMPARE(stats.requestFilters, int(hosts.size()));
    QCOMPARE(stats.skipped, skipped.isEmpty() ? 0 : 1);

    // So does the host set the lists of sites are kept in.
    HostSet set;
    const ListStats setStats = set.addList(QStringLiteral("sites"), line.toStdString());
    QCOMPARE(setStats.requestFilters, int(hosts.size()));
    QCOMPARE(setStats.skippedWhy, stats.skippedWhy);
    for (const QString &host : hosts)
        QVERIFY2(set.contains(host.toStdString()), qPrintable(host));
}

void TestBlockLists::siteKinds_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("kind");
    const int adult = int(BlockLists::SiteKind::Adult), gambling = int(BlockLists::SiteKind::Gambling),
              other = int(BlockLists::SiteKind::Other);
    QTest::newRow("listed") << "http://adult.example/" << adult;
    QTest::newRow("a subdomain") << "https://videos.www.adult.example/a?b" << adult;
    QTest::newRow("capitals") << "http://ADULT.Example/" << adult;
    QTest::newRow("a trailing dot") << "http://adult.example./" << adult;
    QTest::newRow("a port") << "http://adult.example:8080/" << adult;
    QTest::newRow("a user name") << "http://someone:secret@adult.example/" << adult;
    QTest::newRow("international, as typed") << "http://bücher.example/" << adult;
    QTest::newRow("international, as sent") << "http://xn--bcher-kva.example/" << adult;
    QTest::newRow("gambling") << "https://casino.example/" << gambling;
    QTest::newRow("a name that ends alike") << "http://notadult.example/" << other;
    QTest::newRow("under another domain") << "http://adult.example.org/" << other;
    QTest::newRow("in the path") << "http://church.example/adult.example" << other;
    QTest::newRow("by its address") << "http://85.17.187.83:8080/" << adult;
    QTest::newRow("through a translation proxy") << "https://www-adult-example.translate.goog/?_x_tr_sl=auto" << adult;
    QTest::newRow("a hyphen through the proxy") << "https://bet--now-example.translate.goog/" << gambling;
    QTest::newRow("the proxy itself") << "https://translate.goog/" << other;
    QTest::newRow("an address that ends alike") << "http://185.17.187.83/" << other;
    // A list that names www.X alone closes X and what is below it, but not
    // a suffix many sites share.
    QTest::newRow("listed as www. only") << "https://poker.example/" << gambling;
    QTest::newRow("below one listed as www. only") << "https://eu.poker.example/" << gambling;
    QTest::newRow("www. and a shared suffix") << "https://bbc.co.uk/" << other;
    QTest::newRow("www. and a top-level domain") << "https://example.com/" << other;
    QTest::newRow("no host") << "file:///home/adult.example" << other;
}

void TestBlockLists::siteKinds()
{
    QFETCH(QString, address);
    QFETCH(int, kind);
    write(m_dir->filePath("sites/adult-hosts"), "0.0.0.0 adult.example\n0.0.0.0 bücher.example\n0.0.0.0 85.17.187.83\n");
    write(m_dir->filePath("sites/gambling-hosts"), "0.0.0.0 casino.example\n0.0.0.0 bet-now.example\n"
                                                  "0.0.0.0 www.poker.example\n0.0.0.0 www.co.uk\n0.0.0.0 www.com\n");
    // Read from the lists, then from the index made of them.
    for (bool fromIndex : {false, true}) {
        const auto lists = BlockLists::load(m_dir->filePath("lists"), index(), m_dir->filePath("sites"));
        QCOMPARE(lists->fromIndex(), fromIndex);
        QCOMPARE(int(lists->siteKind(QUrl(address))), kind);
    }
}

// A host set read from an index uses its bytes in place and checks them:
// an array out of order would let listed hosts through without a word.
void TestBlockLists::hostSetInIndex_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("whole") << QString();
    QTest::newRow("out of order") << "swap";
    QTest::newRow("a hash twice") << "twice";
    QTest::newRow("cut short") << "cut";
    QTest::newRow("a count past the end") << "count";
}

void TestBlockLists::hostSetInIndex()
{
    QFETCH(QString, damage);
    HostSet written;
    written.addList(QStringLiteral("sites"), "0.0.0.0 adult.example\n0.0.0.0 b.example\n0.0.0.0 c.example\n");
    std::string bytes;
    binaryio::Writer writer(bytes);
    written.write(writer);
    QCOMPARE(bytes.size(), sizeof(std::uint64_t) * 4);
    const auto hash = [&bytes](int i) { return bytes.data() + sizeof(std::uint64_t) * (i + 1); };
    if (damage == "swap")
        std::swap_ranges(hash(0), hash(1), hash(1));
    else if (damage == "twice")
        std::memcpy(hash(1), hash(0), sizeof(std::uint64_t));
    else if (damage == "cut")
        bytes.resize(bytes.size() - 1);
    else if (damage == "count")
        bytes[0] = 4;

    HostSet set;
    set.addList(QStringLiteral("before"), "casino.example\n");
    {
        binaryio::Reader reader(binaryio::Bytes::copyOf(bytes));
        QCOMPARE(set.read(reader), damage.isEmpty());
        QCOMPARE(reader.ok(), damage.isEmpty());
    }
    bytes.assign(bytes.size(), '\0'); // the set holds its own copy
    // What it held before goes either way; a damaged set is empty.
    QVERIFY(!set.contains("casino.example"));
    QCOMPARE(set.contains("www.adult.example"), damage.isEmpty());
    QCOMPARE(set.size(), std::size_t(damage.isEmpty() ? 3 : 0));
    if (!damage.isEmpty())
        return;
    // A list added later joins what was read.
    set.addList(QStringLiteral("more"), "newer.example\n");
    for (const char *host : {"adult.example", "b.example", "c.example", "x.newer.example"})
        QVERIFY2(set.contains(host), host);
    QVERIFY(!set.contains("d.example"));
}

void TestBlockLists::shippedSiteLists()
{
    // The lists as the program ships them: read whole, what is left out said.
    const QString folder = QFINDTESTDATA("../../lists/sites");
    QVERIFY(!folder.isEmpty());
    const auto lists = BlockLists::load(m_dir->filePath("lists"), QString(), folder);
    QVERIFY(lists->missingSites().isEmpty());
    int hosts = 0;
    for (const ListStats &stats : lists->listStats()) {
        if (!stats.name.endsWith("-hosts"))
            continue;
        hosts += stats.requestFilters;
        for (auto why = stats.skippedWhy.cbegin(); why != stats.skippedWhy.cend(); ++why)
            qInfo("%s: %d lines left out: %s", qPrintable(QFileInfo(stats.name).fileName()), why.value(),
                  qPrintable(why.key()));
        QVERIFY2(stats.skipped <= 1, qPrintable(stats.name));
    }
    QVERIFY2(hosts > 63000, qPrintable(QString::number(hosts)));
    // As the publisher writes them, they read whole: its newer copies are
    // taken by the same measure.
    for (const QString &name : {"adult-hosts", "gambling-hosts"}) {
        QFile file(folder + "/" + name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QString why;
        QVERIFY2(HostList::readsWhole(std::string_view(text.constData(), std::size_t(text.size())), nullptr, &why),
                 qPrintable(name + ": " + why));
    }
    QCOMPARE(lists->siteKind(QUrl("https://www.007angels.com/")), BlockLists::SiteKind::Adult);
    QCOMPARE(lists->siteKind(QUrl("https://www.biblegateway.com/")), BlockLists::SiteKind::Other);
}

void TestBlockLists::newerSiteLists_data()
{
    QTest::addColumn<QByteArray>("copy");
    QTest::addColumn<bool>("taken");
    QTest::newRow("reads whole") << QByteArray("0.0.0.0 adult.example\n0.0.0.0 newer.example\n") << true;
    // Written by someone with a shell, to empty the list: it adds, and takes nothing out.
    QTest::newRow("one line") << QByteArray("0.0.0.0 newer.example\n") << true;
    QTest::newRow("a web page") << QByteArray("<html>\n<body>\n<p>Not found\n</body>\n</html>\n") << false;
    QTest::newRow("no hosts") << QByteArray("# nothing\n") << false;
}

void TestBlockLists::newerSiteLists()
{
    QFETCH(QByteArray, copy);
    QFETCH(bool, taken);
    write(m_dir->filePath("sites/adult-hosts"), "0.0.0.0 adult.example\n");
    write(m_dir->filePath("sites/gambling-hosts"), "0.0.0.0 casino.example\n");
    const QString lists = m_dir->filePath("lists"), sites = m_dir->filePath("sites"), newer = m_dir->filePath("newer");
    const auto kindOf = [](const BlockLists &read, const char *host) {
        return read.siteKind(QUrl(QString("https://") + host + "/"));
    };
    QVERIFY(BlockLists::load(lists, index(), sites, newer)->missingSites().isEmpty());

    // A copy that comes makes the index again, and so does one that goes.
    write(newer + "/adult-hosts", copy);
    for (bool fromIndex : {false, true}) {
        const auto read = BlockLists::load(lists, index(), sites, newer);
        QCOMPARE(read->fromIndex(), fromIndex);
        QCOMPARE(kindOf(*read, "newer.example"), taken ? BlockLists::SiteKind::Adult : BlockLists::SiteKind::Other);
        QCOMPARE(kindOf(*read, "adult.example"), BlockLists::SiteKind::Adult);
        QCOMPARE(kindOf(*read, "casino.example"), BlockLists::SiteKind::Gambling);
        QCOMPARE(read->newerSitesRefused().size(), taken || fromIndex ? 0 : 1);
        if (!taken && !fromIndex)
            QVERIFY2(read->newerSitesRefused().first().startsWith(newer + "/adult-hosts ("),
                     qPrintable(read->newerSitesRefused().first()));
    }
    QVERIFY(QFile::remove(newer + "/adult-hosts"));
    const auto without = BlockLists::load(lists, index(), sites, newer);
    QVERIFY(!without->fromIndex());
    QCOMPARE(kindOf(*without, "newer.example"), BlockLists::SiteKind::Other);
}

void TestBlockLists::indexMadeWithTheProgram()
{
    // Made when the program is built, from lists of sites in the build; the
    // program is installed elsewhere, its lists copied there at another time.
    const QString lists = m_dir->filePath("lists"), built = m_dir->filePath("build/sites"),
                  installed = m_dir->filePath("usr/sites");
    for (const QString &folder : {built, installed}) {
        write(folder + "/adult-hosts", "0.0.0.0 adult.example\n");
        write(folder + "/gambling-hosts", "0.0.0.0 casino.example\n");
    }
    const QString shipped = BlockLists::shippedIndexPath(installed);
    QVERIFY(!BlockLists::load(lists, shipped, built)->fromIndex());

    // A new user's first start reads it, and makes no index of its own; the
    // folder for newer copies of the lists of sites holds none yet.
    const auto first = BlockLists::load(lists, index(), installed, m_dir->filePath("data/filters/sites"), shipped);
    QVERIFY2(first->fromIndex(), qPrintable(first->indexProblem()));
    QCOMPARE(first->siteKind(QUrl("https://adult.example/")), BlockLists::SiteKind::Adult);
    QCOMPARE(decisions(*first), Expected);
    QVERIFY(!QFile::exists(index()));

    // Lists other than those it was made from are parsed, and the user's
    // own index is made and taken from then on.
    write(installed + "/gambling-hosts", "0.0.0.0 casino.example\n0.0.0.0 bet.example\n");
    const auto changed = BlockLists::load(lists, index(), installed, QString(), shipped);
    QVERIFY(!changed->fromIndex());
    QCOMPARE(changed->siteKind(QUrl("https://bet.example/")), BlockLists::SiteKind::Gambling);
    QVERIFY(BlockLists::load(lists, index(), installed, QString(), shipped)->fromIndex());

    // Once the program's index fits again, the user's, out of date, goes.
    write(installed + "/gambling-hosts", "0.0.0.0 casino.example\n");
    QVERIFY(BlockLists::load(lists, index(), installed, QString(), shipped)->fromIndex());
    QVERIFY(!QFile::exists(index()));
}

QTEST_GUILESS_MAIN(TestBlockLists)
#include "tst_blocklists.moc"
