// Printing through the print button to a real CUPS queue (cups-pdf), read
// back with poppler's tools (pdftotext, pdfinfo, pdffonts).
#include "controls/dialogs.h"
#include "editor/richtextbox.h"
#include "support/printqueue.h"
#include "support/testsupport.h"
#include "support/userinput.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace PrintQueue;

// Drives the print button and judges the outcome by the PDF files that appear and the dialogs that
// are raised. initTestCase finds the queue or skips the class. The tests then share
// printAndCollect, which lists the PDFs, clicks, waits for the queue to empty and returns the
// files added since, while dialogs go into the caller's list. Each test opens its own window, and
// the queue's name is needed only where a test makes the queue refuse jobs.
class TestPrinting : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void printsLongDocumentAsOneJob();
    void printsEmptyDocument();
    void refusedJobSaysWhy();

private:
    QString m_queue;
    QStringList printAndCollect(TestWindow &w, QList<Dialogs::Request> &requests);
};

void TestPrinting::initTestCase()
{
    setUpTestApplication();
    QString skip;
    m_queue = testQueue(&skip);
    // A skip in initTestCase skips every test of the class, so the tests can count on a queue
    // name.
    if (m_queue.isEmpty())
        QSKIP(qPrintable(skip));
}

QStringList TestPrinting::printAndCollect(TestWindow &w, QList<Dialogs::Request> &requests)
{
    // Listed before the click, because PDFs of earlier jobs may still be there and only new ones
    // count.
    const QStringList before = pdfs();
    ScopedDialogResponder answer([&](const Dialogs::Request &r) {
        requests << r;
        return QString();
    });
    UserInput::click(w.widget("Command4"));
    if (!waitUntilEmpty())
        return {QStringLiteral("the queue did not empty")};
    return added(before);
}

void TestPrinting::printsLongDocumentAsOneJob()
{
    TestWindow w;
    w.endSplash();
    QVERIFY(w.showOnScreen());
    UserInput::click(w.widget("launch2"));
    auto *editor = w.get<RichTextBox>("textbox");
    QStringList lines;
    for (int i = 1; i <= 120; ++i)
        lines << QStringLiteral("Line %1 of the letter").arg(i, 3, 10, QChar('0'));
    // A line far wider than the page is wrapped, not cut off.
    // Marks typed as text are printed as they are.
    lines.insert(20, QStringLiteral("Psalm <b>x</b> &amp; 23"));
    // Inserted after the psalm line, so that one moves from index 20 to 21. The list then holds
    // 120 + 2 = 122 lines.
    lines.insert(10, QStringLiteral("Wide ") + QStringList(QList<QString>(60, QStringLiteral("word"))).join(' ') + " end");
    editor->setPlainText(lines.join('\n'));
    QTextCursor all(editor->document());
    all.select(QTextCursor::Document);
    // The whole text is selected so that the formatting chosen next applies to all of it.
    editor->setTextCursor(all);
    UserInput::click(w.widget("Command1")); // formatting is not printed
    UserInput::click(w.widget("Option8"));
    // Taken after the formatting, so that the comparison after printing shows changes made by
    // printing alone.
    const QString document = editor->toHtml();

    QList<Dialogs::Request> requests;
    const QStringList jobs = printAndCollect(w, requests);
    QVERIFY2(requests.isEmpty(), requests.isEmpty() ? "" : qPrintable(requests[0].text));
    QCOMPARE(jobs.size(), 1);
    const QString text = run("pdftotext", {"-layout", jobs[0], "-"});
    // pdftotext ends each page with a form feed, so two of them mean at least two pages.
    QVERIFY2(text.count('\f') >= 2, "more than one page");
    // Runs of spaces, line ends and form feeds become single spaces, so neither wrapping nor a
    // page break can split a line that is searched for.
    const QString flat = text.simplified();
    qsizetype at = 0;
    for (const QString &line : std::as_const(lines)) {
        if (line.startsWith("Wide"))
            continue;
        const qsizetype found = flat.indexOf(line, at);
        QVERIFY2(found >= 0, qPrintable("missing or out of order: " + line));
        // The next search starts behind this match, so a line printed too early is not found. The
        // wide line is left to the checks after the loop.
        at = found + line.size();
    }
    QVERIFY(flat.contains("Psalm <b>x</b> &amp; 23"));
    QVERIFY(flat.contains("Wide word word"));
    QVERIFY(flat.contains("word end"));
    // No other line contains "word", so exactly 60 means that nothing of the wide line was cut off
    // or printed twice.
    QCOMPARE(flat.count("word"), 60);
    QCOMPARE(editor->toHtml(), document);

    // Bold at 72 points in the editor, plain 12-point text on paper: 122
    // lines fill 3 pages at 12 points (measured), 14 or more at 72.
    const QString info = run("pdfinfo", {jobs[0]});
    // The line ends in the pattern keep a count such as 13 or 30 from matching.
    QVERIFY2(info.contains(QRegularExpression("\\nPages:\\s+3\\n")), qPrintable(info));
    const QString fonts = run("pdffonts", {jobs[0]});
    // pdffonts prints two heading lines first, so a third line end is the first font. Without this
    // check, an empty list would pass the one for bold.
    QVERIFY2(fonts.count('\n') > 2, qPrintable(fonts)); // a font is listed
    QVERIFY2(!fonts.contains("Bold", Qt::CaseInsensitive), qPrintable(fonts));
}

void TestPrinting::printsEmptyDocument()
{
    TestWindow w;
    w.endSplash();
    QVERIFY(w.showOnScreen());
    UserInput::click(w.widget("launch2"));
    QList<Dialogs::Request> requests;
    const QStringList jobs = printAndCollect(w, requests);
    QVERIFY(requests.isEmpty());
    // An empty text is still sent as one job, not dropped or answered with a dialog.
    QCOMPARE(jobs.size(), 1);
}

void TestPrinting::refusedJobSaysWhy()
{
    TestWindow w;
    w.endSplash();
    QVERIFY(w.showOnScreen());
    UserInput::click(w.widget("launch2"));
    w.get<RichTextBox>("textbox")->setPlainText("kept");
    run("cupsreject", {m_queue});
    QList<Dialogs::Request> requests;
    const QStringList jobs = printAndCollect(w, requests);
    // The queue accepts jobs again before anything is compared, because a failed check leaves the
    // method at once and the queue would go on refusing.
    run("cupsaccept", {m_queue});
    QCOMPARE(jobs.size(), 0);
    QCOMPARE(requests.size(), 1);
    QVERIFY2(requests[0].text.startsWith("The document could not be printed: "), qPrintable(requests[0].text));
    // More than five characters must follow the prefix, so a message without a reason fails.
    QVERIFY(requests[0].text.size() > QStringLiteral("The document could not be printed: ").size() + 5);
    QCOMPARE(w.get<RichTextBox>("textbox")->toPlainText(), QStringLiteral("kept"));
}

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
