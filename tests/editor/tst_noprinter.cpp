// Without any print service there is no default printer: each click on the
// print button says so and changes nothing.
#include "controls/dialogs.h"
#include "editor/richtextbox.h"
#include "support/testsupport.h"
#include "support/userinput.h"

#include <QTest>

// Clicks the print button twice in a window on screen, collects the dialogs this raises through a
// responder, and compares their text, icon and title. The editor's HTML is taken before the clicks
// and compared after them, so a click that altered the document would fail too.
class TestNoPrinter : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { setUpTestApplication(); }
    void everyClickWarns();
};

void TestNoPrinter::everyClickWarns()
{
    TestWindow w;
    w.endSplash();
    QVERIFY(w.showOnScreen());
    UserInput::click(w.widget("launch2"));
    auto *editor = w.get<RichTextBox>("textbox");
    editor->setHtml("<b>Bold</b> text");
    const QString before = editor->toHtml();
    QList<Dialogs::Request> requests;
    // The lambda fills requests by reference, so the list is declared first and outlives the
    // responder.
    ScopedDialogResponder answer([&](const Dialogs::Request &r) {
        requests << r;
        return QString();
    });
    // A warning given for the first click alone would leave one request, not two.
    for (int click = 0; click < 2; ++click)
        UserInput::click(w.widget("Command4"));
    QCOMPARE(requests.size(), 2);
    for (const Dialogs::Request &r : requests) {
        QCOMPARE(r.text, QStringLiteral("Sorry, you do not have a printer installed."));
        QCOMPARE(r.icon, QMessageBox::Warning);
        QCOMPARE(r.title, Dialogs::AppTitle);
    }
    QCOMPARE(editor->toHtml(), before);
}

QTEST_MAIN(TestNoPrinter)
#include "tst_noprinter.moc"
