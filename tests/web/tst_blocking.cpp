// The blocker in front of the real engine, on pages served on 127.0.0.1
// (other host names are mapped there): adverts and trackers never asked
// for, a harmful site not opened, sites for adults and gambling sites closed
// by the family's level, only approved sites for young children, SafeSearch
// as the server receives it, and the per-site switch through the page's
// context menu, kept for a restart.
#include "controls/dialogs.h"
#include "family/sitefolders.h"
#include "support/enginewindow.h"
#include "support/pagescript.h"
#include "support/pageserver.h"
#include "support/testsupport.h"
#include "support/userinput.h"
#include "web/blocker.h"
#include "web/enginewebview.h"
#include "web/refusedpage.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class TestBlocking : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void pageWithoutAdverts();
    void harmfulSite();
    void sitesByKindAreClosed_data();
    void sitesByKindAreClosed();
    void everyWayToAListedSite_data();
    void everyWayToAListedSite();
    void hostsThatCannotBeReadAreClosed_data();
    void hostsThatCannotBeReadAreClosed();
    void approvedAndClosedSites();
    void aParentLetsASiteThrough();
    void backToAPageTheLevelNowCloses();
    void pagesOfAdultWordsClose_data();
    void pagesOfAdultWordsClose();
    void popUpThatTheListsName();
    void safeSearch_data();
    void safeSearch();
    void perSiteSwitch();
    void aChoiceThatCannotBeKeptIsSaid();
    void pagesWaitForTheListsWithoutHoldingTheWindow();
    void newerListsAreTakenWithoutARestart();
    // Last: a view of this process deleted at the level Adults was seen to
    // answer for a redirect of a later view's page now and then (the
    // program has one view a process).
    void adultsOpenListedSites();

private:
    // The view on a data folder of its own, or the one the tests share.
    void startView(const QString &dataFolder = QString());
    QWebEngineView *load(const QUrl &url, const QString &title);
    QUrl at(const QString &host, const QString &path) const;
    void chooseFromContextMenu(QWebEngineView *view, const QString &entry);

    // What m_data holds passes from one test to the next. A test that leaves a lasting choice in
    // it must undo that choice or use a QTemporaryDir of its own.
    QTemporaryDir m_lists, m_sites, m_data;
    PageServer m_server;
    // Owned by the test: startView creates it and overwrites the pointer without deleting, so an
    // earlier view must be deleted first.
    EngineWebView *m_web = nullptr;
    // The last raw request, headers included, for one of the paths /search, / and /watch. Their
    // handler writes it and safeSearch reads it.
    QByteArray m_lastRequest;
};

// Lets a FamilyLevel be a column of test data, which pagesOfAdultWordsClose adds and fetches.
Q_DECLARE_METATYPE(FamilyLevel)

namespace {

// Creates the missing folders above the file, as the lists sit in subfolders such as easylist/. A
// failed QVERIFY returns from this function only: the test is marked as failed, but its caller
// goes on.
void write(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// An ordinary image, an advert on a host of its own, a tracker, a banner
// path and an exception to it, and an element that the site's hiding
// rule names.
const QByteArray AdvertPage = R"(
<img src="/ok.png">
<img src="http://ads.test:PORT/ad.png">
<script src="/tracker.js"></script>
<img src="/banner/x.png">
<img src="/banner/allowed.png">
<div id="advert" class="advert">advert</div>
<div id="text">text</div>)";

} // namespace

void TestBlocking::initTestCase()
{
    QVERIFY(m_lists.isValid() && m_sites.isValid() && m_data.isValid());
    write(m_lists.filePath("easylist/easylist.txt"),
          "[Adblock Plus 2.0]\n! ads\n||ads.test^\n/banner/*\n@@/banner/allowed.png\n127.0.0.1##.advert\n"
          "/popunder/*$popup\n");
    write(m_lists.filePath("easylist/easyprivacy.txt"), "! trackers\n/tracker.js$script\n");
    write(m_lists.filePath("urlhaus-filter/urlhaus-filter-online.txt"), "! malware\nharmful.test\n");
    qputenv("ORVEXA_FILTER_LISTS", m_lists.path().toUtf8());
    write(m_sites.filePath("adult-hosts"), "# sites for adults\n0.0.0.0 adult.test\n");
    write(m_sites.filePath("gambling-hosts"), "0.0.0.0 casino.test\n");
    qputenv("ORVEXA_SITE_LISTS", m_sites.path().toUtf8());
    qputenv("ORVEXA_PHRASE_LISTS", ORVEXA_PHRASE_FIXTURE);
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            qgetenv("QTWEBENGINE_CHROMIUM_FLAGS")
                + " --host-resolver-rules=\"MAP ads.test 127.0.0.1, MAP harmful.test 127.0.0.1, MAP adult.test 127.0.0.1, MAP *.adult.test 127.0.0.1, MAP adult.test.. 127.0.0.1, "
                  "MAP www.casino.test 127.0.0.1, MAP newcasino.test 127.0.0.1, MAP www-adult-test.translate.goog 127.0.0.1, "
                  "MAP www.google.com 127.0.0.1, MAP www.bing.com 127.0.0.1, MAP duckduckgo.com 127.0.0.1, "
                  "MAP www.youtube.com 127.0.0.1\"");
    setUpTestApplication();
    QVERIFY(m_server.start());
    m_server.setPage("/page", PageServer::page("Page", QByteArray(AdvertPage).replace(
                                                           "PORT", QByteArray::number(m_server.url("/").port()))));
    for (const char *path : {"/ok.png", "/ad.png", "/tracker.js", "/banner/x.png", "/banner/allowed.png"})
        m_server.setPage(path, QByteArray());
    m_server.setPage("/before", PageServer::page("Before"));
    m_server.setPage("/evil", PageServer::page("Evil"));
    m_server.setPage("/picture", PageServer::page("Picture", QByteArray("<img src='http://adult.test:PORT/pic.png'>")
                                                                 .replace("PORT", QByteArray::number(
                                                                                      m_server.url("/").port()))));
    m_server.setPage("/pic.png", QByteArray());
    m_server.setPage("/opener", PageServer::page("Opener", "<button id='ad' onclick=\"window.open('/popunder/1')\" "
                                                           "style='font-size:40px'>ad</button><button id='ok' "
                                                           "onclick=\"window.open('/b')\" style='font-size:40px'>ok</button>"));
    // Words the test lists weigh 110 together; "medical" takes 50 off.
    const QByteArray words = "naughty included phrase apple banana ";
    const QByteArray ticking = "<script>setInterval(() => fetch('/tick'), 100)</script>";
    m_server.setPage("/words", PageServer::page("Words", "<p>" + words + "</p>" + ticking));
    m_server.setPage("/medical", PageServer::page("Medical", "<p>" + words + "medical</p>" + ticking));
    m_server.setPage("/later", PageServer::page("Later", "<p>A quiet page.</p><script>setTimeout(() => "
                                                         "document.body.insertAdjacentHTML('beforeend', '<p>' + '"
                                                         + words + "'.repeat(60) + '</p>'), 500)</script>" + ticking));
    m_server.setPage("/tick", QByteArray());
    m_server.setHandler("/to-adult", [this](const QByteArray &) {
        return PageServer::response("302 Found", "Location: " + at("adult.test", "/evil").toEncoded() + "\r\n", "");
    });
    m_server.setPage("/popunder/1", PageServer::page("Popunder"));
    m_server.setPage("/b", PageServer::page("B"));
    for (const char *path : {"/search", "/", "/watch"}) {
        m_server.setHandler(path, [this](const QByteArray &request) {
            m_lastRequest = request;
            return PageServer::response("200 OK", "Content-Type: text/html\r\n", PageServer::page("Answer"));
        });
    }
}

// The cancelling responder goes in first, so that an unexpected dialog is answered instead of
// holding up the run. A test with its own responder must therefore set it after this call. The
// window must be exposed before UserInput can click in it.
void TestBlocking::startView(const QString &dataFolder)
{
    Dialogs::setResponder([](const Dialogs::Request &) { return Dialogs::Answer::cancel(); });
    m_web = new EngineWebView(dataFolder.isEmpty() ? m_data.path() : dataFolder);
    m_web->resize(640, 400);
    m_web->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_web));
    m_web->startEngine();
}

// Qt Test calls this after every test and every data row, also after a failure; perSiteSwitch
// calls it by hand to act out a restart. The null pointer keeps a second call from deleting the
// view twice. The responder is taken back because some tests' responders refer to their local
// variables, which end with the test.
void TestBlocking::cleanup()
{
    delete m_web;
    m_web = nullptr;
    Dialogs::setResponder({});
}

QUrl TestBlocking::at(const QString &host, const QString &path) const
{
    QUrl url = m_server.url(path);
    url.setHost(host);
    return url;
}

// The QTRY macros return without a value when they fail, which a function returning a pointer
// cannot do, so each runs in a lambda of its own. After a timeout the view is still returned and
// the test goes on, marked as failed. Give a title that differs from the page shown before, or the
// first wait can end on the old page.
QWebEngineView *TestBlocking::load(const QUrl &url, const QString &title)
{
    m_web->Navigate(url.toString());
    QWebEngineView *view = m_web->engineView();
    [&] { QTRY_COMPARE_WITH_TIMEOUT(view->title(), title, 30000); }();
    [&] { QTRY_VERIFY_WITH_TIMEOUT(!view->page()->isLoading(), 30000); }();
    return view;
}

void TestBlocking::pageWithoutAdverts()
{
    startView();
    // Asked for at once: it waits for the lists, never loads unfiltered.
    QWebEngineView *view = load(m_server.url("/page"), "Page");
    // load returns only when the page has stopped loading, so its images and scripts have been
    // asked for or refused by now and the zeros below are final.
    QCOMPARE(m_server.hits("/ok.png"), 1);
    QCOMPARE(m_server.hits("/banner/allowed.png"), 1);
    QCOMPARE(m_server.hits("/ad.png"), 0);
    QCOMPARE(m_server.hits("/tracker.js"), 0);
    QCOMPARE(m_server.hits("/banner/x.png"), 0);
    // The hiding rule shows in the computed style; the plain text beside it proves that only the
    // named element is hidden.
    QCOMPARE(PageScript::evaluate(view, "getComputedStyle(document.getElementById('advert')).display").toString(),
             QStringLiteral("none"));
    QCOMPARE(PageScript::evaluate(view, "getComputedStyle(document.getElementById('text')).display").toString(),
             QStringLiteral("block"));
    // The index is kept for the next start.
    QVERIFY(QFile::exists(m_data.filePath("filters/index.bin")));
}

void TestBlocking::harmfulSite()
{
    startView();
    load(m_server.url("/before"), "Before");
    // Navigate is used rather than load, because a refused page never shows the title that load
    // would wait for.
    m_web->Navigate(at("harmful.test", "/evil").toString());
    RefusedPage *warning = m_web->refusedPage();
    QTRY_VERIFY_WITH_TIMEOUT(warning->isVisible(), 30000);
    QVERIFY(warning->text().contains("known to spread harmful software"));
    // The page's text is HTML, so the address has to be escaped in the same way before it is
    // looked for.
    QVERIFY(warning->text().contains(at("harmful.test", "/evil").toString().toHtmlEscaped()));
    // This compares with zero, so no test that lets /evil be served may run before this one.
    QCOMPARE(m_server.hits("/evil"), 0);
    // Its way back leads to the page before.
    auto *back = warning->findChild<QPushButton *>("refusedback");
    QVERIFY(back->isVisible());
    UserInput::click(back);
    QTRY_COMPARE_WITH_TIMEOUT(m_web->engineView()->title(), QStringLiteral("Before"), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(warning->isHidden(), 30000);
}

void TestBlocking::sitesByKindAreClosed_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("why");
    QTest::newRow("for adults") << "adult.test" << "it is on the list of sites for adults.";
    // The list names casino.test alone, so this row also shows that a listed host covers its
    // subdomains.
    QTest::newRow("gambling, a subdomain") << "www.casino.test" << "it is on the list of gambling sites.";
}

void TestBlocking::adultsOpenListedSites()
{
    startView();
    m_web->blocker()->setLevel(FamilyLevel::Adults);
    load(m_server.url("/before"), "Before");
    // Earlier tests fetch the same picture page with the picture refused; here exactly one more
    // hit is due, as the level Adults lets the listed host answer.
    const int pictures = m_server.hits("/pic.png");
    load(at("adult.test", "/evil"), "Evil");
    load(m_server.url("/picture"), "Picture");
    QCOMPARE(m_server.hits("/pic.png"), pictures + 1);
}

void TestBlocking::sitesByKindAreClosed()
{
    QFETCH(QString, host);
    QFETCH(QString, why);
    startView();
    load(m_server.url("/before"), "Before");
    // Counted anew for each row, since /evil and /pic.png may have been served before.
    const int hits = m_server.hits("/evil"), pictures = m_server.hits("/pic.png");
    m_web->Navigate(at(host, "/evil").toString());
    RefusedPage *refused = m_web->refusedPage();
    QTRY_VERIFY_WITH_TIMEOUT(refused->isVisible(), 30000);
    QVERIFY2(refused->text().contains("This site was not opened: " + why), qPrintable(refused->text()));
    QCOMPARE(m_server.hits("/evil"), hits);
    UserInput::click(refused->findChild<QPushButton *>("refusedback"));
    QTRY_COMPARE_WITH_TIMEOUT(m_web->engineView()->title(), QStringLiteral("Before"), 30000);

    // What another page asks of a listed site fails as an advert does.
    load(m_server.url("/picture"), "Picture");
    QCOMPARE(m_server.hits("/pic.png"), pictures);
}

void TestBlocking::everyWayToAListedSite_data()
{
    QTest::addColumn<QString>("address");
    // The server already runs here, because initTestCase comes before the data functions.
    const QString port = QString::number(m_server.url("/").port());
    QTest::newRow("a redirect") << m_server.url("/to-adult").toString();
    QTest::newRow("its source") << "view-source:http://adult.test:" + port + "/evil";
    QTest::newRow("a translation proxy") << "http://www-adult-test.translate.goog:" + port + "/evil";
}

void TestBlocking::everyWayToAListedSite()
{
    QFETCH(QString, address);
    startView();
    load(m_server.url("/before"), "Before");
    const int hits = m_server.hits("/evil");
    m_web->Navigate(address);
    RefusedPage *refused = m_web->refusedPage();
    QTRY_VERIFY_WITH_TIMEOUT(refused->isVisible(), 30000);
    QVERIFY2(refused->text().contains("it is on the list of sites for adults."), qPrintable(refused->text()));
    QCOMPARE(m_server.hits("/evil"), hits);
}

void TestBlocking::hostsThatCannotBeReadAreClosed_data()
{
    // Hosts the engine asks for and the address parser here refuses.
    QTest::addColumn<QString>("host");
    for (const QString &host : {QStringLiteral("x-.adult.test"), QStringLiteral("www-.adult.test"),
                                QStringLiteral("-x.adult.test"), QStringLiteral("a$b.adult.test"),
                                QStringLiteral("adult.test.."), QString(64, QLatin1Char('a')) + QStringLiteral(".adult.test")})
        QTest::newRow(qPrintable(host)) << host;
}

void TestBlocking::hostsThatCannotBeReadAreClosed()
{
    QFETCH(QString, host);
    startView();
    load(m_server.url("/before"), "Before");
    const int hits = m_server.hits("/evil"), pictures = m_server.hits("/pic.png");
    // A page of anyone's asks for a picture there, then goes there.
    const QByteArray there = "http://" + host.toUtf8() + ":" + QByteArray::number(m_server.url("/").port());
    m_server.setPage("/unreadable", PageServer::page("Unreadable", "<img src='" + there + "/pic.png'><script>"
                                                     "setTimeout(() => location.href = '" + there + "/evil', 300)</script>"));
    m_web->Navigate(m_server.url("/unreadable").toString());
    RefusedPage *refused = m_web->refusedPage();
    QTRY_VERIFY_WITH_TIMEOUT(refused->isVisible(), 30000);
    QVERIFY2(refused->text().contains("its address cannot be read"), qPrintable(refused->text()));
    QVERIFY(!refused->findChild<QPushButton *>("refusedletthrough")->isVisible());
    QCOMPARE(m_server.hits("/pic.png"), pictures);
    QCOMPARE(m_server.hits("/evil"), hits);
}

void TestBlocking::approvedAndClosedSites()
{
    startView();
    SiteFolders approved;
    QVERIFY(approved.add(m_server.url("/before")));
    m_web->blocker()->setApprovedSites(approved);
    m_web->blocker()->setLevel(FamilyLevel::YoungChildren);
    // A page of the approved folder (the whole host here) opens.
    load(m_server.url("/page"), "Page");
    const int hits = m_server.hits("/evil");
    m_web->Navigate(at("localhost", "/evil").toString());
    RefusedPage *refused = m_web->refusedPage();
    QTRY_VERIFY_WITH_TIMEOUT(refused->isVisible(), 30000);
    QVERIFY2(refused->text().contains("This site is not among the sites approved for young children."),
             qPrintable(refused->text()));
    QCOMPARE(m_server.hits("/evil"), hits);

    // A site closed on this computer is closed at every level.
    SiteFolders closed;
    QVERIFY(closed.add(m_server.url("/before")));
    m_web->blocker()->setClosedSites(closed);
    m_web->blocker()->setLevel(FamilyLevel::Adults);
    m_web->Navigate(m_server.url("/evil").toString());
    // The refused page may still be visible from the step before, so visibility alone proves
    // nothing; the wait also asks for the new reason.
    QTRY_VERIFY_WITH_TIMEOUT(refused->isVisible() && refused->text().contains("it is closed on this computer."), 30000);
    QCOMPARE(m_server.hits("/evil"), hits);
}

void TestBlocking::aParentLetsASiteThrough()
{
    // A folder of its own, because a site let through is remembered there and would otherwise open
    // in the tests that expect adult.test to be closed.
    QTemporaryDir data;
    startView(data.path());
    QStringList typed, said;
    // Each request for a password takes the next entry of typed, and an empty list cancels, so a
    // repeated question cannot loop. The text of every other dialog is collected in said.
    Dialogs::setResponder([&](const Dialogs::Request &request) {
        if (request.kind == Dialogs::Request::Password)
            return typed.isEmpty() ? Dialogs::Answer::cancel() : Dialogs::Answer(typed.takeFirst());
        said << request.text;
        return Dialogs::Answer();
    });
    RefusedPage *refused = m_web->refusedPage();
    const auto letThrough = [&](const QString &host, const QStringList &passwords) {
        m_web->Navigate(at(host, "/evil").toString());
        // One refused page serves both sites, so the wait looks for the host in its text;
        // otherwise the click could land on the refusal of the site before.
        QTRY_VERIFY_WITH_TIMEOUT(refused->isVisible() && refused->text().contains(host), 30000);
        typed = passwords;
        UserInput::click(refused->findChild<QPushButton *>("refusedletthrough"));
    };

    // The first time, the parent chooses the password, and the site opens.
    letThrough("adult.test", {"parent1", "parent1"});
    QTRY_COMPARE_WITH_TIMEOUT(m_web->engineView()->title(), QStringLiteral("Evil"), 30000);
    QVERIFY(typed.isEmpty());

    // From then on a wrong password lets nothing through.
    letThrough("www.casino.test", {"child"});
    QTRY_VERIFY(said.contains("That is not the password."));
    // Time for the site to open wrongly; without it the check below could pass before anything had
    // happened.
    QTest::qWait(500);
    QVERIFY(refused->isVisible());
    typed = QStringList{"parent1"};
    UserInput::click(refused->findChild<QPushButton *>("refusedletthrough"));
    QTRY_COMPARE_WITH_TIMEOUT(m_web->engineView()->title(), QStringLiteral("Evil"), 30000);

    // What was let through is kept, and holds at the next start.
    delete m_web;
    startView(data.path());
    load(at("adult.test", "/evil"), "Evil");
}

void TestBlocking::backToAPageTheLevelNowCloses()
{
    startView();
    m_web->blocker()->setLevel(FamilyLevel::Adults);
    load(at("adult.test", "/evil"), "Evil");
    load(m_server.url("/before"), "Before");
    // The site is already in the history from the time it was allowed, so going back must be
    // judged by the level of now, not by the one it was opened at.
    m_web->blocker()->setLevel(FamilyLevel::Children);
    const int hits = m_server.hits("/evil");
    m_web->GoBack(); // as the toolbar's Back does
    RefusedPage *refused = m_web->refusedPage();
    QTRY_VERIFY_WITH_TIMEOUT(refused->isVisible(), 30000);
    QVERIFY2(refused->text().contains("it is on the list of sites for adults."), qPrintable(refused->text()));
    QCOMPARE(m_server.hits("/evil"), hits);
}

void TestBlocking::pagesOfAdultWordsClose_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<FamilyLevel>("level");
    QTest::addColumn<bool>("closed");
    // By the weights in initTestCase, /words comes to 110 and /medical to 110 - 50 = 60. Children
    // are refused 110 but may see 60, teenagers may see 110, and young children are refused even
    // 60. Changing the words or the phrase lists shifts these rows.
    QTest::newRow("over the limit of children") << "/words" << FamilyLevel::Children << true;
    QTest::newRow("added by a script later") << "/later" << FamilyLevel::Children << true;
    QTest::newRow("under the limit of teenagers") << "/words" << FamilyLevel::Teenagers << false;
    QTest::newRow("balanced by good words") << "/medical" << FamilyLevel::Children << false;
    QTest::newRow("young children, on an approved site") << "/medical" << FamilyLevel::YoungChildren << true;
    QTest::newRow("not judged for adults") << "/words" << FamilyLevel::Adults << false;
}

void TestBlocking::pagesOfAdultWordsClose()
{
    QFETCH(QString, path);
    QFETCH(FamilyLevel, level);
    QFETCH(bool, closed);
    startView();
    m_web->blocker()->setLevel(level);
    SiteFolders approved;
    // At the level YoungChildren an unapproved site is refused before its words count, so the
    // server's host is approved for the row about young children to reach the judging of words.
    QVERIFY(approved.add(m_server.url("/")));
    m_web->blocker()->setApprovedSites(approved);
    load(m_server.url("/before"), "Before");
    m_web->Navigate(m_server.url(path).toString());
    RefusedPage *refused = m_web->refusedPage();
    if (!closed) {
        // Given the time a script's words and a judging would take.
        QTRY_VERIFY_WITH_TIMEOUT(m_server.hits("/tick") > 0, 30000);
        QTest::qWait(3000);
        QVERIFY2(!refused->isVisible(), qPrintable(refused->text()));
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(refused->isVisible(), 30000);
    QVERIFY2(refused->text().contains("This page was closed: its words are those of pages for adults."),
             qPrintable(refused->text()));
    // Closed, not covered: its script no longer runs.
    const int ticks = m_server.hits("/tick");
    QTest::qWait(1000);
    QCOMPARE(m_server.hits("/tick"), ticks);
    UserInput::click(refused->findChild<QPushButton *>("refusedback"));
    QTRY_COMPARE_WITH_TIMEOUT(m_web->engineView()->title(), QStringLiteral("Before"), 30000);
}

void TestBlocking::popUpThatTheListsName()
{
    startView();
    QWebEngineView *view = load(m_server.url("/opener"), "Opener");
    // Even on the user's click, a window the lists name as a pop-up does
    // not open; another one does.
    PageScript::clickElement(view, "ad");
    PageScript::clickElement(view, "ok");
    QTRY_COMPARE_WITH_TIMEOUT(m_web->engineView()->title(), QStringLiteral("B"), 30000);
    QCOMPARE(m_web->tabCount(), 2);
    QCOMPARE(m_server.hits("/popunder/1"), 0);
}

void TestBlocking::safeSearch_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("path");
    // Both are looked for in the whole raw request, so a value may stand in the address, as
    // safe=active does, or in a header, as YouTube-Restrict does. An empty absent means there is
    // nothing to rule out.
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QByteArray>("absent");
    QTest::newRow("google") << "www.google.com" << "/search?q=grace&safe=off" << QByteArray("safe=active")
                            << QByteArray("safe=off");
    QTest::newRow("bing") << "www.bing.com" << "/search?q=grace" << QByteArray("adlt=strict") << QByteArray();
    QTest::newRow("duckduckgo") << "duckduckgo.com" << "/?q=grace&kp=-2" << QByteArray("kp=1")
                                << QByteArray("kp=-2");
    QTest::newRow("youtube") << "www.youtube.com" << "/watch?v=x" << QByteArray("YouTube-Restrict: Moderate")
                             << QByteArray();
}

void TestBlocking::safeSearch()
{
    QFETCH(QString, host);
    QFETCH(QString, path);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, absent);
    startView();
    // Cleared so that the request of the row before cannot pass for this one's.
    m_lastRequest.clear();
    load(QUrl(at(host, "/").toString(QUrl::RemovePath) + path), "Answer");
    QVERIFY2(m_lastRequest.contains(expected), m_lastRequest.constData());
    if (!absent.isEmpty())
        QVERIFY2(!m_lastRequest.contains(absent), m_lastRequest.constData());
}

// The menu is opened over the element with the id "text", so the page shown must have one. The
// entries found are collected only to be named when the wanted one is missing.
void TestBlocking::chooseFromContextMenu(QWebEngineView *view, const QString &entry)
{
    QStringList entries;
    QVERIFY2(EngineWindow::chooseFromMenu(view, PageScript::elementCentre(view, "text"), entry, &entries),
             qPrintable(entries.join(", ")));
}

void TestBlocking::perSiteSwitch()
{
    startView();
    QWebEngineView *view = load(m_server.url("/page"), "Page");
    const int banners = m_server.hits("/banner/x.png");
    chooseFromContextMenu(view, "Allow ads on this site");
    // The page comes again with its adverts.
    QTRY_COMPARE_WITH_TIMEOUT(m_server.hits("/banner/x.png"), banners + 1, 30000);
    QFile kept(m_data.filePath("filters/allowed-sites.txt"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("127.0.0.1\n"));
    kept.close();

    // A restart keeps the choice; harmful hosts stay blocked on the site.
    cleanup();
    startView();
    view = load(m_server.url("/page"), "Page");
    QCOMPARE(m_server.hits("/banner/x.png"), banners + 2);
    QVERIFY(m_web->blocker()->adsAllowedOn("127.0.0.1"));
    QCOMPARE(PageScript::evaluate(view, "getComputedStyle(document.getElementById('advert')).display").toString(),
             QStringLiteral("block"));

    // Takes the choice back, which also leaves the shared folder blocking adverts again for the
    // tests that follow.
    chooseFromContextMenu(view, "Block ads on this site");
    QTRY_VERIFY_WITH_TIMEOUT(!m_web->blocker()->adsAllowedOn("127.0.0.1"), 30000);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray());
}

void TestBlocking::aChoiceThatCannotBeKeptIsSaid()
{
    // A folder where the list of allowed sites would go.
    QTemporaryDir data;
    // A folder in the file's place makes the writing fail even for root, whom mere permissions
    // would not stop.
    QVERIFY(QDir().mkpath(data.filePath("filters/allowed-sites.txt")));
    startView(data.path());
    QList<Dialogs::Request> asked;
    Dialogs::setResponder([&asked](const Dialogs::Request &request) {
        asked << request;
        return Dialogs::Answer();
    });
    QWebEngineView *view = load(m_server.url("/page"), "Page");
    const int banners = m_server.hits("/banner/x.png");
    chooseFromContextMenu(view, "Allow ads on this site");
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 1, 30000);
    QCOMPARE(asked[0].kind, Dialogs::Request::Message);
    QCOMPARE(asked[0].icon, QMessageBox::Warning);
    QVERIFY2(asked[0].text.startsWith("Ads are allowed on 127.0.0.1 until the browser ends; the choice could not be "
                                      "kept: "),
             qPrintable(asked[0].text));
    // It holds for this run.
    QTRY_COMPARE_WITH_TIMEOUT(m_server.hits("/banner/x.png"), banners + 1, 30000);
}

// Opening a named pipe for reading blocks until someone opens it for writing, which holds the
// reading of the lists for as long as the test wants while the window's own thread stays free.
void TestBlocking::pagesWaitForTheListsWithoutHoldingTheWindow()
{
    // The index is a pipe that nothing writes to yet: the lists are read
    // only once it ends.
    QTemporaryDir data;
    QVERIFY(QDir().mkpath(data.filePath("filters")));
    const QByteArray index = QFile::encodeName(data.filePath("filters/index.bin"));
    QCOMPARE(::mkfifo(index.constData(), 0600), 0);
    // Opening the pipe and closing it at once gives the waiting reader an end of file with no
    // bytes. With O_NONBLOCK the opening fails when nobody reads, instead of blocking the test
    // itself.
    const auto endPipe = [&index] {
        if (const int fd = ::open(index.constData(), O_WRONLY | O_NONBLOCK); fd >= 0)
            ::close(fd);
    };
    // Frees the reader also when a check fails and the test returns early, as it would otherwise
    // wait on the pipe for good. After the ordinary call below, this second one changes nothing.
    const auto ended = qScopeGuard(endPipe);
    startView(data.path());
    const int hits = m_server.hits("/b");
    m_web->Navigate(m_server.url("/b").toString());

    // The window goes on meanwhile; what is asked for waits, and a request
    // that comes past the view is refused.
    QWebEnginePage other(m_web->engineView()->page()->profile());
    QSignalSpy otherEnded(&other, &QWebEnginePage::loadFinished);
    other.load(m_server.url("/c"));
    QVERIFY(otherEnded.wait(30000));
    QCOMPARE(otherEnded[0][0].toBool(), false);
    // Still not ready after the event loop has run for the other page: the window was working
    // while the lists were being waited for.
    QVERIFY(!m_web->blocker()->isReady());
    QCOMPARE(m_server.hits("/b"), hits);
    QCOMPARE(m_server.hits("/c"), 0);

    endPipe();
    QTRY_VERIFY_WITH_TIMEOUT(m_web->blocker()->isReady(), 60000);
    QTRY_COMPARE_WITH_TIMEOUT(m_web->engineView()->title(), QStringLiteral("B"), 30000);
    // Exactly one more: the waiting address was asked for once the lists were there, and not a
    // second time.
    QCOMPARE(m_server.hits("/b"), hits + 1);
}

void TestBlocking::newerListsAreTakenWithoutARestart()
{
    // The publisher's newer list of gambling sites names one more.
    m_server.setPage("/lists/gambling-hosts", "0.0.0.0 casino.test\n0.0.0.0 newcasino.test\n");
    // The publisher's name for the list that is installed as adult-hosts. Its content is
    // unchanged, so only the gambling list brings a new host.
    m_server.setPage("/lists/pornography-hosts", "0.0.0.0 adult.test\n");
    const QByteArray sources = qgetenv("ORVEXA_SITE_LIST_SOURCES");
    qputenv("ORVEXA_SITE_LIST_SOURCES", m_server.url("/lists/").toString().toUtf8());
    // The newer lists are written into the data folder, so in the shared one they would go on to
    // the tests after this.
    QTemporaryDir data;
    startView(data.path());
    qputenv("ORVEXA_SITE_LIST_SOURCES", sources); // as every other test has it
    // Opens, since the installed list names only casino.test; this is the state that the update
    // has to change.
    load(at("newcasino.test", "/evil"), "Evil");
    const int hits = m_server.hits("/evil");

    // The check comes a while after the start; here it is asked for now.
    QObject *updater = m_web->blocker()->findChild<QObject *>("listupdater");
    QVERIFY(updater);
    // Listening starts before the check is asked for, so that the signal cannot be missed.
    QSignalSpy updated(m_web->blocker(), &Blocker::listsUpdated);
    QVERIFY(QMetaObject::invokeMethod(updater, "checkIfDue"));
    QVERIFY(updated.wait(60000));
    QCOMPARE(m_server.hits("/lists/gambling-hosts"), 1);

    load(m_server.url("/before"), "Before");
    m_web->Navigate(at("newcasino.test", "/evil").toString());
    RefusedPage *refused = m_web->refusedPage();
    QTRY_VERIFY_WITH_TIMEOUT(refused->isVisible(), 30000);
    QVERIFY2(refused->text().contains("it is on the list of gambling sites."), qPrintable(refused->text()));
    QCOMPARE(m_server.hits("/evil"), hits);
}

QTEST_MAIN(TestBlocking)
#include "tst_blocking.moc"
