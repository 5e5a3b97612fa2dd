// What a user does inside the web view, with the real engine on pages
// served on 127.0.0.1 and input through the view's window: find in page,
// zoom, full screen and the context menu.
#include "controls/dialogs.h"
#include "support/pagescript.h"
#include "support/pageserver.h"
#include "support/testsupport.h"
#include "support/userinput.h"
#include "web/enginewebview.h"
#include "web/findbar.h"
#include "web/fullscreenwindow.h"
#include "web/pageview.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QPointer>
#include <QTest>
#include <QWebEngineHistory>
#include <QWebEngineView>

namespace {

} // namespace

// m_server keeps its pages for the whole run, while m_web exists only from init() to cleanup(), so
// each test and each data row gets a new view. The engine works in processes of its own, so
// results that come back from a page are polled for up to 30 seconds and not read once.
class TestBrowsing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void findInPage();
    void zoomSteps_data();
    void zoomSteps();
    void zoomIsKeptPerSite();
    void fullScreenAndBack_data();
    void fullScreenAndBack();
    void contextMenu_data();
    void contextMenu();

private:
    QWebEngineView *load(const QUrl &url, const QString &title);
    // The focus in the page, as after a user's click on it.
    void focusPage(QWebEngineView *view);

    PageServer m_server;
    EngineWebView *m_web = nullptr;
};

void TestBrowsing::initTestCase()
{
    setUpTestApplication();
    QVERIFY(m_server.start());
    m_server.setPage("/a", PageServer::page("A", "<p>first page</p>"));
    m_server.setPage("/b", PageServer::page("B"));
    // Holds "grace" three times, once with a capital, so "1 of 3" also shows that the search
    // ignores case.
    m_server.setPage("/text", PageServer::page("Text", "<p>Amazing grace, how sweet the sound.</p><p>Grace alone.</p>"
                                                       "<p>Saved by grace.</p>"));
    // Browsers grant full screen only in answer to a user's action, so the request hangs on a
    // button that the test clicks.
    m_server.setPage("/full", PageServer::page("Full", "<button id='full' style='font-size:40px' "
                                           "onclick='document.documentElement.requestFullscreen()'>full</button>"));
    m_server.setPage("/links", PageServer::page("Links", "<a id='link' href='/b' style='font-size:40px'>a link</a>"));
}

void TestBrowsing::init()
{
    Dialogs::setResponder([](const Dialogs::Request &) { return Dialogs::Answer::cancel(); });
    m_web = new EngineWebView;
    m_web->resize(640, 400);
    m_web->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_web));
    // Has to come before load(), which uses engineView() straight after Navigate().
    m_web->startEngine();
}

void TestBrowsing::cleanup()
{
    // Qt Test runs this after a failed test too, so the view is deleted here and not in the tests.
    // The responder goes last: a question asked while the view closes still gets its cancel.
    delete m_web;
    m_web = nullptr;
    Dialogs::setResponder({});
}

// The title alone tells that the page has arrived, so it must differ from the title shown before;
// with the same title the wait would pass at once on the old page.
QWebEngineView *TestBrowsing::load(const QUrl &url, const QString &title)
{
    m_web->Navigate(url.toString());
    QWebEngineView *view = m_web->engineView();
    // On failure QTRY_COMPARE leaves with a plain return, which a function returning a pointer
    // cannot have, so the lambda takes it. A timeout is recorded as a failure, but load() still
    // returns the view and its caller goes on.
    [&] { QTRY_COMPARE_WITH_TIMEOUT(view->title(), title, 30000); }();
    return view;
}

void TestBrowsing::focusPage(QWebEngineView *view)
{
    UserInput::click(view, QPoint(view->width() - 10, view->height() / 2));
    [&] { QTRY_VERIFY_WITH_TIMEOUT(view->isAncestorOf(QApplication::focusWidget()), 30000); }();
}

void TestBrowsing::findInPage()
{
    QWebEngineView *view = load(m_server.url("/text"), "Text");
    focusPage(view);
    FindBar *bar = m_web->findBar();
    QVERIFY(bar->isHidden());

    // What Ctrl+F in the window calls.
    m_web->findInPage();
    QVERIFY(bar->isVisible());
    // The keys below are sent through view but are meant for the widget with the focus, so the
    // field must have it before "grace" is typed.
    QVERIFY(bar->findChild<QLineEdit *>("findtext")->hasFocus());
    // Over the bottom edge of the view, across its width.
    QCOMPARE(bar->geometry().bottom(), m_web->rect().bottom());
    QCOMPARE(bar->width(), m_web->width());

    UserInput::type(view, "grace");
    QTRY_COMPARE_WITH_TIMEOUT(bar->status(), QStringLiteral("1 of 3"), 30000);
    // Next and previous, by Enter and F3, and round the end.
    const QList<QPair<QPair<Qt::Key, Qt::KeyboardModifiers>, QString>> steps = {
        {{Qt::Key_Return, Qt::NoModifier}, "2 of 3"},  {{Qt::Key_F3, Qt::NoModifier}, "3 of 3"},
        {{Qt::Key_F3, Qt::NoModifier}, "1 of 3"},      {{Qt::Key_F3, Qt::ShiftModifier}, "3 of 3"},
        {{Qt::Key_Return, Qt::ShiftModifier}, "2 of 3"},
    };
    // From 1 of 3, Return gives 2, F3 gives 3 and then wraps to 1, Shift+F3 wraps back to 3, and
    // Shift+Return gives 2. Each status is awaited before the next key, because the engine reports
    // its matches later.
    for (const auto &[key, status] : steps) {
        UserInput::key(view, key.first, key.second);
        QTRY_COMPARE_WITH_TIMEOUT(bar->status(), status, 30000);
    }

    // "graces" is nowhere on the page. Taking the "s" off again starts the search afresh at match
    // 1, not at 2 where it stood.
    UserInput::type(view, "s");
    QTRY_COMPARE_WITH_TIMEOUT(bar->status(), QStringLiteral("not found"), 30000);
    UserInput::key(view, Qt::Key_Backspace);
    QTRY_COMPARE_WITH_TIMEOUT(bar->status(), QStringLiteral("1 of 3"), 30000);

    // Esc closes it, and the page has the focus again.
    UserInput::key(view, Qt::Key_Escape);
    QVERIFY(bar->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(view->isAncestorOf(QApplication::focusWidget()), 30000);

    // F3 from the page brings it back with the last search.
    UserInput::key(view, Qt::Key_F3);
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->text(), QStringLiteral("grace"));
    QTRY_VERIFY_WITH_TIMEOUT(!bar->status().isEmpty(), 30000);
}

void TestBrowsing::zoomSteps_data()
{
    QTest::addColumn<QString>("keys"); // + = - 0, and w+ w- for turns of the wheel with Ctrl
    QTest::addColumn<qreal>("zoom");
    QTest::newRow("Ctrl+plus") << "+" << 1.1;
    QTest::newRow("Ctrl+= (plus without Shift)") << "=" << 1.1;
    QTest::newRow("Ctrl+minus") << "-" << 0.9;
    // The steps are uneven: 1.0, 1.1, 1.25, 1.5 going up, and 1.0, 0.9, 0.8 going down.
    QTest::newRow("three up") << "+ + +" << 1.5;
    QTest::newRow("down to the least") << "- - - - - - - - - - -" << 0.25;
    QTest::newRow("up to the most") << "+ + + + + + + + + + + + + + +" << 5.0;
    QTest::newRow("Ctrl+0 resets") << "+ + 0" << 1.0;
    QTest::newRow("Ctrl+wheel up") << "w+" << 1.1;
    QTest::newRow("Ctrl+wheel down twice") << "w- w-" << 0.8;
}

void TestBrowsing::zoomSteps()
{
    QFETCH(QString, keys);
    QFETCH(qreal, zoom);
    QWebEngineView *view = load(m_server.url("/a"), "A");
    focusPage(view);
    // "w- w-" becomes two turns of the wheel and "+ + 0" three keys. A part that is no wheel turn
    // and not "+", "=" or "-" is pressed as 0.
    for (const QString &k : keys.split(' ')) {
        if (k.startsWith('w'))
            UserInput::wheel(view, k == "w+" ? 1 : -1, Qt::ControlModifier);
        else
            UserInput::key(view, k == "+" ? Qt::Key_Plus : k == "=" ? Qt::Key_Equal : k == "-" ? Qt::Key_Minus
                                                                                         : Qt::Key_0,
                           Qt::ControlModifier);
    }
    QCOMPARE(view->page()->zoomFactor(), zoom);
    // The page is drawn at that zoom.
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(PageScript::evaluate(view, "window.devicePixelRatio").toReal() - zoom) < 0.01, 30000);
}

void TestBrowsing::zoomIsKeptPerSite()
{
    QUrl other = m_server.url("/b");
    other.setHost("localhost"); // the same server under another site's name
    QWebEngineView *view = load(m_server.url("/a"), "A");
    focusPage(view);
    UserInput::key(view, Qt::Key_Plus, Qt::ControlModifier);
    UserInput::key(view, Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(view->page()->zoomFactor(), 1.25);

    // The same view goes on to the other host, which must start at 1.0 and not at the 1.25 just
    // set.
    load(other, "B");
    QTRY_COMPARE_WITH_TIMEOUT(view->page()->zoomFactor(), 1.0, 30000);
    focusPage(view);
    UserInput::key(view, Qt::Key_Minus, Qt::ControlModifier);

    m_web->GoBack();
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("A"), 30000);
    // The title is awaited first, so that the zoom read here belongs to A: 1.25 must come back in
    // place of B's 0.9, and going forward must bring the 0.9 back.
    QTRY_COMPARE_WITH_TIMEOUT(view->page()->zoomFactor(), 1.25, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(PageScript::evaluate(view, "window.devicePixelRatio").toReal() - 1.25) < 0.01, 30000);
    m_web->GoForward();
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("B"), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(view->page()->zoomFactor(), 0.9, 30000);
    // A scrolling wheel without Ctrl leaves the zoom alone.
    UserInput::wheel(view, 1, Qt::NoModifier);
    QCOMPARE(view->page()->zoomFactor(), 0.9);
}

void TestBrowsing::fullScreenAndBack_data()
{
    QTest::addColumn<bool>("byEsc");
    QTest::newRow("Esc") << true;
    QTest::newRow("the page leaves") << false;
}

void TestBrowsing::fullScreenAndBack()
{
    QFETCH(bool, byEsc);
    // Loaded only to give the view a history, so that GoBack() at the end has a page to return to.
    load(m_server.url("/a"), "A");
    QWebEngineView *view = load(m_server.url("/full"), "Full");
    QWebEnginePage *page = view->page();
    PageScript::clickElement(view, "full");

    QTRY_VERIFY_WITH_TIMEOUT(m_web->fullScreenWindow(), 30000);
    // The window goes once full screen ends.
    QPointer<FullScreenWindow> full = m_web->fullScreenWindow();
    QVERIFY(QTest::qWaitForWindowExposed(full));
    QVERIFY(full->isWindow());
    QVERIFY(full->windowState() & Qt::WindowFullScreen);
    QTRY_COMPARE_WITH_TIMEOUT(full->geometry(), full->screen()->geometry(), 30000);
    QCOMPARE(full->view()->page(), page);
    QTRY_VERIFY_WITH_TIMEOUT(PageScript::evaluate(full->view(), "document.fullscreenElement !== null").toBool(), 30000);

    // Both ways out must end alike: the user's Esc and the page's own exitFullscreen(). The
    // closing "true" gives the script a plain value in place of a promise.
    if (byEsc)
        UserInput::key(full->view(), Qt::Key_Escape);
    else
        PageScript::evaluate(full->view(), "document.exitFullscreen(); true");
    QTRY_VERIFY_WITH_TIMEOUT(!m_web->fullScreenWindow(), 30000);
    // The QPointer turns null when the window is deleted; one that is hidden but not yet deleted
    // passes too.
    QTRY_VERIFY_WITH_TIMEOUT(full.isNull() || !full->isVisible(), 30000);

    // Back in its place with the same page and its history.
    QCOMPARE(QWebEngineView::forPage(page), view);
    QCOMPARE(view->page(), page);
    QCOMPARE(view->title(), QStringLiteral("Full"));
    QTRY_VERIFY_WITH_TIMEOUT(PageScript::evaluate(view, "document.fullscreenElement === null").toBool(), 30000);
    QVERIFY(view->history()->canGoBack());
    m_web->GoBack();
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("A"), 30000);
}

void TestBrowsing::contextMenu_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("onLink");
    QTest::newRow("open in new tab") << "Open link in new tab" << true;
    QTest::newRow("open in new window") << "Open link in new window" << true;
    QTest::newRow("copy link address") << "Copy link address" << true;
    QTest::newRow("save link") << "Save link" << true;
    QTest::newRow("save page") << "Save page" << false;
}

void TestBrowsing::contextMenu()
{
    QFETCH(QString, entry);
    QFETCH(bool, onLink);
    QStringList asked;
    ScopedDialogResponder answer([&](const Dialogs::Request &r) {
        asked << r.suggestion;
        return Dialogs::Answer::cancel();
    });
    QWebEngineView *view = load(m_server.url("/links"), "Links");
    // An address left on the clipboard by an earlier row must not pass for a copied one.
    QGuiApplication::clipboard()->clear();
    // The corner lies away from the link, so the menu there is the page's own.
    const QPoint at =
        onLink ? PageScript::elementCentre(view, "link") : QPoint(view->width() - 20, view->height() - 20);
    PageScript::clickWhenReady(view, at, Qt::RightButton);
    QMenu *menu = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())), 30000);
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QStringList entries;
    QAction *chosen = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        entries << action->text();
        if (action->text() == entry)
            chosen = action;
    }
    // A page's source would take the page's place.
    QVERIFY2(!entries.contains("View page source"), qPrintable(entries.join(", ")));
    QVERIFY2(chosen && chosen->isEnabled(), qPrintable(entries.join(", ")));
    // Clicks the entry's place in the menu as a user would and does not trigger the action
    // directly. The menu pointer is not used after this, since a closed menu may be deleted.
    UserInput::click(menu, menu->actionGeometry(chosen).center());
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activePopupWidget(), 30000);

    // Both entries, the one for a new window included, must end in a tab.
    if (entry.startsWith("Open link")) {
        // In a tab of its own, in front; the page stays in its tab.
        QTRY_COMPARE_WITH_TIMEOUT(m_web->tabCount(), 2, 30000);
        // engineView() now gives the view of the tab in front, while view still points to the
        // first tab's.
        QTRY_COMPARE_WITH_TIMEOUT(m_web->engineView()->title(), QStringLiteral("B"), 30000);
        QCOMPARE(view->title(), QStringLiteral("Links"));
    } else if (entry == "Copy link address") {
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), m_server.url("/b").toString(), 30000);
    } else {
        // Through the program's download handling: its save dialog.
        QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 1, 30000);
        const QString name = QFileInfo(asked[0]).fileName();
        // The link's file is named after its path /b, the page's after its title. Only the start
        // is compared, so an ending may follow.
        QVERIFY2(onLink ? name.startsWith("b") : name.startsWith("Links"), qPrintable(asked[0]));
    }
}

QTEST_MAIN(TestBrowsing)
#include "tst_browsing.moc"
