/*
 * Switches the window between browser mode (launch1) and word processor mode (launch2) by real
 * clicks, and checks what must change and what must survive. The shown controls, the window
 * colour, the logo's timers and the Tab order follow the mode, while the page, the document and
 * the typed address stay as they were. Two tests are driven by data rows that name the widgets to
 * click, so a new case is mostly a new row. Typed keys are sent to the window rather than to a
 * control, which lets the focus decide where they land.
 */
#include "controls/dialogs.h"
#include "controls/label.h"
#include "controls/optionbutton.h"
#include "controls/panel.h"
#include "editor/richtextbox.h"
#include "support/testsupport.h"
#include "support/userinput.h"
#include "controls/webview.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

class TestDisplayModes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { setUpTestApplication(); }
    void switchesBetweenTheTwoSets();
    void tabWalksTheChainBothWays_data();
    void tabWalksTheChainBothWays();
    void switchKeepsPageDocumentAndText();
    void typedTextLandsOnShownControls_data();
    void typedTextLandsOnShownControls();
};

void TestDisplayModes::switchesBetweenTheTwoSets()
{
    TestWindow w;
    w.endSplash();
    QVERIFY(w.showOnScreen());
    w.widget("websitelist")->show(); // an open panel stays open across switches

    // The second round shows that switching back restores everything the next switch relies on.
    for (int round = 0; round < 2; ++round) {
        UserInput::click(w.widget("launch2"));
        QCOMPARE(w.shownOnWindow(), wordProcessorModeSet() + QStringList{"websitelist"});
        QCOMPARE(w->palette().color(QPalette::Window), QColor(0x0000FF));
        QVERIFY(!w.timer("Timer3")->isEnabled());
        QVERIFY(!w.timer("Timer4")->isEnabled());

        UserInput::click(w.widget("launch1"));
        // The lists are compared in order, so the added name has to be sorted into its place. In
        // the word processor's list it already stands last.
        QStringList browser = browserModeSet() + QStringList{"websitelist"};
        browser.sort();
        QCOMPARE(w.shownOnWindow(), browser);
        QCOMPARE(w->palette().color(QPalette::Window), QColor(0xFFFFFF));
        // Both timers are on directly after the return; the cycle then settles into having one on
        // at a time.
        QVERIFY(w.timer("Timer3")->isEnabled());
        QVERIFY(w.timer("Timer4")->isEnabled());
    }
    // The size buttons lie above the open panel in word processor mode.
    UserInput::click(w.widget("launch2"));
    // childAt gives the topmost child at the point, so this fails if the panel covers the button.
    QCOMPARE(w->childAt(w.widget("Option8")->geometry().center()), w.widget("Option8"));
}

void TestDisplayModes::tabWalksTheChainBothWays_data()
{
    // Names of widgets to click one after another before the walk, parted by spaces; empty for
    // none.
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<QStringList>("chain");
    const QStringList browser{"cmdforward", "cmdexit", "cmdstop", "cmdhome", "cmdtime", "cboURL",
                              "cmdrefresh", "go", "comstop", "cmdopen", "cmdback", "Wweb"};
    QTest::newRow("browser mode") << "" << browser;
    // An open panel's controls come in at their own places.
    QTest::newRow("address book open") << "Label20"
                                       << browser + QStringList{"Command12", "name", "address1", "telephone",
                                                                "email", "website"};
    QTest::newRow("prayers open") << "prayerclick" << browser + QStringList{"Close1"};
    QTest::newRow("directory open") << "list" << browser + QStringList{"cancel"}; // its links stay out
    // The size buttons are one group: one stop, at its selected button.
    const QStringList editor{"Command1", "Command2", "Command3", "Command5", "Command4", "textbox", "Option1"};
    QTest::newRow("word processor") << "launch2" << editor;
    // The first six stops stay, and the seventh, Option1, gives way to the button now selected.
    QTest::newRow("word processor, size 18") << "launch2 Option5"
                                             << editor.mid(0, 6) + QStringList{"Option5"};
}

void TestDisplayModes::tabWalksTheChainBothWays()
{
    QFETCH(QString, setUp);
    QFETCH(QStringList, chain);
    // The real web view: the engine's own widget takes its focus.
    TestWindow w("about:blank\r\n", 0, [](BrowserOptions &o) { o.makeWebView = {}; });
    w.endSplash();
    // Has to exist before the window is shown, or a signal sent during the showing would be missed
    // and the wait below would time out.
    QSignalSpy engineWidget(w->web(), &WebView::focusChainChanged);
    QVERIFY(w.showOnScreen());
    QTRY_VERIFY_WITH_TIMEOUT(!engineWidget.isEmpty(), 30000);
    for (const QString &opener : setUp.split(' ', Qt::SkipEmptyParts))
        UserInput::click(w.widget(opener));

    QCOMPARE(w.tabChain(chain.first()), chain);
    // Walking back from the first stop gives that stop and then the rest in reverse: A B C D is
    // expected as A D C B.
    QStringList backwards = chain.mid(1);
    std::reverse(backwards.begin(), backwards.end());
    QCOMPARE(w.tabChain(chain.first(), true), QStringList{chain.first()} + backwards);
}

void TestDisplayModes::switchKeepsPageDocumentAndText()
{
    TestWindow w;
    w.endSplash();
    QVERIFY(w.showOnScreen());
    w.get<QComboBox>("cboURL")->setEditText("typed address");
    // A copy, so calls recorded later do not change it and the comparison at the end means
    // something.
    const QStringList webCalls = w.web->calls;

    UserInput::click(w.widget("launch2"));
    auto *editor = w.get<RichTextBox>("textbox");
    editor->setPlainText("Hello world");
    // textCursor() gives a copy, so the selection of "Hello", positions 0 to 5, takes effect only
    // through setTextCursor.
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
    UserInput::click(w.widget("Command1"));
    UserInput::click(w.widget("Option7"));

    UserInput::click(w.widget("launch1"));
    UserInput::click(w.widget("launch2"));

    QCOMPARE(editor->toPlainText(), QStringLiteral("Hello world"));
    QCOMPARE(editor->textCursor().selectionStart(), 0);
    QCOMPARE(editor->textCursor().selectionEnd(), 5);
    // With a selection, charFormat() tells the format of the character before the cursor's
    // position, here the "o" of "Hello". Bold comes from Command1 and size 40 from Option7, both
    // clicked before the two switches.
    QCOMPARE(editor->textCursor().charFormat().fontWeight(), int(QFont::Bold));
    QCOMPARE(editor->textCursor().charFormat().fontPointSize(), 40.0);
    QVERIFY(w.get<OptionButton>("Option7")->isChecked());
    QCOMPARE(w.get<QComboBox>("cboURL")->currentText(), QStringLiteral("typed address"));
    QCOMPARE(w.web->calls, webCalls); // nothing loaded again
}

void TestDisplayModes::typedTextLandsOnShownControls_data()
{
    // Steps: "click NAME" (cboURL: its edit field), "type TEXT", "splash"
    // (the window shown, the splash's first ticks), "end splash".
    QTest::addColumn<QStringList>("steps");
    // Where the typed text ends up: address box, editor, address book name.
    QTest::addColumn<QStringList>("texts");
    // The control that has the focus in the end.
    QTest::addColumn<QString>("focus");
    const QString go = "click go", wp = "click launch2", browser = "click launch1";
    // Nothing in the editor is clicked: the switch alone must move the focus there, or "hello"
    // would be lost or end up in the address.
    QTest::newRow("word processor after an address") << QStringList{"click cboURL", "type addr", go, wp, "type hello"}
                                                     << QStringList{"addr", "hello", ""} << "textbox";
    // The "x" appears in none of the three texts, because after the return the page has the focus
    // and not the address box.
    QTest::newRow("back to the browser after writing")
        << QStringList{"click cboURL", "type addr", wp, "type doc", browser, "type x"} << QStringList{"addr", "doc", ""}
        << "Wweb";
    // Closing the panel gives the focus back to the address box with its text unselected, so "b"
    // is added to "a".
    QTest::newRow("panel closed: back to where it was")
        << QStringList{"click cboURL", "type a", "click Label20", "click name", "type N", "click Command12", "type b"}
        << QStringList{"ab", "", "N"} << "cboURL";
    QTest::newRow("panel closed by a promotional link")
        << QStringList{"click cboURL", "click Label20", "click name", "click getwebsite", "type b"}
        << QStringList{"b", "", ""} << "cboURL";
    // The name field keeps the focus through the switch and takes the "N". On closing, the focus
    // cannot go back to cboURL, which belongs to the other mode, so the editor gets it.
    QTest::newRow("panel open across a switch, then closed")
        << QStringList{"click cboURL", "click Label20", "click name", wp, "type N", "click Command12", "type w"}
        << QStringList{"", "w", "N"} << "textbox";
    // Keys typed during the splash reach none of the three fields; afterwards the page has the
    // focus.
    QTest::newRow("during the splash, then after it")
        << QStringList{"splash", "type abc", "end splash", "type d"} << QStringList{"", "", ""} << "Wweb";
}

void TestDisplayModes::typedTextLandsOnShownControls()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, texts);
    QFETCH(QString, focus);
    TestWindow w;
    ScopedDialogResponder answer([](const Dialogs::Request &) { return QString(); });
    // The rows that begin with "splash" show the window themselves, since for them the splash must
    // still be running.
    if (steps.first() != "splash") {
        w.endSplash();
        QVERIFY(w.showOnScreen());
    }
    auto *address = w.get<QComboBox>("cboURL");
    for (const QString &step : steps) {
        // All that follows the first space, so "click cboURL" gives "cboURL".
        const QString arg = step.section(' ', 1);
        if (step == "splash") {
            QVERIFY(w.showOnScreen());
            // Far short of the splash's end at 5000.
            w.clock.advance(100);
        } else if (step == "end splash") {
            w.endSplash();
        } else if (step.startsWith("click ")) {
            // The combo box's inner edit field is what a user clicks to type an address.
            UserInput::click(arg == "cboURL" ? address->lineEdit() : w.widget(arg));
        } else if (step.startsWith("type ")) {
            QCoreApplication::processEvents(); // what a user's pause between clicks and keys lets run
            UserInput::type(&w.window(), arg);
        }
    }
    QCOMPARE(address->currentText(), texts[0]);
    QCOMPARE(w.get<RichTextBox>("textbox")->toPlainText(), texts[1]);
    QCOMPARE(w.get<QPlainTextEdit>("name")->toPlainText(), texts[2]);
    QWidget *focused = w->focusWidget();
    QVERIFY(focused && focused->isVisible());
    // The focus may sit on a child of the named control, such as the edit field inside cboURL, so
    // an ancestor counts as well.
    QVERIFY2(focused == w.widget(focus) || w.widget(focus)->isAncestorOf(focused), qPrintable(focused->objectName()));
}

QTEST_MAIN(TestDisplayModes)
#include "tst_displaymodes.moc"
