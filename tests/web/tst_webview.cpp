/*
 * Runs EngineWebView against pages from a PageServer and checks how it reads addresses, moves
 * through history, reports loading and keeps its page while hidden. The tests share one server, so
 * its hit counts carry over from one test to the next, but each navigation test makes its own view
 * and starts with an empty history. Loads are asynchronous, so the tests poll for up to 30 seconds
 * for a page title, a signal or a server hit before going on.
 */
#include "support/pagescript.h"
#include "support/pageserver.h"
#include "support/testsupport.h"
#include "web/enginewebview.h"

#include <QSignalSpy>
#include <QTest>
#include <QWebEngineHistory>
#include <QWebEngineView>

class TestWebView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void urlFromAddress_data();
    void urlFromAddress();
    void navigatesBackForwardRefresh();
    void stopsALoadingPage();
    void loadingFollowsALoadThatReplacesAnother();
    void hidingKeepsPageAndHistory();
    void historyEndsDoNothing();

private:
    PageServer m_server;
};

void TestWebView::initTestCase()
{
    setUpTestApplication();
    // A failure here makes Qt Test skip the tests that follow, none of which could load a page
    // without the server.
    QVERIFY(m_server.start());
    m_server.setPage("/a", PageServer::page("A"));
    m_server.setPage("/b", PageServer::page("B"));
    m_server.setPage("/c", PageServer::page("C"));
    // The tests using these two need the load to be still running after its request has been
    // counted.
    m_server.setSlowPage("/slow");
    m_server.setSlowPage("/slow2");
}

void TestWebView::urlFromAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QUrl>("url");
    const QUrl blank("about:blank");
    QTest::newRow("empty") << "" << blank;
    QTest::newRow("blanks") << "  \t " << blank;
    QTest::newRow("web address") << "http://www.example.org/x?y=1" << QUrl("http://www.example.org/x?y=1");
    QTest::newRow("blanks around") << "  http://www.example.org/  " << QUrl("http://www.example.org/");
    QTest::newRow("no scheme") << "www.example.org" << QUrl("http://www.example.org");
    QTest::newRow("host and port") << "localhost:8080/x" << QUrl("http://localhost:8080/x");
    QTest::newRow("shipped page") << "qrc:/pages/welcome.html" << QUrl("qrc:/pages/welcome.html");
    QTest::newRow("about") << "about:blank" << blank;
    QTest::newRow("local file") << "file:///tmp/page.html" << QUrl("file:///tmp/page.html");
    // 3 * 1024 * 1024 is 3145728 letters, 3145745 characters with the 17 in front. An address this
    // long must give the blank page, not a cut-off URL.
    QTest::newRow("longer than the engine takes") << "http://x.example/" + QString(3 * 1024 * 1024, 'a') << blank;
}

void TestWebView::urlFromAddress()
{
    QFETCH(QString, address);
    QFETCH(QUrl, url);
    QCOMPARE(EngineWebView::urlFromAddress(address), url);
}

void TestWebView::navigatesBackForwardRefresh()
{
    EngineWebView web;
    web.resize(400, 300);
    web.show();
    // Asked for before the engine runs, loaded once it does.
    web.Navigate(m_server.url("/a").toString());
    // The view pointer is null until startEngine(), so it is fetched only after that call.
    QVERIFY(!web.engineView());
    web.startEngine();
    QWebEngineView *view = web.engineView();
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("A"), 30000);

    web.Navigate(m_server.url("/b").toString());
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("B"), 30000);
    web.GoBack();
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("A"), 30000);
    web.GoForward();
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("B"), 30000);

    // A refresh leaves the title at B, so only the finished signal and one more hit can show that
    // the page was fetched again.
    const int before = m_server.hits("/b");
    QSignalSpy finished(view, &QWebEngineView::loadFinished);
    web.Refresh();
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 30000);
    QCOMPARE(m_server.hits("/b"), before + 1);
}

void TestWebView::stopsALoadingPage()
{
    EngineWebView web;
    web.resize(400, 300);
    web.show();
    web.startEngine();
    QWebEngineView *view = web.engineView();
    QSignalSpy started(view, &QWebEngineView::loadStarted);
    QSignalSpy finished(view, &QWebEngineView::loadFinished);
    // Spying starts before Navigate(), so entry 0 is the change to loading and entry 1 the change
    // back.
    QSignalSpy loading(&web, &WebView::loadingChanged);
    web.Navigate(m_server.url("/slow").toString());
    // Once the server has seen the request, Stop() is sure to interrupt a load already under way.
    QTRY_VERIFY_WITH_TIMEOUT(m_server.hits("/slow") > 0, 30000);
    QVERIFY(finished.isEmpty());
    QCOMPARE(loading.size(), 1);
    QCOMPARE(loading[0][0].toBool(), true);
    web.Stop();
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(loading.size(), 2, 30000);
    QCOMPARE(loading[1][0].toBool(), false);
}

void TestWebView::loadingFollowsALoadThatReplacesAnother()
{
    EngineWebView web;
    web.resize(400, 300);
    web.show();
    web.startEngine();
    QSignalSpy loading(&web, &WebView::loadingChanged);
    // The last value signalled, or false while nothing has been signalled.
    const auto state = [&] { return !loading.isEmpty() && loading.last().value(0).toBool(); };
    // A page asked for while another still loads: the view is loading
    // until the second one ends.
    web.Navigate(m_server.url("/slow").toString());
    // An earlier test may have raised the /slow count already, so state() is what ties this wait
    // to the new view.
    QTRY_VERIFY_WITH_TIMEOUT(m_server.hits("/slow") > 0 && state(), 30000);
    const int before = m_server.hits("/slow2");
    web.Navigate(m_server.url("/slow2").toString());
    QTRY_VERIFY_WITH_TIMEOUT(m_server.hits("/slow2") > before, 30000);
    // The first load is over once the second one has taken its place in
    // the history.
    QWebEngineHistory *history = web.engineView()->history();
    QTRY_COMPARE_WITH_TIMEOUT(history->currentItem().url(), m_server.url("/slow2"), 30000);
    // The end of the replaced load must not have left the view reported as idle.
    QVERIFY(state());
    web.Stop();
    QTRY_VERIFY_WITH_TIMEOUT(!state(), 30000);
}

void TestWebView::hidingKeepsPageAndHistory()
{
    EngineWebView web;
    web.resize(400, 300);
    web.show();
    web.startEngine();
    QWebEngineView *view = web.engineView();
    web.Navigate(m_server.url("/a").toString());
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("A"), 30000);
    web.Navigate(m_server.url("/c").toString());
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("C"), 30000);
    const int hits = m_server.hits("/c");

    // The page itself sees the view hidden and shown again, and stays.
    PageScript::evaluate(view, "window.kept = true");
    web.setVisible(false);
    QTRY_COMPARE_WITH_TIMEOUT(PageScript::evaluate(view, "document.visibilityState").toString(), "hidden", 30000);
    web.setVisible(true);
    QTRY_COMPARE_WITH_TIMEOUT(PageScript::evaluate(view, "document.visibilityState").toString(), "visible", 30000);
    // A reload would make a new window object without this property.
    QVERIFY(PageScript::evaluate(view, "window.kept === true").toBool());
    QCOMPARE(view->title(), QStringLiteral("C"));
    QCOMPARE(m_server.hits("/c"), hits);
    QVERIFY(view->history()->canGoBack());
    web.GoBack();
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("A"), 30000);
}

void TestWebView::historyEndsDoNothing()
{
    EngineWebView web;
    web.show();
    web.GoBack(); // no engine yet
    web.GoForward();
    web.Refresh();
    web.Stop();
    web.startEngine();
    web.GoBack(); // an engine, but no page
    web.GoForward();
    web.Navigate(m_server.url("/a").toString());
    QTRY_COMPARE_WITH_TIMEOUT(web.engineView()->title(), QStringLiteral("A"), 30000);
    const int hits = m_server.hits("/a");
    // /a is the newest history entry here, so there is nothing to go forward to.
    web.GoForward();
    // Whatever that started would come before the next page.
    web.Navigate(m_server.url("/b").toString());
    QTRY_COMPARE_WITH_TIMEOUT(web.engineView()->title(), QStringLiteral("B"), 30000);
    QCOMPARE(m_server.hits("/a"), hits);
    // Just /a and /b: the calls made around them added no entries.
    QCOMPARE(web.engineView()->history()->count(), 2);
}

// The Q_OBJECT class is defined in a .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestWebView)
#include "tst_webview.moc"
