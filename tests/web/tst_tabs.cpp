// The web view's tabs, as a user opens, switches and closes them in the
// shown window: links that ask for a new window, the tab keys, the strip
// and the address box.
#include "controls/addresses.h"
#include "controls/dialogs.h"
#include "support/enginewindow.h"
#include "support/pagescript.h"
#include "support/pageserver.h"
#include "support/testsupport.h"
#include "support/userinput.h"
#include "web/enginewebview.h"
#include "web/webviewhost.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPointer>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEngineView>

class TestTabs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void linksOpenTabsBesideThePage();
    void keysOpenSwitchCloseAndReopen();
    void aPageBehindKeepsItsSizeUntilShown();
    void closingATabEndsItsPageDialog();

private:
    // A window with the real engine, showing `path` in its one tab.
    EngineWebView *start(TestWindow &w, const QString &title);
    QString title(int tab) const { return m_web->engineView(tab)->title(); }

    PageServer m_server;
    EngineWebView *m_web = nullptr;
};

void TestTabs::initTestCase()
{
    setUpTestApplication();
    QVERIFY(m_server.start());
    m_server.setPage("/links", PageServer::page("Links", "<a id='blank' href='/b' target='_blank' "
                                                         "style='font-size:40px'>new</a><br><a id='plain' "
                                                         "href='/c' style='font-size:40px'>plain</a>"));
    m_server.setPage("/alert", PageServer::page("Alert", "<script>setTimeout(function () { alert('Hello'); }, 100)"
                                                         "</script>"));
    for (const char *name : {"b", "c", "first", "second"})
        m_server.setPage(QStringLiteral("/%1").arg(name), PageServer::page(QByteArray(name).toUpper()));
}

EngineWebView *TestTabs::start(TestWindow &w, const QString &title)
{
    return m_web = EngineWindow::show(w, title);
}

void TestTabs::linksOpenTabsBesideThePage()
{
    TestWindow w(m_server.url("/links").toString().toUtf8() + "\r\n", 0,
                 [](BrowserOptions &o) { o.makeWebView = {}; });
    QVERIFY(start(w, "Links"));
    QCOMPARE(m_web->tabCount(), 1);
    QVERIFY(m_web->tabBar()->isHidden());
    QWebEngineView *links = m_web->engineView();

    // target=_blank: a tab in front, beside the page, which keeps its page.
    PageScript::clickElement(links, "blank");
    QTRY_COMPARE_WITH_TIMEOUT(m_web->tabCount(), 2, 30000);
    QCOMPARE(m_web->currentTab(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(title(1), QStringLiteral("B"), 30000);
    QCOMPARE(title(0), QStringLiteral("Links"));
    QVERIFY(!links->history()->canGoBack());
    QCOMPARE(w.get<QComboBox>("cboURL")->currentText(), m_server.url("/b").toString());
    // The strip takes the top of the web view's area.
    QVERIFY(m_web->tabBar()->isVisible());
    QCOMPARE(m_web->tabBar()->mapTo(&w.window(), QPoint(0, 0)), w->web()->mapTo(&w.window(), QPoint(0, 0)));
    QTRY_COMPARE_WITH_TIMEOUT(m_web->engineView()->mapTo(&w.window(), QPoint(0, 0)).y(),
                              w->web()->mapTo(&w.window(), QPoint(0, 0)).y() + m_web->tabBar()->height(), 30000);

    // Ctrl+click: a tab behind, right of the page it came from.
    UserInput::key(&w.window(), Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(m_web->currentTab(), 0);
    QCOMPARE(w.get<QComboBox>("cboURL")->currentText(), m_server.url("/links").toString());
    PageScript::clickElement(links, "plain"); // the page takes input
    QTRY_COMPARE_WITH_TIMEOUT(title(0), QStringLiteral("C"), 30000);
    m_web->GoBack();
    QTRY_COMPARE_WITH_TIMEOUT(title(0), QStringLiteral("Links"), 30000);
    UserInput::click(links, PageScript::elementCentre(links, "plain"), Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(m_web->tabCount(), 3, 30000);
    QCOMPARE(m_web->currentTab(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(title(1), QStringLiteral("C"), 30000);
    QCOMPARE(title(2), QStringLiteral("B"));
    QCOMPARE(title(0), QStringLiteral("Links"));
}

void TestTabs::keysOpenSwitchCloseAndReopen()
{
    TestWindow w(m_server.url("/first").toString().toUtf8() + "\r\n", 0,
                 [](BrowserOptions &o) { o.makeWebView = {}; });
    QVERIFY(start(w, "FIRST"));
    auto *box = w.get<QComboBox>("cboURL");
    const QRect designed = w->web()->geometry();
    QCOMPARE(m_web->geometry(), QRect(QPoint(0, 0), designed.size()));
    QWidget *window = &w.window();

    // Ctrl+T: a new empty tab, the address box empty and focused; Enter
    // loads what is typed there, in that tab.
    UserInput::key(window, Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(m_web->tabCount(), 2);
    QCOMPARE(m_web->currentTab(), 1);
    QVERIFY(box->lineEdit()->hasFocus());
    QCOMPARE(box->currentText(), QString());
    UserInput::type(window, m_server.url("/second").toString());
    UserInput::key(window, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(title(1), QStringLiteral("SECOND"), 30000);
    QCOMPARE(title(0), QStringLiteral("FIRST"));
    QVERIFY(m_web->tabBar()->isVisible());

    // Going round, each way; the address box follows the tab shown.
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int shown;
    } steps[] = {
        {Qt::Key_Tab, Qt::ControlModifier, 0},
        {Qt::Key_Tab, Qt::ControlModifier, 1},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 0},
        {Qt::Key_PageUp, Qt::ControlModifier, 1},
        {Qt::Key_PageDown, Qt::ControlModifier, 0},
        {Qt::Key_9, Qt::ControlModifier, 1},
        {Qt::Key_1, Qt::ControlModifier, 0},
        {Qt::Key_2, Qt::ControlModifier, 1},
        {Qt::Key_8, Qt::ControlModifier, 1}, // no eighth tab
    };
    for (const auto &step : steps) {
        UserInput::key(window, step.key, step.modifiers);
        QCOMPARE(m_web->currentTab(), step.shown);
        QCOMPARE(box->currentText(), m_server.url(step.shown ? "/second" : "/first").toString());
    }

    // Ctrl+W closes the tab shown; at one tab the strip goes and the view
    // is the design's again.
    UserInput::key(window, Qt::Key_W, Qt::ControlModifier);
    QCOMPARE(m_web->tabCount(), 1);
    QCOMPARE(title(0), QStringLiteral("FIRST"));
    QCOMPARE(box->currentText(), m_server.url("/first").toString());
    QVERIFY(m_web->tabBar()->isHidden());
    QCOMPARE(w->web()->geometry(), designed);
    QTRY_COMPARE_WITH_TIMEOUT(m_web->engineView()->geometry().size(), designed.size(), 30000);

    // Ctrl+Shift+T brings it back.
    UserInput::key(window, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_web->tabCount(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(m_web->engineView()->title(), QStringLiteral("SECOND"), 30000);

    // Closing the last tab leaves one on the home page.
    UserInput::key(window, Qt::Key_F4, Qt::ControlModifier);
    QCOMPARE(m_web->tabCount(), 1);
    UserInput::key(window, Qt::Key_W, Qt::ControlModifier);
    QCOMPARE(m_web->tabCount(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(m_web->engineView()->page()->requestedUrl(), QUrl(Addresses::Home), 30000);
    QCOMPARE(box->currentText(), Addresses::Home);
    // And the first page comes back too.
    UserInput::key(window, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE_WITH_TIMEOUT(m_web->engineView()->title(), QStringLiteral("FIRST"), 30000);
}

// The strip comes with the second tab and makes the pages lower. The page
// that goes behind as it comes learns of it only when it is shown again: a
// page resized as it is hidden kept the engine drawing frames for nothing.
void TestTabs::aPageBehindKeepsItsSizeUntilShown()
{
    TestWindow w(m_server.url("/first").toString().toUtf8() + "\r\n", 0,
                 [](BrowserOptions &o) { o.makeWebView = {}; });
    QVERIFY(start(w, "FIRST"));
    QWebEngineView *first = m_web->engineView();
    const int full = PageScript::evaluate(first, "innerHeight").toInt();
    const int viewHeight = first->height();
    QVERIFY(full > 0);

    UserInput::key(&w.window(), Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(m_web->currentTab(), 1);
    const int strip = m_web->tabBar()->height();
    QTRY_COMPARE_WITH_TIMEOUT(m_web->engineView()->height(), viewHeight - strip, 30000);
    QTest::qWait(500);
    QCOMPARE(PageScript::evaluate(first, "innerHeight").toInt(), full);

    UserInput::key(&w.window(), Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(m_web->currentTab(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(PageScript::evaluate(first, "innerHeight").toInt(), full - strip, 30000);
}

void TestTabs::closingATabEndsItsPageDialog()
{
    TestWindow w(m_server.url("/first").toString().toUtf8() + "\r\n", 0,
                 [](BrowserOptions &o) { o.makeWebView = {}; });
    QVERIFY(start(w, "FIRST"));
    // The page waits inside its dialog, in an event loop of the dialog's
    // own: the click on its tab's close button comes from a timer there.
    QPointer<QDialog> dialog;
    bool clicked = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(top); d && d->isVisible() && !clicked) {
                dialog = d;
                clicked = true;
                UserInput::click(m_web->tabBar()->tabButton(1, QTabBar::RightSide));
            }
    });
    poll.start(50);
    UserInput::key(&w.window(), Qt::Key_T, Qt::ControlModifier);
    UserInput::type(&w.window(), m_server.url("/alert").toString());
    UserInput::key(&w.window(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(clicked, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(m_web->tabCount(), 1, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog || dialog->isHidden(), 30000);
    QCOMPARE(title(0), QStringLiteral("FIRST"));
    // The view goes on working.
    m_web->Navigate(m_server.url("/second").toString());
    QTRY_COMPARE_WITH_TIMEOUT(title(0), QStringLiteral("SECOND"), 30000);
}

QTEST_MAIN(TestTabs)
#include "tst_tabs.moc"
