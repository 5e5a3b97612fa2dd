#include "controls/label.h"
#include "controls/optionbutton.h"
#include "controls/panel.h"
#include "editor/richtextbox.h"
#include "support/testsupport.h"

#include <QComboBox>
#include <QTest>

namespace {
// The names of the window's controls that Tab visits from `first`, in
// order, until it comes back round.
QStringList tabChain(const TestWindow &w, const QString &first)
{
    w.widget(first)->setFocus();
    QStringList visited;
    for (int i = 0; i < 40; ++i) {
        QWidget *focus = QApplication::focusWidget();
        QWidget *control = focus;
        while (control && !w->controls().object(control->objectName()))
            control = control->parentWidget();
        const QString name = control ? control->objectName() : QStringLiteral("?");
        if (i > 0 && name == first)
            break;
        visited << name;
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    return visited;
}
}

class TestDisplayModes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { setUpTestApplication(); }
    void switchesBetweenTheTwoSets();
    void tabReachesOnlyTheShownMode();
    void switchKeepsPageDocumentAndText();
};

void TestDisplayModes::switchesBetweenTheTwoSets()
{
    TestWindow w;
    w.endSplash();
    w.widget("websitelist")->show(); // an open panel stays open across switches

    for (int round = 0; round < 2; ++round) {
        QTest::mouseClick(w.widget("launch2"), Qt::LeftButton);
        QCOMPARE(w.shownOnWindow(), wordProcessorModeSet() + QStringList{"websitelist"});
        QCOMPARE(w->palette().color(QPalette::Window), QColor(0x0000FF));
        QVERIFY(!w.timer("Timer3")->isEnabled());
        QVERIFY(!w.timer("Timer4")->isEnabled());

        QTest::mouseClick(w.widget("launch1"), Qt::LeftButton);
        QStringList browser = browserModeSet() + QStringList{"websitelist"};
        browser.sort();
        QCOMPARE(w.shownOnWindow(), browser);
        QCOMPARE(w->palette().color(QPalette::Window), QColor(0xFFFFFF));
        QVERIFY(w.timer("Timer3")->isEnabled());
        QVERIFY(w.timer("Timer4")->isEnabled());
    }
    // The size buttons lie above the open panel in word processor mode.
    QTest::mouseClick(w.widget("launch2"), Qt::LeftButton);
    QCOMPARE(w->childAt(w.widget("Option8")->geometry().center()), w.widget("Option8"));
}

void TestDisplayModes::tabReachesOnlyTheShownMode()
{
    TestWindow w;
    w.endSplash();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window()));
    QTest::mouseClick(w.widget("launch2"), Qt::LeftButton);
    // The size buttons are one group: one stop, at its selected button.
    QCOMPARE(tabChain(w, "Command1"),
             (QStringList{"Command1", "Command2", "Command3", "Command5", "Command4", "textbox", "Option1"}));
    QTest::mouseClick(w.widget("Option5"), Qt::LeftButton);
    QCOMPARE(tabChain(w, "Command1").last(), QStringLiteral("Option5"));
    QTest::mouseClick(w.widget("launch1"), Qt::LeftButton);
    QCOMPARE(tabChain(w, "cmdforward"),
             (QStringList{"cmdforward", "cmdexit", "cmdstop", "cmdhome", "cmdtime", "cboURL", "cmdrefresh", "go",
                          "comstop", "cmdopen", "cmdback", "Wweb"}));
}

void TestDisplayModes::switchKeepsPageDocumentAndText()
{
    TestWindow w;
    w.endSplash();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window()));
    w.get<QComboBox>("cboURL")->setEditText("typed address");
    const QStringList webCalls = w.web->calls;

    QTest::mouseClick(w.widget("launch2"), Qt::LeftButton);
    auto *editor = w.get<RichTextBox>("textbox");
    editor->setPlainText("Hello world");
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
    QTest::mouseClick(w.widget("Command1"), Qt::LeftButton);
    QTest::mouseClick(w.widget("Option7"), Qt::LeftButton);

    QTest::mouseClick(w.widget("launch1"), Qt::LeftButton);
    QTest::mouseClick(w.widget("launch2"), Qt::LeftButton);

    QCOMPARE(editor->toPlainText(), QStringLiteral("Hello world"));
    QCOMPARE(editor->textCursor().selectionStart(), 0);
    QCOMPARE(editor->textCursor().selectionEnd(), 5);
    QCOMPARE(editor->textCursor().charFormat().fontWeight(), int(QFont::Bold));
    QCOMPARE(editor->textCursor().charFormat().fontPointSize(), 40.0);
    QVERIFY(w.get<OptionButton>("Option7")->isChecked());
    QCOMPARE(w.get<QComboBox>("cboURL")->currentText(), QStringLiteral("typed address"));
    QCOMPARE(w.web->calls, webCalls); // nothing loaded again
}

QTEST_MAIN(TestDisplayModes)
#include "tst_displaymodes.moc"
