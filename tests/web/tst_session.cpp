// The open tabs kept while the browser runs and opened again after a crash,
// and tabs left behind the others frozen: through the shown window, with
// the real engine and pages from 127.0.0.1.
#include "base/datafolder.h"
#include "session/sessionfile.h"
#include "support/enginewindow.h"
#include "support/pagescript.h"
#include "support/pageserver.h"
#include "support/testsupport.h"
#include "support/userinput.h"
#include "web/enginewebview.h"
#include "web/sessionkeeper.h"
#include "web/webviewhost.h"

#include <QComboBox>
#include <QDataStream>
#include <QFile>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <QWebEngineHistory>
#include <QWebEngineView>

using namespace std::chrono_literals;
using Lifecycle = QWebEnginePage::LifecycleState;

class TestSession : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void tabsComeBackWithTheirHistoriesButNoTyping();
    void tabsBehindFreezeAndWakeAtOnce();
    void aSessionThatCannotBeReadIsSaid();

private:
    // The window's engine view once `title` shows in its first tab; the
    // splash over, the welcome box (and any crash question) answered yes.
    EngineWebView *start(TestWindow &w, const QString &title);
    QString title(EngineWebView *web, int tab) const { return web->engineView(tab)->title(); }

    PageServer m_server;
};

namespace {
const QString Typed = QStringLiteral("my secret words");

TestWindow *newWindow(const QUrl &start)
{
    return new TestWindow(start.toString().toUtf8() + "\r\n", 0, [](BrowserOptions &o) { o.makeWebView = {}; });
}
}

void TestSession::initTestCase()
{
    setUpTestApplication();
    QVERIFY(m_server.start());
    m_server.setPage("/one", PageServer::page("ONE", "<a id='next' href='/form' style='font-size:40px'>form</a>"));
    m_server.setPage("/form", PageServer::page("FORM", "<input id='field' style='font-size:30px'><br>"
                                                       "<a id='next' href='/two' style='font-size:40px'>two</a>"));
    for (const char *name : {"two", "three"})
        m_server.setPage(QStringLiteral("/%1").arg(name), PageServer::page(QByteArray(name).toUpper()));
}

EngineWebView *TestSession::start(TestWindow &w, const QString &title)
{
    return EngineWindow::show(w, title);
}

void TestSession::tabsComeBackWithTheirHistoriesButNoTyping()
{
    std::unique_ptr<TestWindow> w(newWindow(m_server.url("/one")));
    EngineWebView *web = start(*w, "ONE");
    QVERIFY(web);
    QWidget *window = &w->window();
    QVERIFY(web->sessionKeeper());
    const QString path = web->sessionKeeper()->path();
    QCOMPARE(path, DataFolder(w->data.path()).session());

    // One tab goes from page to page, with text typed into a form on the
    // way; a second one opens another page and is in front.
    PageScript::clickElement(web->engineView(), "next");
    QTRY_COMPARE_WITH_TIMEOUT(title(web, 0), QStringLiteral("FORM"), 30000);
    PageScript::clickElement(web->engineView(), "field");
    UserInput::type(window, Typed);
    QTRY_COMPARE_WITH_TIMEOUT(PageScript::evaluate(web->engineView(), "document.getElementById('field').value")
                                  .toString(),
                              Typed, 30000);
    PageScript::clickElement(web->engineView(), "next");
    QTRY_COMPARE_WITH_TIMEOUT(title(web, 0), QStringLiteral("TWO"), 30000);
    UserInput::key(window, Qt::Key_T, Qt::ControlModifier);
    UserInput::type(window, m_server.url("/three").toString());
    UserInput::key(window, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(title(web, 1), QStringLiteral("THREE"), 30000);

    // Written a few seconds after the change, by itself.
    QString why;
    std::optional<SavedSession> saved;
    QTRY_VERIFY_WITH_TIMEOUT((saved = SessionFile::read(path, &why)) && saved->tabs.size() == 2
                                 && saved->tabs[1].title == "THREE",
                             30000);
    QCOMPARE(saved->current, 1);
    QCOMPARE(saved->tabs[0].url, m_server.url("/two"));
    QCOMPARE(saved->tabs[0].title, QStringLiteral("TWO"));
    QCOMPARE(saved->tabs[1].url, m_server.url("/three"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The engine's own history holds what was typed; the file does not.
    QByteArray engineHistory;
    {
        QDataStream out(&engineHistory, QIODevice::WriteOnly);
        out << *web->engineView(0)->history();
    }
    const QByteArray typedWide = QByteArray(reinterpret_cast<const char *>(Typed.utf16()), Typed.size() * 2);
    QVERIFY(engineHistory.contains(typedWide) || engineHistory.contains(Typed.toUtf8()));
    QVERIFY(!bytes.contains(typedWide) && !bytes.contains(Typed.toUtf8()));
    // The program is killed: nothing more happens to the file.
    w.reset();

    // The next start, on the same pages: both tabs again, the one in front
    // as before, the other opened once it is shown.
    std::unique_ptr<TestWindow> again(newWindow(m_server.url("/one")));
    again->data.writeFile("session.dat", bytes);
    const int twoLoads = m_server.hits("/two");
    EngineWebView *restored = start(*again, "THREE");
    QVERIFY(restored);
    QCOMPARE(restored->tabCount(), 2);
    QCOMPARE(restored->currentTab(), 1);
    QCOMPARE(restored->tabBar()->tabText(0), QStringLiteral("TWO"));
    QCOMPARE(again->get<QComboBox>("cboURL")->currentText(), m_server.url("/three").toString());
    QCOMPARE(m_server.hits("/two"), twoLoads);
    UserInput::key(&again->window(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(restored->currentTab(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(title(restored, 0), QStringLiteral("TWO"), 30000);
    QCOMPARE(again->get<QComboBox>("cboURL")->currentText(), m_server.url("/two").toString());
    // Its history: Back to the form, empty, and to the first page.
    QWebEngineHistory *history = restored->engineView(0)->history();
    QCOMPARE(history->count(), 3);
    QCOMPARE(history->currentItemIndex(), 2);
    UserInput::click(again->widget("cmdback"));
    QTRY_COMPARE_WITH_TIMEOUT(title(restored, 0), QStringLiteral("FORM"), 30000);
    QCOMPARE(PageScript::evaluate(restored->engineView(0), "document.getElementById('field').value").toString(),
             QString());
    UserInput::click(again->widget("cmdback"));
    QTRY_COMPARE_WITH_TIMEOUT(title(restored, 0), QStringLiteral("ONE"), 30000);

    // This run's file holds its own tabs from now on.
    restored->sessionKeeper()->flush();
    QTRY_VERIFY_WITH_TIMEOUT((saved = SessionFile::read(DataFolder(again->data.path()).session(), &why))
                                 && saved->tabs.size() == 2 && saved->tabs[0].title == "ONE",
                             30000);
}

void TestSession::tabsBehindFreezeAndWakeAtOnce()
{
    std::unique_ptr<TestWindow> w(newWindow(m_server.url("/one")));
    EngineWebView *web = start(*w, "ONE");
    QVERIFY(web);
    QWidget *window = &w->window();
    web->setFreezeDelay(300ms);
    const auto state = [web](int tab) { return web->engineView(tab)->page()->lifecycleState(); };

    UserInput::key(window, Qt::Key_T, Qt::ControlModifier);
    UserInput::type(window, m_server.url("/two").toString());
    UserInput::key(window, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(title(web, 1), QStringLiteral("TWO"), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(state(0), Lifecycle::Frozen, 30000);
    QCOMPARE(state(1), Lifecycle::Active);

    // In front again: running before anything else happens.
    UserInput::key(window, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(web->currentTab(), 0);
    QCOMPARE(state(0), Lifecycle::Active);
    QCOMPARE(PageScript::evaluate(web->engineView(0), "document.title").toString(), QStringLiteral("ONE"));
    QTRY_COMPARE_WITH_TIMEOUT(state(1), Lifecycle::Frozen, 30000);
    UserInput::key(window, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(state(1), Lifecycle::Active);
}

void TestSession::aSessionThatCannotBeReadIsSaid()
{
    // Asked for before the engine runs, as the window asks once the welcome
    // box is answered: said, and nothing but the start page opens.
    SavedSession two;
    two.tabs = {SavedTab{m_server.url("/two"), "TWO", {}}, SavedTab{m_server.url("/three"), "THREE", {}}};
    EngineWebView web;
    web.resize(400, 300);
    web.show();
    web.Navigate(m_server.url("/one").toString());
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^the pages of the last run are not opened again: it is damaged"));
    web.restoreSession(SessionFile::encode(two).chopped(1), true);
    web.startEngine();
    QTRY_COMPARE_WITH_TIMEOUT(web.engineView()->title(), QStringLiteral("ONE"), 30000);
    QCOMPARE(web.tabCount(), 1);
}

QTEST_MAIN(TestSession)
#include "tst_session.moc"
