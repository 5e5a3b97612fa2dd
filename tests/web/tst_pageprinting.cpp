// Printing the page shown and saving it as PDF, from the keys and the page's
// menu in the shown window, to the real CUPS test queue (cups-pdf).
#include "controls/dialogs.h"
#include "support/enginewindow.h"
#include "support/pageserver.h"
#include "support/printqueue.h"
#include "support/testsupport.h"
#include "support/userinput.h"
#include "web/enginewebview.h"
#include "web/noticebar.h"
#include "web/pageprinting.h"
#include "web/webviewhost.h"

#include <QApplication>
#include <QMenu>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

using namespace PrintQueue;

// Drives printing and saving as PDF through the shown window with key presses and menu clicks, and
// reads the text back out of the PDFs that result. initTestCase serves the pages and looks up the
// print queue once for all tests; each window test then opens its own window through start().
// Dialogs are answered by a responder that also logs each request, so the log shows which boxes
// came and in what order. The table of titles and file names needs no window.
class TestPagePrinting : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void ctrlPPrintsThePageShown();
    void menuSavesThePageAsPdf();
    void noPrinterWarns();
    void fileNameForATitle_data();
    void fileNameForATitle();

private:
    QWebEngineView *start(TestWindow &w);
    void chooseFromMenu(QWebEngineView *view, const QString &entry);

    PageServer m_server;
    // Empty when there is no test queue to print to; m_skip then holds the reason.
    QString m_queue;
    QString m_skip;
    // Set by start() for each window; the pointer from an earlier test is not to be used.
    EngineWebView *m_web = nullptr;
};

namespace {
// Both put into the page and looked for in the PDFs, so the two cannot drift apart.
const QByteArray Words = "The Lord is my shepherd, I shall not want";
}

void TestPagePrinting::initTestCase()
{
    setUpTestApplication();
    QVERIFY(m_server.start());
    m_server.setPage("/psalm", PageServer::page("Psalm 23", "<p id='text' style='font-size:30px'>" + Words + "</p>"
                                                            "<p>second tab</p>"));
    m_server.setPage("/other", PageServer::page("Other", "<p>Another page altogether</p>"));
    m_queue = testQueue(&m_skip);
}

// Null when the page did not come up, so callers check it before use.
QWebEngineView *TestPagePrinting::start(TestWindow &w)
{
    m_web = EngineWindow::show(w, "Psalm 23");
    return m_web ? m_web->engineView() : nullptr;
}

void TestPagePrinting::chooseFromMenu(QWebEngineView *view, const QString &entry)
{
    // Collected so that a failure can list what the menu did offer.
    QStringList entries;
    QVERIFY2(EngineWindow::chooseFromMenu(view, QPoint(view->width() - 40, view->height() - 40), entry, &entries),
             qPrintable(entries.join(", ")));
}

void TestPagePrinting::ctrlPPrintsThePageShown()
{
    if (m_queue.isEmpty())
        QSKIP(qPrintable(m_skip));
    TestWindow w(m_server.url("/psalm").toString().toUtf8() + "\r\n", 0,
                 [](BrowserOptions &o) { o.makeWebView = {}; });
    QWebEngineView *psalm = start(w);
    QVERIFY(psalm);
    // Another tab in front, then back to the psalm: the page shown prints.
    m_web->openTab(m_server.url("/other").toString());
    QTRY_COMPARE_WITH_TIMEOUT(m_web->tabCount(), 2, 30000);
    UserInput::key(&w.window(), Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(m_web->engineView(), psalm);

    QList<Dialogs::Request> asked;
    ScopedDialogResponder answer([&](const Dialogs::Request &r) {
        asked << r;
        return QString();
    });
    // Taken before the key is pressed: jobs are found as the files that are new since this list.
    const QStringList before = pdfs();
    UserInput::key(&w.window(), Qt::Key_P, Qt::ControlModifier);
    // The print dialog, with the default printer chosen.
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 1, 30000);
    QVERIFY2(asked[0].kind == Dialogs::Request::Print, qPrintable(asked[0].text));
    QCOMPARE(asked[0].text, m_queue);
    QStringList jobs;
    // The first new file ends the wait, but another may still be in the queue. The list is
    // therefore read again once the queue is empty, and must hold exactly one.
    QTRY_VERIFY_WITH_TIMEOUT(!(jobs = added(before)).isEmpty(), 120000);
    QVERIFY(waitUntilEmpty());
    jobs = added(before);
    QCOMPARE(jobs.size(), 1);
    // The engine prints pictures of the pages it laid out.
    const QString text = readText(jobs[0]).simplified();
    // The text was simplified, which turns line breaks into single blanks, so the words are found
    // even where the page wrapped them.
    QVERIFY2(text.contains(QString::fromLatin1(Words)), qPrintable(text));
    QVERIFY2(!text.contains("Another page"), qPrintable(text));
    QCOMPARE(asked.size(), 1); // no failure said

    // Cancelled in the dialog: nothing is printed, nothing said.
    asked.clear();
    ScopedDialogResponder cancel([&](const Dialogs::Request &r) {
        asked << r;
        return Dialogs::Answer::cancel();
    });
    chooseFromMenu(psalm, "Print...");
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 1, 30000);
    QCOMPARE(asked[0].kind, Dialogs::Request::Print);
    // There is no event to wait for when nothing happens; the second gives a job started by
    // mistake time to reach the queue.
    QTest::qWait(1000);
    QVERIFY(waitUntilEmpty());
    // Still the one from the first half, as before was not taken anew.
    QCOMPARE(added(before).size(), 1);
}

void TestPagePrinting::menuSavesThePageAsPdf()
{
    TestWindow w(m_server.url("/psalm").toString().toUtf8() + "\r\n", 0,
                 [](BrowserOptions &o) { o.makeWebView = {}; });
    QWebEngineView *view = start(w);
    QVERIFY(view);
    QTemporaryDir dir;
    QList<Dialogs::Request> asked;
    // Typed without ".pdf": the file gets it.
    const QString typed = dir.filePath("psalm");
    ScopedDialogResponder answer([&](const Dialogs::Request &r) {
        asked << r;
        return Dialogs::Answer(typed);
    });
    chooseFromMenu(view, "Save page as PDF...");
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].kind, Dialogs::Request::SaveFile);
    QCOMPARE(QFileInfo(asked[0].suggestion).fileName(), QStringLiteral("Psalm 23.pdf"));
    const QString saved = typed + ".pdf";
    NoticeBar *notice = m_web->noticeBar();
    // The PDF is not ready as soon as the dialog is answered. The notice tells that it is done,
    // and reading the file earlier could find none or half of it.
    QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), 60000);
    QVERIFY2(notice->text().contains(saved), qPrintable(notice->text()));
    // The dash makes pdftotext write to standard output instead of a file beside the PDF.
    const QString text = run("pdftotext", {saved, "-"}).simplified();
    QVERIFY2(text.contains(QString::fromLatin1(Words)), qPrintable(text));

    // A folder that cannot be written: said in a box, nothing else.
    asked.clear();
    ScopedDialogResponder nowhere([&](const Dialogs::Request &r) {
        asked << r;
        return Dialogs::Answer(QStringLiteral("/nonexistent/folder/psalm.pdf"));
    });
    chooseFromMenu(view, "Save page as PDF...");
    // The first request is the file dialog, the second the message about the failure.
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 2, 60000);
    QCOMPARE(asked[1].kind, Dialogs::Request::Message);
    QCOMPARE(asked[1].text, QStringLiteral("The page could not be saved as /nonexistent/folder/psalm.pdf."));
}

void TestPagePrinting::noPrinterWarns()
{
    if (!QPrinterInfo::defaultPrinter().isNull())
        QSKIP("there is a default printer here (the run without a print service checks this)");
    TestWindow w(m_server.url("/psalm").toString().toUtf8() + "\r\n", 0,
                 [](BrowserOptions &o) { o.makeWebView = {}; });
    QWebEngineView *view = start(w);
    QVERIFY(view);
    QList<Dialogs::Request> asked;
    ScopedDialogResponder answer([&](const Dialogs::Request &r) {
        asked << r;
        return QString();
    });
    UserInput::key(&w.window(), Qt::Key_P, Qt::ControlModifier);
    chooseFromMenu(view, "Print...");
    // One warning for the key and one for the menu, and nothing else: no print dialog comes before
    // or after them.
    QCOMPARE(asked.size(), 2);
    for (const Dialogs::Request &r : std::as_const(asked)) {
        QCOMPARE(r.kind, Dialogs::Request::Message);
        QCOMPARE(r.text, QStringLiteral("Sorry, you do not have a printer installed."));
        QCOMPARE(r.icon, QMessageBox::Warning);
    }
}

void TestPagePrinting::fileNameForATitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "Psalm 23" << "Psalm 23.pdf";
    // Slashes turn into blanks and the dots in front are dropped, so the folder stays in the name
    // as a word: etc passwd, not passwd alone.
    QTest::newRow("path") << "../../etc/passwd" << "etc passwd.pdf";
    QTest::newRow("separators") << "a/b\\c:d*e?f\"g<h>i|j" << "a b c d e f g h i j.pdf";
    QTest::newRow("controls") << QString("line\none\ttab") << "line one tab.pdf";
    QTest::newRow("hidden") << ".bashrc" << "bashrc.pdf";
    QTest::newRow("dots") << ".." << "page.pdf";
    QTest::newRow("empty") << "" << "page.pdf";
    // Cut to 80 characters before the extension is added, 84 in all.
    QTest::newRow("long") << QString(300, 'x') << QString(80, 'x') + ".pdf";
}

void TestPagePrinting::fileNameForATitle()
{
    QFETCH(QString, title);
    QFETCH(QString, name);
    QCOMPARE(PagePrinting::fileNameFor(title), name);
}

QTEST_MAIN(TestPagePrinting)
#include "tst_pageprinting.moc"
