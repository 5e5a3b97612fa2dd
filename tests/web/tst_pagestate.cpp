// What the window shows of the page in front, with the real engine in the
// shown window: the progress line while it loads, the sign at the start of
// the address box, and where a link under the mouse leads.
#include "support/enginewindow.h"
#include "support/pagescript.h"
#include "support/pageserver.h"
#include "support/testsupport.h"
#include "support/userinput.h"
#include "web/enginewebview.h"
#include "web/pagetab.h"
#include "web/pagestate.h"
#include "web/securitysign.h"
#include "web/webviewhost.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWebEngineView>

class TestPageState : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void signFollowsThePageShown();
    void lineShowsWhileAPageLoads();
    void boxShowsWhereALinkLeads();
    void securityOfAPage_data();
    void securityOfAPage();

private:
    // The shown tab's own part of type T.
    template<typename T>
    T *part() const
    {
        return m_web->engineView()->parentWidget()->findChild<T *>(QString(), Qt::FindDirectChildrenOnly);
    }

    PageServer m_server;
    EngineWebView *m_web = nullptr;
};

void TestPageState::initTestCase()
{
    setUpTestApplication();
    QVERIFY(m_server.start());
    m_server.setPage("/plain", PageServer::page("Plain", "<a id='link' href='/target?x=1' style='font-size:60px'>"
                                                         "a link</a><p id='text' style='font-size:60px'>Words</p>"));
    m_server.setSlowPage("/slow");
}

void TestPageState::signFollowsThePageShown()
{
    TestWindow w(m_server.url("/plain").toString().toUtf8() + "\r\n", 0,
                 [](BrowserOptions &o) { o.makeWebView = {}; });
    QVERIFY((m_web = EngineWindow::show(w, "Plain")));
    auto *box = w.get<QComboBox>("cboURL");
    auto *sign = box->lineEdit()->findChild<SecuritySign *>("securitySign");
    QVERIFY(sign);
    // Plain HTTP: said in the box, before its text.
    QTRY_VERIFY_WITH_TIMEOUT(sign->isVisible(), 30000);
    QCOMPARE(sign->text(), QStringLiteral("Not secure"));
    QVERIFY(box->lineEdit()->textMargins().left() >= sign->geometry().right());
    QVERIFY(box->lineEdit()->rect().contains(sign->geometry()));

    // A new tab has no page yet: no sign, and the text starts at the edge.
    UserInput::key(&w.window(), Qt::Key_T, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(m_web->tabCount(), 2, 30000);
    QVERIFY(!sign->isVisible());
    QCOMPARE(box->lineEdit()->textMargins().left(), 0);

    // Back to the first tab: its sign again.
    UserInput::key(&w.window(), Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(m_web->currentTab(), 0);
    QVERIFY(sign->isVisible());
    QCOMPARE(sign->security(), WebView::Security::NotSecure);
}

void TestPageState::lineShowsWhileAPageLoads()
{
    TestWindow w(m_server.url("/plain").toString().toUtf8() + "\r\n", 0,
                 [](BrowserOptions &o) { o.makeWebView = {}; });
    QVERIFY((m_web = EngineWindow::show(w, "Plain")));
    auto *line = part<ProgressLine>();
    QVERIFY(line);
    // The title may come before the load's end.
    QTRY_VERIFY_WITH_TIMEOUT(!line->isVisible(), 30000);

    // A page the user asks for in the address box that never finishes.
    UserInput::key(&w.window(), Qt::Key_L, Qt::ControlModifier);
    UserInput::type(&w.window(), m_server.url("/slow").toString());
    UserInput::key(&w.window(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(line->isVisible(), 30000);
    // Along the top edge of the page, thin.
    QWebEngineView *view = m_web->engineView();
    QCOMPARE(line->mapTo(&w.window(), QPoint(0, 0)), view->mapTo(&w.window(), QPoint(0, 0)));
    QCOMPARE(line->width(), view->width());
    QVERIFY(line->height() <= 4);

    // Stopped: gone.
    UserInput::click(w.widget("cmdstop"));
    QTRY_VERIFY_WITH_TIMEOUT(!line->isVisible(), 30000);
}

void TestPageState::boxShowsWhereALinkLeads()
{
    TestWindow w(m_server.url("/plain").toString().toUtf8() + "\r\n", 0,
                 [](BrowserOptions &o) { o.makeWebView = {}; });
    QVERIFY((m_web = EngineWindow::show(w, "Plain")));
    QWebEngineView *view = m_web->engineView();
    auto *box = part<LinkBox>();
    QVERIFY(box);
    const QPoint link = PageScript::elementCentre(view, "link");
    const QPoint text = PageScript::elementCentre(view, "text");

    // The engine may miss the first move while it settles: move on and off
    // until it reports the link.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            UserInput::moveTo(view, text);
            UserInput::moveTo(view, link);
            return QTest::qWaitFor([&] { return box->isVisible(); }, 500);
        }(),
        30000);
    QCOMPARE(box->text(), m_server.url("/target?x=1").toString());
    // In the page's bottom-left corner.
    const QRect where(box->mapTo(view->window(), QPoint(0, 0)), box->size());
    const QRect page(view->mapTo(view->window(), QPoint(0, 0)), view->size());
    QCOMPARE(where.left(), page.left());
    QCOMPARE(where.bottom(), page.bottom());

    // Off the link: gone.
    UserInput::moveTo(view, text);
    QTRY_VERIFY_WITH_TIMEOUT(!box->isVisible(), 30000);
}

void TestPageState::securityOfAPage_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<WebView::Security>("expected");
    using S = WebView::Security;
    QTest::newRow("https") << QUrl("https://example.org/a") << true << S::Secure;
    // A refused certificate fails the load.
    QTest::newRow("https failed") << QUrl("https://example.org/a") << false << S::None;
    QTest::newRow("http") << QUrl("http://example.org/a") << true << S::NotSecure;
    QTest::newRow("http failed") << QUrl("http://example.org/a") << false << S::None;
    QTest::newRow("file") << QUrl("file:///tmp/a.html") << true << S::None;
    QTest::newRow("shipped") << QUrl("qrc:/pages/x.html") << true << S::None;
    QTest::newRow("blank") << QUrl("about:blank") << true << S::None;
    QTest::newRow("data") << QUrl("data:text/html,hi") << true << S::None;
}

void TestPageState::securityOfAPage()
{
    QFETCH(QUrl, url);
    QFETCH(bool, loaded);
    QFETCH(WebView::Security, expected);
    QCOMPARE(PageTab::securityOf(url, loaded), expected);
}

QTEST_MAIN(TestPageState)
#include "tst_pagestate.moc"
