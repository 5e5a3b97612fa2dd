// History, suggestions, bookmarks and downloads on a real SQLite file, and
// the file going wrong: damaged, read-only, locked by another program,
// impossible to make. The browser must keep working and lose nothing kept.
#include "places/bookmarkfile.h"
#include "places/places.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

class TestPlaces : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void keepsVisits();
    void leavesOutAddresses_data();
    void leavesOutAddresses();
    void keepsNoPassword();
    void findsHistoryByWords();
    void suggestsByWordStarts();
    void ranksByRecentAndTypedVisits();
    void suggestsAlikeForCommonAndRareWords();
    void suggestsWordsThatSeldomMeet();
    void suggestsAlikeAfterANewStart();
    void startOfRunExpiresAndWaitsForNothing();
    void clearsAndExpires();
    void keepsBookmarkTree();
    void importsAndExports();
    void upgradesFileOfTheFirstVersion_data();
    void upgradesFileOfTheFirstVersion();
    void keepsDownloads();
    void movesDamagedFileAside_data();
    void movesDamagedFileAside();
    void keepsWorkingOnReadOnlyFile();
    void keepsWorkingWhileLocked();
    void keepsWorkingWithoutFile();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
};

namespace {

// Reads the text as UTF-8 and lets QUrl parse it, so the tests can write addresses as plain
// literals.
QUrl url(const char *text)
{
    return QUrl(QString::fromUtf8(text));
}

QStringList urlsOf(const QList<Places::Suggestion> &suggestions)
{
    QStringList urls;
    for (const auto &s : suggestions)
        urls << s.url.toString();
    return urls;
}

// Same as above for history pages. Both keep the order of the list, so comparing the result checks
// the sorting as well as the content.
QStringList urlsOf(const QList<Places::Page> &pages)
{
    QStringList urls;
    for (const auto &p : pages)
        urls << p.url.toString();
    return urls;
}

// "title" or "title <url>" per bookmark, indented by depth.
QStringList outline(const QList<Places::Bookmark> &bookmarks)
{
    // bookmarks() gives a flat list with each folder ahead of its content, so depth alone is
    // enough to draw the tree.
    QStringList lines;
    for (const auto &b : bookmarks)
        lines << QString(2 * b.depth, QLatin1Char(' ')) + b.title + (b.isFolder() ? QString() : QStringLiteral(" <%1>").arg(b.url.toString()));
    return lines;
}

// Root writes whatever a file's mode says: the file is opened as nobody,
// as any user would open it, and root comes back once it is open. Null
// when root may not become another user.
std::unique_ptr<Places> openAsNobody(const QString &file, const QString &folder)
{
    const bool root = geteuid() == 0;
    if (root && (::chmod(QFile::encodeName(folder).constData(), 0777) != 0 || seteuid(65534) != 0))
        return nullptr;
    auto places = std::make_unique<Places>(file);
    places->trouble();   // waits until it is open
    if (root && seteuid(0) != 0)
        qFatal("cannot become root again");
    return places;
}

// Takes fractions, and a negative number gives a time to come: daysAgo(-85) is 85 days from now.
QDateTime daysAgo(double days)
{
    return QDateTime::currentDateTimeUtc().addMSecs(qint64(-days * 24 * 3600 * 1000));
}

} // namespace

void TestPlaces::init()
{
    // Replacing the pointer deletes the directory of the run before, so no database, log or moved
    // file leaks into the next one. The database itself does not exist yet; Places has to make it.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_file = m_dir->filePath(QStringLiteral("places.sqlite"));
}

void TestPlaces::keepsVisits()
{
    const QDateTime before = QDateTime::currentDateTimeUtc();
    {
        Places places(m_file);
        QSignalSpy changed(&places, &Places::historyChanged);
        places.addVisit(url("https://example.org/a#part"), QStringLiteral("A"), true, daysAgo(2));
        places.addVisit(url("https://example.org/b"), QStringLiteral("B"), false, daysAgo(1));
        places.addVisit(url("https://example.org/a#part"), QString(), false);   // now; the title stays
        places.setTitle(url("https://example.org/b"), QStringLiteral("B later"));
        QVERIFY(places.trouble().isEmpty());   // open: what waited is made
        QCOMPARE(changed.size(), 4);
    }
    Places places(m_file);
    const QList<Places::Page> pages = places.history();
    QCOMPARE(urlsOf(pages), (QStringList{"https://example.org/a#part", "https://example.org/b"}));
    QCOMPARE(pages[0].title, QStringLiteral("A"));
    QCOMPARE(pages[0].visits, 2);
    QCOMPARE(pages[0].typedVisits, 1);
    QVERIFY(pages[0].lastVisit >= before.addSecs(-1) && pages[0].lastVisit <= QDateTime::currentDateTimeUtc().addSecs(1));
    QCOMPARE(pages[1].title, QStringLiteral("B later"));
    QCOMPARE(pages[1].visits, 1);
    QCOMPARE(pages[1].typedVisits, 0);
    QCOMPARE(places.history({}, 1).size(), 1);

    // The file is what the header says it is.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("look"));
        db.setDatabaseName(m_file);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("wal"));
        QVERIFY(q.exec(QStringLiteral("PRAGMA user_version")) && q.next());
        QVERIFY(q.value(0).toInt() > 0);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("look"));
}

void TestPlaces::leavesOutAddresses_data()
{
    QTest::addColumn<QUrl>("address");
    QTest::newRow("about") << url("about:blank");
    QTest::newRow("data") << url("data:text/html,hello");
    QTest::newRow("qrc") << url("qrc:/start.html");
    QTest::newRow("view-source") << url("view-source:https://example.org/");
    QTest::newRow("blob") << url("blob:https://example.org/1234");
    QTest::newRow("empty") << QUrl();
    // 65 * 1024 is 66560 characters of query, and the 23 before it bring the address to 66583,
    // past the 65536 of 64 KiB.
    QTest::newRow("over 64 KiB") << QUrl(QStringLiteral("https://example.org/?q=") + QString(65 * 1024, QLatin1Char('x')));
}

void TestPlaces::leavesOutAddresses()
{
    QFETCH(QUrl, address);
    Places places(m_file);
    // Typed and titled like the two visits that are kept, so the address alone decides. A refused
    // address must be missing from both the history and the suggestions.
    places.addVisit(address, QStringLiteral("Hello"), true);
    places.addVisit(url("ftp://files.example/x"), QStringLiteral("Hello"), true);
    places.addVisit(url("file:///tmp/x.html"), QStringLiteral("Hello"), true);
    QCOMPARE(urlsOf(places.history()), (QStringList{"file:///tmp/x.html", "ftp://files.example/x"}));
    QCOMPARE(places.suggest(QStringLiteral("hello")).size(), 2);
}

void TestPlaces::keepsNoPassword()
{
    // Typed into the address box, a password opens the page; it is not kept
    // in history or bookmarks, nor anywhere in the file.
    {
        Places places(m_file);
        places.addVisit(url("https://anna:s3cr3t-word@example.org/private"), QStringLiteral("Private"), true);
        places.addBookmark(url("https://anna:s3cr3t-word@example.org/private"), QStringLiteral("Private"));
        QCOMPARE(urlsOf(places.history()), QStringList{"https://anna@example.org/private"});
        QCOMPARE(urlsOf(places.suggest(QStringLiteral("priv"))), QStringList{"https://anna@example.org/private"});
    }
    for (const QString &suffix : {QString(), QStringLiteral("-wal")}) {
        QFile file(m_file + suffix);
        if (file.open(QIODevice::ReadOnly))
            QVERIFY(!file.readAll().contains("s3cr3t"));
    }
}

void TestPlaces::findsHistoryByWords()
{
    Places places(m_file);
    places.addVisit(url("https://bible.example/john/3"), QStringLiteral("John 3:16 \u00c9glise"), false, daysAgo(3));
    places.addVisit(url("https://news.example/100%25_sure"), QStringLiteral("Headlines"), false, daysAgo(2));
    places.addVisit(url("https://bible.example/psalm/23"), QStringLiteral("Psalm 23"), false, daysAgo(1));
    // History words match anywhere in the title or address, whatever their case, and the newest
    // page comes first.
    QCOMPARE(urlsOf(places.history(QStringLiteral("BIBLE"))),
             (QStringList{"https://bible.example/psalm/23", "https://bible.example/john/3"}));
    // "ohn" is found inside "John" and "16" inside "3:16". A suggestion would need the start of a
    // word, but history does not.
    QCOMPARE(urlsOf(places.history(QStringLiteral("ohn 16"))), QStringList{"https://bible.example/john/3"});
    QCOMPARE(urlsOf(places.history(QStringLiteral("\u00e9glise"))), QStringList{"https://bible.example/john/3"});
    // Each word is on some page, but no page has both, and one match is not enough.
    QCOMPARE(urlsOf(places.history(QStringLiteral("\u00e9glise psalm"))), QStringList());
    // LIKE's wildcards are the user's characters.
    QCOMPARE(urlsOf(places.history(QStringLiteral("%"))), QStringList{"https://news.example/100%25_sure"});
    QCOMPARE(urlsOf(places.history(QStringLiteral("_"))), QStringList{"https://news.example/100%25_sure"});
    // The quote is searched for as text. Three pages are still there afterwards, so nothing of it
    // ran as SQL.
    QCOMPARE(places.history(QStringLiteral("'; DROP TABLE pages; --")).size(), 0);
    QCOMPARE(places.history().size(), 3);
}

void TestPlaces::suggestsByWordStarts()
{
    Places places(m_file);
    places.addVisit(url("https://www.example.com/path/page"), QStringLiteral("Sunday Service"), false);
    places.addVisit(url("https://other.example/"), QStringLiteral("Midweek Bible Study"), false);
    places.addBookmark(url("https://never.example/hymns"), QStringLiteral("Old hymns"));

    // Asks for suggestions and keeps only the addresses, in the order they are ranked.
    const auto one = [&](const char *typed) { return urlsOf(places.suggest(QString::fromUtf8(typed))); };
    const QStringList example{"https://www.example.com/path/page"};
    QCOMPARE(one("sun"), example);
    // Words may come in any order and any case: "SERV" starts "Service" and "sund" starts
    // "Sunday".
    QCOMPARE(one("SERV sund"), example);
    // An address can be typed without its scheme or www, with them, or from a word inside the
    // path, and the last part may be unfinished.
    QCOMPARE(one("example.com/pa"), example);
    QCOMPARE(one("www.example.com/p"), example);
    QCOMPARE(one("https://www.example.com/path/"), example);
    QCOMPARE(one("pag"), example);
    QCOMPARE(one("unday"), QStringList());        // words match from their start
    QCOMPARE(one("sunday study"), QStringList()); // every word typed must match
    // Input with no word in it gives no suggestions, rather than matching each page or failing on
    // the quote.
    QCOMPARE(one("   "), QStringList());
    QCOMPARE(one("'"), QStringList());
    // A bookmark never visited is found by its title and address, as a bookmark.
    const QList<Places::Suggestion> hymns = places.suggest(QStringLiteral("hym"));
    QCOMPARE(hymns.size(), 1);
    QVERIFY(hymns[0].bookmarked);
    QCOMPARE(hymns[0].url, url("https://never.example/hymns"));
    QCOMPARE(hymns[0].title, QStringLiteral("Old hymns"));
    QCOMPARE(urlsOf(places.suggest(QStringLiteral("never.ex"))), QStringList{"https://never.example/hymns"});
    // A bookmark can be suggested without a visit, but it must not make a page of history.
    QVERIFY(!places.history(QStringLiteral("hymns")).size());
    // A renamed bookmark is found by its new name only.
    places.renameBookmark(places.bookmarks().first().id, QStringLiteral("Psalter"));
    QCOMPARE(one("psal"), QStringList{"https://never.example/hymns"});
    QCOMPARE(one("old"), QStringList());
    // Three addresses here have a word starting with "e", so the 2 comes from the limit.
    QCOMPARE(places.suggest(QStringLiteral("e"), 2).size(), 2);
}

void TestPlaces::ranksByRecentAndTypedVisits()
{
    Places places(m_file);
    places.addVisit(url("https://a.example/"), QStringLiteral("Grace A"), true, daysAgo(1));        // 2 x 100
    places.addVisit(url("https://b.example/"), QStringLiteral("Grace B"), false, daysAgo(1.1));     // 100
    for (int i = 0; i < 3; ++i)                                                                     // 3 x 50
        places.addVisit(url("https://c.example/"), QStringLiteral("Grace C"), false, daysAgo(20 + i));
    places.addVisit(url("https://d.example/"), QStringLiteral("Grace D"), false, daysAgo(100));     // 10
    places.addBookmark(url("https://e.example/"), QStringLiteral("Grace E"));                       // 0, a bookmark
    places.addVisit(url("https://f.example/"), QStringLiteral("Grace F"), false, daysAgo(1.2));     // 100, a bookmark
    places.addBookmark(url("https://f.example/"), QStringLiteral("Grace F"));
    // Highest score first: a has 200, c 150, f and b 100, d 10 and e 0. Between f and b the
    // bookmark wins, although b was visited a little later.
    QCOMPARE(urlsOf(places.suggest(QStringLiteral("grace"), 10)),
             (QStringList{"https://a.example/", "https://c.example/", "https://f.example/", "https://b.example/",
                          "https://d.example/", "https://e.example/"}));

    // At start the visit past 90 days goes with its page; fifty days on,
    // visits have aged and the scores of the last start are brought up to date.
    places.expire();
    QCOMPARE(urlsOf(places.suggest(QStringLiteral("grace"), 10)),
             (QStringList{"https://a.example/", "https://c.example/", "https://f.example/", "https://b.example/",
                          "https://e.example/"}));
    // The visit to a is now 51 days old and those to c are 70 to 72, all still under 90. Age no
    // longer favours a, so three plain visits beat a typed one that counts double.
    places.expire(QDateTime::currentDateTimeUtc().addDays(50));
    QCOMPARE(urlsOf(places.suggest(QStringLiteral("grace"), 10)),
             (QStringList{"https://c.example/", "https://a.example/", "https://f.example/", "https://b.example/",
                          "https://e.example/"}));
    QVERIFY(!urlsOf(places.history()).contains("https://d.example/"));
}

void TestPlaces::suggestsAlikeForCommonAndRareWords()
{
    // Enough pages that "s" is a common start and "psalm 99" a rare pair:
    // both ways of looking must rank the same, newest first among equals.
    Places places(m_file);
    // Times run from 2 days ago for page 0 to 1.001 days ago for page 999. With one plain visit
    // each and ages this close, the pages score alike and only the time of visit orders them.
    for (int i = 0; i < 1000; ++i)
        places.addVisit(QUrl(QStringLiteral("https://site%1.example/").arg(i)), QStringLiteral("Psalm %1").arg(i), false,
                        daysAgo(2 - i / 1000.0));
    QStringList newest;
    // Eight addresses, 999 down to 992, because suggest() gives eight when no limit is passed.
    for (int i = 999; i > 991; --i)
        newest << QStringLiteral("https://site%1.example/").arg(i);
    QCOMPARE(urlsOf(places.suggest(QStringLiteral("s"))), newest);
    QCOMPARE(urlsOf(places.suggest(QStringLiteral("psalm"))), newest);
    // Eleven pages match, site99 and site990 to site999. The eight newest are wanted, so 99, 990
    // and 991 drop out.
    QCOMPARE(urlsOf(places.suggest(QStringLiteral("site99"))),
             (QStringList{"https://site999.example/", "https://site998.example/", "https://site997.example/",
                          "https://site996.example/", "https://site995.example/", "https://site994.example/",
                          "https://site993.example/", "https://site992.example/"}));
    QCOMPARE(urlsOf(places.suggest(QStringLiteral("s 99"), 3)),
             (QStringList{"https://site999.example/", "https://site998.example/", "https://site997.example/"}));
    // "123" must start a word, and with numbers below 1000 only page 123 has one that does.
    QCOMPARE(urlsOf(places.suggest(QStringLiteral("psalm 123"))), QStringList{"https://site123.example/"});
    QCOMPARE(urlsOf(places.suggest(QStringLiteral("s zzz"))), QStringList());
}

void TestPlaces::suggestsWordsThatSeldomMeet()
{
    // "alph" and "bet" each start thousands of words, yet meet on two pages
    // only, the least visited: looking at the best pages first finds too
    // few, and the rarest word's pages must be taken instead.
    Places places(m_file);
    // Three matching words on each of 2100 pages make 6300 that start with "alph" and as many with
    // "bet", but no page of this loop has both.
    for (int i = 0; i < 2100; ++i) {
        places.addVisit(QUrl(QStringLiteral("https://a%1.example/").arg(i)), QStringLiteral("Alpha alphax alphay"), false, daysAgo(1));
        places.addVisit(QUrl(QStringLiteral("https://b%1.example/").arg(i)), QStringLiteral("Beta betax betay"), false, daysAgo(1));
    }
    places.addVisit(url("https://both1.example/"), QStringLiteral("Alphabet beta"), false, daysAgo(60));
    places.addVisit(url("https://both2.example/"), QStringLiteral("Alpha betamax"), false, daysAgo(50));
    // One visit was 50 days ago and the other 60, so both2 leads.
    QCOMPARE(urlsOf(places.suggest(QStringLiteral("alph bet"))), (QStringList{"https://both2.example/", "https://both1.example/"}));
    // Turning the words round must not change the ranking, and a limit of 1 must keep the better
    // page, not the first one found.
    QCOMPARE(urlsOf(places.suggest(QStringLiteral("bet alph"), 1)), QStringList{"https://both2.example/"});
}

void TestPlaces::suggestsAlikeAfterANewStart()
{
    // A new start ranks from memory what the file held, and asks the file
    // for what changed since: both together must suggest what a browser
    // that kept everything in one place would.
    Places reference{QString()};
    const auto both = [&](Places &places, const std::function<void(Places &)> &change) {
        change(places);
        change(reference);
    };
    const QStringList typed{"grace", "g", "psalm 1", "psalm", "hymn", "a", "example", "amazing g", "new", "x"};
    const auto same = [&](Places &places) {
        for (const QString &words : typed) {
            const QStringList want = urlsOf(reference.suggest(words, 6));
            const QStringList got = urlsOf(places.suggest(words, 6));
            if (got != want) {
                qWarning("%s: %s, not %s", qPrintable(words), qPrintable(got.join(' ')), qPrintable(want.join(' ')));
                return false;
            }
        }
        return true;
    };
    {
        Places places(m_file);
        both(places, [](Places &p) {
            for (int i = 0; i < 300; ++i)
                p.addVisit(QUrl(QStringLiteral("https://site%1.example/").arg(i)),
                           QStringLiteral("%1 %2").arg(i % 3 ? "Psalm" : "Amazing grace").arg(i), i % 7 == 0,
                           daysAgo(1 + i * 0.1));
            p.addBookmark(url("https://hymns.example/"), QStringLiteral("Hymns of grace"));
            p.addBookmark(url("https://site5.example/"), QStringLiteral("Favourite hymn"));
        });
        QVERIFY(same(places));
    }
    Places places(m_file);
    QVERIFY(same(places));
    // Changes since: a page visited again (it rises), one retitled, one
    // removed, a new one, a bookmark renamed and one removed.
    both(places, [](Places &p) {
        p.addVisit(url("https://site291.example/"), {}, true, daysAgo(0.01));
        p.setTitle(url("https://site3.example/"), QStringLiteral("New song"));
        p.removePage(url("https://site0.example/"));
        p.addVisit(url("https://new.example/"), QStringLiteral("New grace"), false, daysAgo(0.02));
        p.renameBookmark(p.bookmarks().first().id, QStringLiteral("Songs"));
        p.removeBookmarks(url("https://site5.example/"));
    });
    QVERIFY(same(places));
    QVERIFY(!urlsOf(places.suggest(QStringLiteral("hymn"), 6)).contains("https://site5.example/"));
    QCOMPARE(urlsOf(places.suggest(QStringLiteral("song"), 6)), (QStringList{"https://site3.example/", "https://hymns.example/"}));
    QCOMPARE(urlsOf(places.suggest(QStringLiteral("grace"), 1)), QStringList{"https://site291.example/"});
    places.clearHistory();
    both(places, [](Places &p) { p.clearHistory(); });
    QVERIFY(same(places));
}

void TestPlaces::startOfRunExpiresAndWaitsForNothing()
{
    {
        Places places(m_file);
        places.addVisit(url("https://old.example/"), QStringLiteral("Old"), false, daysAgo(100));
        places.addVisit(url("https://kept.example/"), QStringLiteral("Kept"), false, daysAgo(2));
        places.addDownload(url("https://kept.example/f"), QStringLiteral("/tmp/f"), 10);
    }
    // What is asked before the file is open is made once it is, in order;
    // the run's first visit is not lost though the browser ends at once.
    {
        Places places(m_file, nullptr, true);
        QSignalSpy opened(&places, &Places::opened);
        places.addVisit(url("https://first.example/"), QStringLiteral("First"), true);
        places.setTitle(url("https://first.example/"), QStringLiteral("First page"));
        QVERIFY(opened.wait(10000));
        QVERIFY(places.isOpen());
        QCOMPARE(urlsOf(places.history()), (QStringList{"https://first.example/", "https://kept.example/"}));
        QCOMPARE(places.history().first().title, QStringLiteral("First page"));
        QCOMPARE(places.downloads().first().state, Places::DownloadState::Interrupted);
    }
    {
        Places places(m_file, nullptr, true);
        places.addVisit(url("https://second.example/"), QStringLiteral("Second"), true);
    }
    Places places(m_file);
    QCOMPARE(urlsOf(places.history()), (QStringList{"https://second.example/", "https://first.example/", "https://kept.example/"}));
}

void TestPlaces::clearsAndExpires()
{
    Places places(m_file);
    places.addVisit(url("https://old.example/"), QStringLiteral("Old"), false, daysAgo(10));
    places.addVisit(url("https://both.example/"), QStringLiteral("Both"), true, daysAgo(10));
    places.addVisit(url("https://both.example/"), QStringLiteral("Both"), false, daysAgo(1));
    places.addVisit(url("https://new.example/"), QStringLiteral("New"), false, daysAgo(1));
    places.addVisit(url("https://marked.example/"), QStringLiteral("Marked"), false, daysAgo(1));
    places.addBookmark(url("https://marked.example/"), QStringLiteral("Marked"));

    QSignalSpy changed(&places, &Places::historyChanged);
    // Takes out visits made in the last five days and leaves older ones. A page goes from the
    // history only when no visit is left.
    places.clearHistory(daysAgo(5));
    QCOMPARE(changed.size(), 1);
    const QList<Places::Page> left = places.history();
    QCOMPARE(urlsOf(left), (QStringList{"https://both.example/", "https://old.example/"}));
    // The page had two visits. Its counts and last visit must be worked out again from the one
    // that remains, which is typed and 10 days old.
    QCOMPARE(left[0].visits, 1);
    QCOMPARE(left[0].typedVisits, 1);
    QVERIFY(left[0].lastVisit < daysAgo(9));
    QCOMPARE(urlsOf(places.suggest(QStringLiteral("new"))), QStringList());
    // The bookmark stays, and is still suggested.
    QVERIFY(places.isBookmarked(url("https://marked.example/")));
    // The only visit to this page is gone, so the bookmark alone keeps it among the suggestions.
    QCOMPARE(urlsOf(places.suggest(QStringLiteral("mark"))), QStringList{"https://marked.example/"});

    places.removePage(url("https://old.example/"));
    QCOMPARE(urlsOf(places.history()), QStringList{"https://both.example/"});
    QCOMPARE(urlsOf(places.suggest(QStringLiteral("old"))), QStringList());

    // Half a day old now, this visit will be 85.5 days old at the time given to expire() below,
    // just inside the 90. The one to both.example will be 95.
    places.addVisit(url("https://recent.example/"), QStringLiteral("Recent"), false, daysAgo(0.5));
    places.expire(daysAgo(-85));   // 85 days on, the visit of 10 days ago is past 90
    QCOMPARE(urlsOf(places.history()), QStringList{"https://recent.example/"});

    // Without a time the whole history goes, but bookmarked pages can still be suggested.
    places.clearHistory();
    QCOMPARE(places.history().size(), 0);
    QCOMPARE(urlsOf(places.suggest(QStringLiteral("mark"))), QStringList{"https://marked.example/"});
    QCOMPARE(urlsOf(places.suggest(QStringLiteral("recent"))), QStringList());
}

void TestPlaces::keepsBookmarkTree()
{
    {
        Places places(m_file);
        QSignalSpy changed(&places, &Places::bookmarksChanged);
        const qint64 church = places.addFolder(QStringLiteral("Church"));
        // The second argument is the parent folder. Without one, as for Church, the entry goes to
        // the top level.
        const qint64 music = places.addFolder(QStringLiteral("Music"), church);
        QVERIFY(church > 0 && music > 0);
        const qint64 a = places.addBookmark(url("https://a.example/"), QStringLiteral("A"), church);
        places.addBookmark(url("https://b.example/"), QStringLiteral("B"), music);
        places.addBookmark(url("https://c.example/"), QStringLiteral("C"));
        const qint64 d = places.addBookmark(url("https://a.example/"), QStringLiteral("A again"));
        // Two folders and four bookmarks, one signal each.
        QCOMPARE(changed.size(), 6);
        // The parent given here is a bookmark. A refused entry returns 0, which is never the id of
        // a kept one in this test.
        QCOMPARE(places.addBookmark(url("https://x.example/"), QStringLiteral("X"), a), qint64(0));   // not a folder
        QCOMPARE(places.addBookmark(url("https://x.example/"), QStringLiteral("X"), 9999), qint64(0));
        QCOMPARE(places.addBookmark(QUrl(), QStringLiteral("nothing")), qint64(0));

        // New entries go to the end of their folder, so Music stays ahead of A inside Church. The
        // same address may be bookmarked twice, each with its own id and title.
        QCOMPARE(outline(places.bookmarks()), (QStringList{"Church", "  Music", "    B <https://b.example/>",
                                                           "  A <https://a.example/>", "C <https://c.example/>",
                                                           "A again <https://a.example/>"}));
        // Positions count within the entry's own folder. At the top level this gives A again,
        // Church, C, and the next move puts Church last.
        places.moveBookmark(d, 0);
        places.moveBookmark(church, 99);   // clamped: last
        places.moveBookmark(a, -5);        // clamped: first
        places.renameBookmark(music, QStringLiteral("Hymns"));
        QCOMPARE(outline(places.bookmarks()), (QStringList{"A again <https://a.example/>", "C <https://c.example/>",
                                                           "Church", "  A <https://a.example/>", "  Hymns",
                                                           "    B <https://b.example/>"}));
        // Each word must be in the title or address, in any case. The hit inside Church keeps its
        // depth although its folder is not in the result.
        QCOMPARE(outline(places.findBookmarks(QStringLiteral("A.EXAMPLE https"))),
                 (QStringList{"A again <https://a.example/>", "  A <https://a.example/>"}));
        // Entry 4 is the folder renamed to Hymns. Renaming and moving must leave its parent as it
        // was.
        QCOMPARE(places.bookmarks()[4].folder, church);
    }
    Places places(m_file);
    const QList<Places::Bookmark> kept = places.bookmarks();
    QCOMPARE(kept.size(), 6);
    // Taking out a folder takes its content; the others close up.
    places.removeBookmark(kept[2].id);
    QCOMPARE(outline(places.bookmarks()), (QStringList{"A again <https://a.example/>", "C <https://c.example/>"}));
    QVERIFY(!places.isBookmarked(url("https://b.example/")));
    // Once its last bookmark is gone, a page that was never visited must not be suggested any
    // more.
    QCOMPARE(places.suggest(QStringLiteral("b.example")).size(), 0);
    places.moveBookmark(kept[1].id, 0);
    QCOMPARE(outline(places.bookmarks()), (QStringList{"C <https://c.example/>", "A again <https://a.example/>"}));
    // Removes by address instead of by id. The copy inside Church went with the folder, so only
    // the one at the top is left to take.
    places.removeBookmarks(url("https://a.example/"));
    QVERIFY(!places.isBookmarked(url("https://a.example/")));
    const qint64 last = places.addBookmark(url("https://z.example/"), QStringLiteral("Z"));
    places.moveBookmark(last, 0);
    QCOMPARE(outline(places.bookmarks()), (QStringList{"Z <https://z.example/>", "C <https://c.example/>"}));
}

void TestPlaces::importsAndExports()
{
    QFile file(QStringLiteral(ORVEXA_PLACES_FIXTURES "/chrome-bookmarks.html"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const BookmarkTree tree = BookmarkFile::read(file.readAll());
    Places places(m_file);
    places.addBookmark(url("https://mine.example/"), QStringLiteral("Mine"));
    QSignalSpy changed(&places, &Places::bookmarksChanged);
    QCOMPARE(places.importBookmarks(tree), 3);
    QCOMPARE(changed.size(), 1);
    const QString imported = QStringLiteral("Imported ") + QDate::currentDate().toString(Qt::ISODate);
    QCOMPARE(outline(places.bookmarks()),
             (QStringList{"Mine <https://mine.example/>", imported, "  Bookmarks bar", "    Example <https://www.example.com/>",
                          "    Church", "      Sermons <https://church.example/sermons?id=5&lang=en>",
                          "  Notes <file:///home/anna/notes.html>"}));
    QCOMPARE(urlsOf(places.suggest(QStringLiteral("sermons"))), QStringList{"https://church.example/sermons?id=5&lang=en"});

    const BookmarkTree out = places.exportBookmarks();
    QCOMPARE(out.count(), 4);
    QCOMPARE(out.top.size(), 2);
    QCOMPARE(out.top[1].title, imported);
    QCOMPARE(out.top[1].children[0].title, QStringLiteral("Bookmarks bar"));
    QCOMPARE(out.top[1].children[0].children[0].added, QDateTime::fromSecsSinceEpoch(1700000010, Qt::UTC));
    // What is written is read back the same.
    QCOMPARE(BookmarkFile::read(BookmarkFile::write(out)).count(), 4);

    // Tags and descriptions come in and go out again, across a new start.
    BookmarkTree described;
    BookmarkTree::Node folder;
    folder.title = QStringLiteral("Described");
    folder.description = QStringLiteral("A folder's words");
    BookmarkTree::Node mark;
    mark.title = QStringLiteral("Tagged");
    mark.url = url("https://tagged.example/");
    mark.tags = QStringLiteral("church,music");
    mark.description = QStringLiteral("Hymns  & psalms");
    folder.children = {mark};
    described.top = {folder};
    QCOMPARE(places.importBookmarks(described), 1);
    Places again(m_file);
    const BookmarkTree::Node back = again.exportBookmarks().top.last().children.value(0);
    QCOMPARE(back.title, QStringLiteral("Described"));
    QCOMPARE(back.description, folder.description);
    QCOMPARE(back.children.value(0).tags, mark.tags);
    QCOMPARE(back.children.value(0).description, mark.description);
    QVERIFY(out.top[0].tags.isEmpty() && out.top[0].description.isEmpty());
}

void TestPlaces::upgradesFileOfTheFirstVersion_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("writable") << false;
    QTest::newRow("read-only") << true;
}

void TestPlaces::upgradesFileOfTheFirstVersion()
{
    QFETCH(bool, readOnly);
    {
        Places places(m_file);
        places.addVisit(url("https://kept.example/"), QStringLiteral("Kept"), true);
        places.addBookmark(url("https://kept.example/"), QStringLiteral("Kept"));
    }
    // As the first version made it: bookmarks without tags or description.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("older"));
        db.setDatabaseName(m_file);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY2(q.exec(QStringLiteral("ALTER TABLE bookmarks DROP COLUMN tags")), qPrintable(q.lastError().text()));
        QVERIFY(q.exec(QStringLiteral("ALTER TABLE bookmarks DROP COLUMN description")));
        QVERIFY(q.exec(QStringLiteral("PRAGMA user_version = 1")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("older"));

    BookmarkTree tree;
    BookmarkTree::Node mark;
    mark.title = QStringLiteral("Tagged");
    mark.url = url("https://tagged.example/");
    mark.tags = QStringLiteral("a,b");
    mark.description = QStringLiteral("Words");
    tree.top = {mark};
    if (readOnly) {
        QVERIFY(QFile::setPermissions(m_file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        auto places = openAsNobody(m_file, m_dir->path());
        if (!places)
            QSKIP("running as root without the right to become another user");
        // Read as it is, and kept in memory from the start.
        QVERIFY2(places->trouble().contains(QLatin1String("read-only")), qPrintable(places->trouble()));
        QCOMPARE(urlsOf(places->history()), QStringList{"https://kept.example/"});
        QCOMPARE(outline(places->bookmarks()), QStringList{"Kept <https://kept.example/>"});
        QCOMPARE(places->importBookmarks(tree), 1);
        QCOMPARE(places->exportBookmarks().top.last().children.value(0).tags, QStringLiteral("a,b"));
        places.reset();
        QVERIFY(QFile::setPermissions(m_file, QFile::ReadOwner | QFile::WriteOwner));
    }
    Places places(m_file);
    QVERIFY2(places.trouble().isEmpty(), qPrintable(places.trouble()));
    QCOMPARE(urlsOf(places.history()), QStringList{"https://kept.example/"});
    QCOMPARE(outline(places.bookmarks()), QStringList{"Kept <https://kept.example/>"});
    QCOMPARE(places.importBookmarks(tree), 1);
    Places again(m_file);
    const BookmarkTree out = again.exportBookmarks();
    QCOMPARE(out.top.size(), 2);
    QVERIFY(out.top[0].tags.isEmpty() && out.top[0].description.isEmpty());
    QCOMPARE(out.top[1].children.value(0).tags, QStringLiteral("a,b"));
    QCOMPARE(out.top[1].children.value(0).description, QStringLiteral("Words"));
}

void TestPlaces::keepsDownloads()
{
    const QDateTime day = QDateTime::currentDateTimeUtc();
    qint64 done = 0, running = 0;
    {
        Places places(m_file);
        QSignalSpy changed(&places, &Places::downloadsChanged);
        done = places.addDownload(url("https://files.example/a.pdf"), QStringLiteral("/tmp/a.pdf"), 100, day.addSecs(-60));
        running = places.addDownload(url("https://files.example/b.iso"), QStringLiteral("/tmp/b.iso"), -1, day);
        places.updateDownload(done, 100, 100, Places::DownloadState::Finished);
        places.updateDownload(running, 5000, -1, Places::DownloadState::Running);
        // Two downloads added and two updated. The ids are declared outside the block so they can
        // be used after the file is opened again.
        QCOMPARE(changed.size(), 4);
    }
    Places places(m_file);
    QList<Places::Download> list = places.downloads();
    QCOMPARE(list.size(), 2);
    QCOMPARE(list[0].id, running);   // newest first
    QCOMPARE(list[0].received, qint64(5000));
    // A total of -1 must come back as it was given, and not as 0 or as the bytes received.
    QCOMPARE(list[0].total, qint64(-1));
    // Opening the file does not touch a download left running. That takes the call to
    // interruptRunning() below.
    QCOMPARE(list[0].state, Places::DownloadState::Running);
    QCOMPARE(list[1].path, QStringLiteral("/tmp/a.pdf"));
    QCOMPARE(list[1].state, Places::DownloadState::Finished);
    QCOMPARE(list[1].started.toSecsSinceEpoch(), day.addSecs(-60).toSecsSinceEpoch());

    // Drops the finished download, since only the state Running protects an entry here.
    places.clearDownloads();   // a running one stays
    QCOMPARE(places.downloads().size(), 1);
    places.interruptRunning();
    QCOMPARE(places.downloads().first().state, Places::DownloadState::Interrupted);
    // The download is interrupted by now, so its state no longer keeps it. It stays because it
    // started ten seconds before the time given.
    places.clearDownloads(day.addSecs(10));   // started before: stays
    QCOMPARE(places.downloads().size(), 1);
    places.removeDownload(running);
    QCOMPARE(places.downloads().size(), 0);
}

void TestPlaces::movesDamagedFileAside_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QByteArray garbage(8192, '\0');
    // Worked out from the index instead of drawn at random, so each run has the same bytes: 0,
    // then 138, then 25. They don't begin with SQLite's header text.
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919) % 251);
    QTest::newRow("garbage") << garbage;
    // The length of 16 takes in the NUL that ends SQLite's header text. With 84 more bytes this
    // makes 100, the size of the database header, and no page content follows.
    QByteArray header("SQLite format 3\0", 16);
    QTest::newRow("cut after the header") << header + QByteArray(84, '\x01');
}

void TestPlaces::movesDamagedFileAside()
{
    QFETCH(QByteArray, bytes);
    const QString aside = m_file + QStringLiteral(".damaged");
    // A file already stands under the first name for damaged ones, so Places must choose the next
    // free name and not write over it.
    for (const QString &name : {m_file, aside}) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(name == m_file ? bytes : QByteArray("an older damaged file"));
    }
    {
        // Said once, and kept on: nothing of the damaged file is lost.
        Places places(m_file);
        // Opening alone finds the damage and moves the file, and the report names the place where
        // the user can find it.
        QVERIFY2(places.trouble().contains(aside + "-2"), qPrintable(places.trouble()));
        places.addVisit(url("https://after.example/"), QStringLiteral("After"), true);
    }
    QFile moved(aside + "-2");
    QVERIFY(moved.open(QIODevice::ReadOnly));
    // Compared byte for byte: the file is moved as it was, with no attempt at repair written into
    // it.
    QCOMPARE(moved.readAll(), bytes);
    QFile older(aside);
    QVERIFY(older.open(QIODevice::ReadOnly));
    QCOMPARE(older.readAll(), QByteArray("an older damaged file"));
    // The visit made after the damage was kept in a new file under the usual name, so a later
    // start finds it.
    Places places(m_file);
    QCOMPARE(urlsOf(places.history()), QStringList{"https://after.example/"});
}

void TestPlaces::keepsWorkingOnReadOnlyFile()
{
    {
        Places places(m_file);
        places.addVisit(url("https://kept.example/"), QStringLiteral("Kept"), true);
        places.addBookmark(url("https://kept.example/"), QStringLiteral("Kept"));
    }
    QVERIFY(QFile::setPermissions(m_file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    auto places = openAsNobody(m_file, m_dir->path());
    if (!places)
        QSKIP("running as root without the right to become another user");
    QSignalSpy cannot(places.get(), &Places::cannotKeep);
    QVERIFY(places->trouble().isEmpty());
    QCOMPARE(urlsOf(places->history()), QStringList{"https://kept.example/"});

    places->addVisit(url("https://new.example/"), QStringLiteral("New"), false);
    QCOMPARE(cannot.size(), 1);
    const QString why = cannot.first().first().toString();
    QVERIFY2(why.contains(QLatin1String("read-only")) && why.contains(m_file), qPrintable(why));
    QCOMPARE(places->trouble(), why);
    // It goes on in memory, with what the file kept; no second report.
    places->addBookmark(url("https://new.example/"), QStringLiteral("New"));
    QCOMPARE(cannot.size(), 1);
    QCOMPARE(urlsOf(places->history()), (QStringList{"https://new.example/", "https://kept.example/"}));
    QVERIFY(places->isBookmarked(url("https://kept.example/")) && places->isBookmarked(url("https://new.example/")));
    QCOMPARE(urlsOf(places->suggest(QStringLiteral("kept"))), QStringList{"https://kept.example/"});
    places.reset();

    QVERIFY(QFile::setPermissions(m_file, QFile::ReadOwner | QFile::WriteOwner));
    Places again(m_file);
    QCOMPARE(urlsOf(again.history()), QStringList{"https://kept.example/"});
}

void TestPlaces::keepsWorkingWhileLocked()
{
    {
        Places places(m_file);
        places.addVisit(url("https://kept.example/"), QStringLiteral("Kept"), true);
    }
    Places places(m_file);
    QSignalSpy cannot(&places, &Places::cannotKeep);
    QVERIFY(places.trouble().isEmpty());
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other program"));
        other.setDatabaseName(m_file);
        QVERIFY(other.open());
        QSqlQuery lock(other);
        QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));

        places.addVisit(url("https://new.example/"), QStringLiteral("New"), false);
        QCOMPARE(cannot.size(), 1);
        QVERIFY2(places.trouble().contains(QLatin1String("in use by another program")), qPrintable(places.trouble()));
        places.addDownload(url("https://new.example/f"), QStringLiteral("/tmp/f"), 1);
        QCOMPARE(cannot.size(), 1);
        QCOMPARE(urlsOf(places.history()), (QStringList{"https://new.example/", "https://kept.example/"}));
        QCOMPARE(places.downloads().size(), 1);
        QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other program"));
    // The file still has what it kept.
    Places later(m_file);
    QCOMPARE(urlsOf(later.history()), QStringList{"https://kept.example/"});
    QVERIFY(later.trouble().isEmpty());
}

void TestPlaces::keepsWorkingWithoutFile()
{
    const QString nowhere = m_dir->filePath(QStringLiteral("no such folder/places.sqlite"));
    // SQLite does not make missing folders, so the file can't be created and Places starts in
    // memory.
    Places places(nowhere);
    QSignalSpy cannot(&places, &Places::cannotKeep);
    // The reason can be read as soon as the object is made, before the signal has gone out.
    QVERIFY(!places.trouble().isEmpty());
    QVERIFY(cannot.wait(5000));   // told once the event loop runs, when the window can listen
    QCOMPARE(cannot.first().first().toString(), places.trouble());
    places.addVisit(url("https://a.example/"), QStringLiteral("A"), false);
    // An id above 0 means the bookmark was taken, so bookmarks work in memory as well.
    QCOMPARE(places.addBookmark(url("https://a.example/"), QStringLiteral("A")) > 0, true);
    QCOMPARE(urlsOf(places.suggest(QStringLiteral("a"))), QStringList{"https://a.example/"});
    // Later changes must not repeat the report made at the start.
    QCOMPARE(cannot.size(), 1);
    QVERIFY(!QFile::exists(nowhere));

    // With no file name, memory is what was asked for and not a failure, so there is nothing to
    // report.
    Places memory{QString()};
    QVERIFY(memory.trouble().isEmpty());
    memory.addVisit(url("https://a.example/"), QStringLiteral("A"), false);
    QCOMPARE(memory.history().size(), 1);
}

// Needs no display, but still makes an application object, and the wait for a late signal depends
// on its event loop.
QTEST_GUILESS_MAIN(TestPlaces)
#include "tst_places.moc"
