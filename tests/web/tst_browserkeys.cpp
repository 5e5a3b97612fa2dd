// The keys every browser has, as a user presses them on the window: which
// operation of the web view each one calls, in which mode and with the
// focus where, and which keys stay with the widget that has the focus.
#include "controls/addresses.h"
#include "controls/dialogs.h"
#include "support/pagescript.h"
#include "support/pageserver.h"
#include "support/testsupport.h"
#include "support/userinput.h"
#include "web/enginewebview.h"
#include "web/webviewhost.h"
#include "web/findbar.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

namespace {

// The view on the engine that the window's web view loaded from the module.
EngineWebView *engineOf(const TestWindow &w)
{
    // Either cast gives null on a null or another type, so the result stays null until the host
    // has an EngineWebView; the tests with the real engine poll it for that reason.
    auto *host = qobject_cast<WebViewHost *>(w->web());
    return host ? qobject_cast<EngineWebView *>(host->engine()) : nullptr;
}

// Counts the presses of one key that reach a widget.
class KeySeen : public QObject
{
public:
    // A null widget gets no filter and leaves the count at 0. In keys() this object is declared
    // after the window, so it is destroyed before the widget it is installed on.
    KeySeen(QWidget *widget, int key) : m_key(key)
    {
        if (widget)
            widget->installEventFilter(this);
    }
    int presses = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Qt sends a ShortcutOverride event before the KeyPress, so a key that is then taken as a
        // shortcut adds nothing here. The type is tested first because the cast holds for key
        // events alone.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == m_key)
            ++presses;
        // False lets the press go on to the widget, so counting does not change what the key does.
        return false;
    }

private:
    int m_key;
};

} // namespace

// The table tests use a web view that lists its calls in w.web->calls and compare that list. The
// two tests that empty makeWebView load real pages from a PageServer and check titles, hits and
// signals instead. Each test function builds its own TestWindow, so no state passes from row to
// row.
class TestBrowserKeys : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { setUpTestApplication(); }
    void keys_data();
    void keys();
    void pageFieldKeepsItsTextKeys();
    void escClosesTheFindBarBeforeItStopsALoad();
    void keysPressTheFocusedButton_data();
    void keysPressTheFocusedButton();
};

void TestBrowserKeys::keys_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("loading");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // The operation called; "address" for the focus put in the address box
    // with its text selected; empty for nothing.
    QTest::addColumn<QString>("called");
    // Whether the key still reaches the widget that has the focus (during
    // the splash the window itself, where a key reaches no control).
    QTest::addColumn<bool>("reaches");

    const int none = Qt::NoModifier, alt = Qt::AltModifier, ctrl = Qt::ControlModifier;
    // A recorded call carries its argument after a colon, so Alt+Home must match the address as
    // well as the operation.
    const QString home = "Navigate:" + Addresses::Home;
    struct Row
    {
        const char *mode, *focus;
        bool loading;
        int key, modifiers;
        QString called;
        bool reaches;
    };
    // Rows work in contrast. Esc in the view gives Stop and does not reach it while a load runs;
    // with no load it calls nothing and does reach it. Under the message box a key must do
    // neither, unlike the splash rows, where it still reaches the window.
    const Row rows[] = {
        {"browser", "view", false, Qt::Key_Left, alt, "GoBack", false},
        {"browser", "view", false, Qt::Key_Right, alt, "GoForward", false},
        {"browser", "view", false, Qt::Key_F5, none, "Refresh", false},
        {"browser", "view", false, Qt::Key_R, ctrl, "Refresh", false},
        {"browser", "view", true, Qt::Key_Escape, none, "Stop", false},
        {"browser", "view", false, Qt::Key_Escape, none, "", true},
        {"browser", "view", false, Qt::Key_L, ctrl, "address", false},
        {"browser", "view", false, Qt::Key_D, alt, "address", false},
        {"browser", "view", false, Qt::Key_F6, none, "address", false},
        {"browser", "view", false, Qt::Key_Home, alt, home, false},
        {"browser", "view", false, Qt::Key_Backspace, none, "", true},
        {"browser", "view", false, Qt::Key_F, ctrl, "findInPage", false},
        {"browser", "address box", false, Qt::Key_F, ctrl, "", true},
        {"browser", "address box", false, Qt::Key_Left, alt, "GoBack", false},
        {"browser", "address box", false, Qt::Key_Backspace, none, "", true},
        {"browser", "address box", true, Qt::Key_Escape, none, "Stop", false},
        {"browser", "address box", false, Qt::Key_F6, none, "address", false},
        {"word processor", "editor", false, Qt::Key_R, ctrl, "", true},
        {"word processor", "editor", false, Qt::Key_F5, none, "", true},
        {"word processor", "editor", false, Qt::Key_Left, alt, "", true},
        {"word processor", "editor", true, Qt::Key_Escape, none, "", true},
        {"word processor", "editor", false, Qt::Key_L, ctrl, "", true},
        {"word processor", "editor", false, Qt::Key_F, ctrl, "", true},
        {"splash", "as it is", false, Qt::Key_Left, alt, "", true},
        {"splash", "as it is", false, Qt::Key_F5, none, "", true},
        {"splash", "as it is", true, Qt::Key_Escape, none, "", true},
        {"splash", "as it is", false, Qt::Key_L, ctrl, "", true},
        {"splash", "as it is", false, Qt::Key_F, ctrl, "", true},
        {"message box", "view", false, Qt::Key_Left, alt, "", false},
        {"message box", "view", false, Qt::Key_F5, none, "", false},
        {"message box", "view", true, Qt::Key_Escape, none, "", false},
        {"message box", "view", false, Qt::Key_L, ctrl, "", false},
    };
    for (const Row &r : rows) {
        const QString name = QStringLiteral("%1, %2%3: %4")
                                 .arg(r.mode, r.focus, r.loading ? ", loading" : "",
                                      QKeySequence(r.key | r.modifiers).toString());
        QTest::newRow(qPrintable(name)) << r.mode << r.focus << r.loading << r.key << r.modifiers << r.called
                                        << r.reaches;
    }
}

// Puts the window in the row's mode, focus and loading state, sends one key to the window, then
// checks separately what was called and whether the widget that had the focus got the press.
void TestBrowserKeys::keys()
{
    QFETCH(QString, mode);
    QFETCH(QString, focus);
    QFETCH(bool, loading);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, called);
    QFETCH(bool, reaches);

    TestWindow w;
    ScopedDialogResponder answer([](const Dialogs::Request &) { return QString(); });
    if (mode == "splash") {
        QVERIFY(w.showOnScreen());
        w.clock.advance(100);
        QVERIFY(!w.widget("opening")->isHidden());
    } else {
        w.endSplash();
        QVERIFY(w.showOnScreen());
        QVERIFY(QTest::qWaitForWindowActive(&w.window()));
    }
    if (mode == "word processor")
        UserInput::click(w.widget("launch2"));
    auto *box = w.get<QComboBox>("cboURL");
    box->setEditText("typed");
    // "as it is" matches no branch, so in the splash rows nothing is clicked and the focus stays
    // on the window.
    if (focus == "view")
        UserInput::click(w.web);
    else if (focus == "address box")
        UserInput::click(box->lineEdit());
    else if (focus == "editor")
        UserInput::click(w.widget("textbox"));
    // Taken before the message box can open, because the box takes the focus and the filter must
    // sit on the widget that had it.
    QWidget *focused = QApplication::focusWidget();
    QVERIFY(focused && focused->window() == &w.window());
    if (mode == "splash")
        QCOMPARE(focused, &w.window());
    KeySeen seen(focused, key);
    // Sets the loading state without a page: the signal is emitted by hand, with false as well as
    // true, so that Esc meets the state the row names.
    emit w.web->loadingChanged(loading);

    // Built for every row but shown only in the message box rows. It is a stack object with the
    // window as its parent, so it must be declared after w: it then goes first, and the window
    // never tries to delete it.
    QMessageBox message(QMessageBox::Information, Dialogs::AppTitle, "A box is up", QMessageBox::Ok, &w.window());
    if (mode == "message box") {
        // Modality with show() blocks input to the window yet returns at once; exec() would hold
        // the test here.
        message.setWindowModality(Qt::ApplicationModal);
        message.show();
        QVERIFY(QTest::qWaitForWindowActive(&message));
    }
    // Setting up may have called the web view too, and only what the key causes is to be compared.
    w.web->calls.clear();
    UserInput::key(&w.window(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    if (called == "address") {
        QVERIFY(w.web->calls.isEmpty());
        QVERIFY(box->lineEdit()->hasFocus());
        QCOMPARE(box->lineEdit()->selectedText(), QStringLiteral("typed"));
    } else {
        // The whole list is compared, so a key that calls its operation twice, or another one
        // beside it, fails too.
        QCOMPARE(w.web->calls, called.isEmpty() ? QStringList() : QStringList{called});
    }
    QCOMPARE(seen.presses > 0, reaches);
    // Reaching the box is not enough here: "typed" must lose its last letter, which needs the
    // caret at the end and nothing selected.
    if (key == Qt::Key_Backspace && focus == "address box")
        QCOMPARE(box->currentText(), QStringLiteral("type"));
}

void TestBrowserKeys::pageFieldKeepsItsTextKeys()
{
    PageServer server;
    QVERIFY(server.start());
    server.setPage("/first", "<html><head><title>First</title></head><body>first</body></html>");
    server.setPage("/form", "<html><head><title>Form</title></head><body>"
                            "<input id='field' value='amen' style='font-size:30px'></body></html>");
    // The real web view, with its own profile in the window's data folder.
    TestWindow w(server.url("/first").toString().toUtf8() + "\r\n", 0,
                 [](BrowserOptions &o) { o.makeWebView = {}; });
    w.endSplash();
    QVERIFY(w.showOnScreen());
    QWebEngineView *view = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((view = engineOf(w) ? engineOf(w)->engineView() : nullptr), 30000);
    // The first page must have arrived before the next Navigate, or Alt+Left at the end would have
    // no page to go back to.
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("First"), 30000);
    w->web()->Navigate(server.url("/form").toString());
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("Form"), 30000);

    // Gives a point 4 pixels inside the field's right edge, halfway down, so that the click puts
    // the caret behind "amen". If the script fails, the list is empty, the click goes to 0,0 and
    // the wait for the field's focus times out.
    const QVariantList r =
        PageScript::evaluate(view, "(function(){var b=document.getElementById('field')"
                                   ".getBoundingClientRect();return [b.right-4,b.top+b.height/2];})()")
            .toList();
    UserInput::click(view, QPoint(r.value(0).toInt(), r.value(1).toInt()));
    QTRY_COMPARE_WITH_TIMEOUT(PageScript::evaluate(view, "document.activeElement.id").toString(),
                              QStringLiteral("field"), 30000);

    // Text keys edit the field and do nothing else.
    for (const Qt::Key key : {Qt::Key_Backspace, Qt::Key_Left, Qt::Key_Home})
        UserInput::key(view, key);
    // From "amen" with the caret at the end, Backspace leaves "ame", Left goes before the "e",
    // Home to the start, and "A" makes "Aame". Without the Backspace it would be "Aamen", without
    // the Home "amAe".
    UserInput::type(view, "A");
    QTRY_COMPARE_WITH_TIMEOUT(PageScript::evaluate(view, "document.getElementById('field').value").toString(),
                              QStringLiteral("Aame"), 30000);
    // An unwanted step back would need time to show, and there is no event to wait for when
    // nothing should happen.
    QTest::qWait(300);
    QCOMPARE(view->title(), QStringLiteral("Form"));
    // A reload would raise this to 2 and leave the title as it was.
    QCOMPARE(server.hits("/form"), 1);

    // A browser's key is no text key: it works from the field too.
    UserInput::key(view, Qt::Key_Left, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("First"), 30000);
}

void TestBrowserKeys::escClosesTheFindBarBeforeItStopsALoad()
{
    PageServer server;
    QVERIFY(server.start());
    server.setPage("/first", "<html><head><title>First</title></head><body>first</body></html>");
    server.setSlowPage("/slow");
    TestWindow w(server.url("/first").toString().toUtf8() + "\r\n", 0,
                 [](BrowserOptions &o) { o.makeWebView = {}; });
    w.endSplash();
    QVERIFY(w.showOnScreen());
    EngineWebView *web = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((web = engineOf(w)), 30000);
    QWebEngineView *view = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((view = web->engineView()), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("First"), 30000);

    // The first load has to be over before the spy is set, or its end would be counted among the
    // changes of the second.
    QTRY_VERIFY_WITH_TIMEOUT(!view->page()->isLoading(), 30000);
    // Holds one entry once /slow starts, still one after the first Esc, and two after the second,
    // the last of them false.
    QSignalSpy loading(web, &WebView::loadingChanged);
    web->Navigate(server.url("/slow").toString());
    QTRY_VERIFY_WITH_TIMEOUT(server.hits("/slow") > 0 && !loading.isEmpty(), 30000);
    UserInput::click(view, QPoint(view->width() - 10, view->height() / 2));
    // The engine takes the focus in a child widget of the view, hence the ancestor test and not a
    // plain comparison.
    QTRY_VERIFY_WITH_TIMEOUT(view->isAncestorOf(QApplication::focusWidget()), 30000);
    UserInput::key(view, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(web->findBar()->isVisible());

    // The first Esc is the find bar's; the page goes on loading.
    UserInput::key(view, Qt::Key_Escape);
    QVERIFY(web->findBar()->isHidden());
    QTest::qWait(300);
    // Says what changed, should the load have ended by itself.
    QStringList changes;
    for (const QList<QVariant> &change : loading)
        changes << change.value(0).toString();
    QVERIFY2(loading.size() == 1, qPrintable(changes.join(", ") + " at " + view->url().toString()
                                              + (view->page()->isLoading() ? ", loading" : ", not loading")));
    QVERIFY(view->page()->isLoading());
    // The next one stops the load.
    UserInput::key(view, Qt::Key_Escape);
    QTRY_COMPARE_WITH_TIMEOUT(loading.size(), 2, 30000);
    QCOMPARE(loading.last().value(0).toBool(), false);
}

void TestBrowserKeys::keysPressTheFocusedButton_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("pressed");
    // The casts are needed: Qt Test checks each value's type against its column, and Qt::Key is
    // not int.
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << true;
    QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier) << false;
}

void TestBrowserKeys::keysPressTheFocusedButton()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, pressed);
    TestWindow w;
    w.endSplash();
    QVERIFY(w.showOnScreen());
    QVERIFY(QTest::qWaitForWindowActive(&w.window()));
    // Tab from the address box reaches Refresh.
    UserInput::click(w.get<QComboBox>("cboURL")->lineEdit());
    UserInput::key(&w.window(), Qt::Key_Tab);
    // If Tab led elsewhere, a Refresh seen below could not be put down to the focused button.
    QCOMPARE(QApplication::focusWidget(), w.widget("cmdrefresh"));
    w.web->calls.clear();
    UserInput::key(&w.window(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(w.web->calls, pressed ? QStringList{"Refresh"} : QStringList());
}

// The class with Q_OBJECT is defined in this .cpp, so the output of moc has to be included after
// it.
QTEST_MAIN(TestBrowserKeys)
#include "tst_browserkeys.moc"
