// The pages back after a crash, as the window offers them: the question
// after the welcome box when the last run left its session file, nothing
// more when it ended properly, and Exit and the close box ending the run.
#include "app/sessionrestore.h"
#include "base/datafolder.h"
#include "base/logging.h"
#include "controls/dialogs.h"
#include "session/sessionfile.h"
#include "support/testsupport.h"
#include "support/userinput.h"

#include <QFile>
#include <QLockFile>
#include <QTemporaryFile>
#include <QTest>

#include <unistd.h>

class TestSessionRestore : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        setUpTestApplication();
        // What the program says reaches standard error as the user sees it.
        Logging::install();
    }
    void startAfterAProperEndAsksNothing();
    void offersThePagesLeftBehind_data();
    void offersThePagesLeftBehind();
    void damagedFileIsSaidAndSkipped();
    void anotherCopysPagesAreLeftAlone();
    void exitAndCloseEndTheRun();
};

namespace {
SavedSession pages(int count)
{
    SavedSession session;
    for (int i = 0; i < count; ++i)
        session.tabs.append({QUrl(QStringLiteral("http://127.0.0.1:1/%1").arg(i)), QStringLiteral("Page %1").arg(i),
                             QByteArray("history")});
    session.current = count - 1;
    return session;
}

// What the program writes on standard error while it lives.
class StandardError
{
public:
    StandardError() : m_saved(dup(STDERR_FILENO))
    {
        m_file.open();
        fflush(stderr);
        dup2(m_file.handle(), STDERR_FILENO);
    }
    ~StandardError() { restore(); }
    QByteArray text()
    {
        restore();
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        ::close(std::exchange(m_saved, -1));
    }
    QTemporaryFile m_file;
    int m_saved;
};

// Runs the splash to its end, answering the welcome box and then the
// crash question with `yes`; gives every request in order.
QList<Dialogs::Request> endSplash(TestWindow &w, bool yes = true)
{
    QList<Dialogs::Request> asked;
    ScopedDialogResponder answer([&](const Dialogs::Request &r) {
        asked << r;
        return r.kind == Dialogs::Request::Question && !yes ? Dialogs::Answer::cancel() : Dialogs::Answer();
    });
    w.clock.advanceTo(5000);
    return asked;
}
}

void TestSessionRestore::startAfterAProperEndAsksNothing()
{
    TestWindow w;
    const QList<Dialogs::Request> asked = endSplash(w);
    QCOMPARE(asked.size(), 1); // the welcome box alone
    QCOMPARE(asked[0].kind, Dialogs::Request::Message);
    QVERIFY(w.web->restored.isEmpty());
    // The run's own pages are kept from the welcome box on.
    QCOMPARE(w.web->sessionPath, DataFolder(w.data.path()).session());
}

void TestSessionRestore::offersThePagesLeftBehind_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("addressGiven");
    QTest::addColumn<QString>("question");
    const QString two = "Orvexa closed unexpectedly. Open again the 2 pages that were open?";
    QTest::newRow("yes") << 2 << true << false << two;
    QTest::newRow("no") << 2 << false << false << two;
    QTest::newRow("beside an address given") << 2 << true << true << two;
    QTest::newRow("one page") << 1 << true << false
                              << "Orvexa closed unexpectedly. Open again the page that was open?";
}

void TestSessionRestore::offersThePagesLeftBehind()
{
    QFETCH(int, count);
    QFETCH(bool, yes);
    QFETCH(bool, addressGiven);
    QFETCH(QString, question);
    TestWindow w("http://start.example/\r\n", 0, [&](BrowserOptions &o) {
        if (addressGiven)
            o.startAddress = QUrl("http://127.0.0.1:1/given");
    });
    const QString path = DataFolder(w.data.path()).session();
    QString why;
    QVERIFY(SessionFile::write(path, SessionFile::encode(pages(count)), &why));

    const QList<Dialogs::Request> asked = endSplash(w, yes);
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked[0].kind, Dialogs::Request::Message); // the welcome box first
    QCOMPARE(asked[1].kind, Dialogs::Request::Question);
    QCOMPARE(asked[1].text, question);
    QCOMPARE(asked[1].choices, (QStringList{"Yes", "No"})); // Yes the default
    QCOMPARE(asked[1].icon, QMessageBox::Question);
    if (yes) {
        QCOMPARE(SessionFile::decode(w.web->restored, &why), pages(count));
        QCOMPARE(w.web->restoreReplaces, !addressGiven);
        // Left for the view, which replaces it with this run's pages.
        QVERIFY(QFile::exists(path));
    } else {
        QVERIFY(w.web->restored.isEmpty());
        QVERIFY(!QFile::exists(path));
    }
    QCOMPARE(w.web->sessionPath, path);
}

void TestSessionRestore::damagedFileIsSaidAndSkipped()
{
    TestWindow w;
    const QString path = DataFolder(w.data.path()).session();
    w.data.writeFile("session.dat", SessionFile::encode(pages(2)).chopped(1));
    StandardError err;
    const QList<Dialogs::Request> asked = endSplash(w);
    const QByteArray said = err.text();
    QCOMPARE(asked.size(), 1);
    QVERIFY(w.web->restored.isEmpty());
    QCOMPARE(w.web->sessionPath, path);
    QCOMPARE(said.count('\n'), 1);
    QVERIFY2(said.startsWith("Orvexa's Christian Webbrowser: the pages of the last run are not offered again: ")
                 && said.contains(QFile::encodeName(path)) && said.contains("damaged"),
             said.constData());
}

void TestSessionRestore::anotherCopysPagesAreLeftAlone()
{
    // A copy that runs on the same data folder (with a runtime folder of
    // its own) keeps its pages there: they are neither offered nor replaced.
    TestWindow w;
    const QString path = DataFolder(w.data.path()).session();
    QString why;
    QVERIFY(SessionFile::write(path, SessionFile::encode(pages(2)), &why));
    QLockFile running(path + ".lock");
    QVERIFY(running.tryLock(0));
    QCOMPARE(endSplash(w).size(), 1);
    QVERIFY(w.web->sessionPath.isEmpty());
    QVERIFY(QFile::exists(path));
    w->close();
    QVERIFY(!w.web->sessionEnded);
}

void TestSessionRestore::exitAndCloseEndTheRun()
{
    int quits = 0;
    TestWindow exiting("http://start.example/\r\n", 0, [&](BrowserOptions &o) { o.quit = [&] { ++quits; }; });
    exiting.endSplash();
    QVERIFY(exiting.showOnScreen());
    QVERIFY(!exiting.web->sessionEnded);
    UserInput::click(exiting.widget("cmdexit"));
    QCOMPARE(quits, 1);
    QVERIFY(exiting.web->sessionEnded);

    TestWindow closing;
    closing.endSplash();
    QVERIFY(closing.showOnScreen());
    QVERIFY(!closing.web->sessionEnded);
    QVERIFY(closing->close());
    QVERIFY(closing.web->sessionEnded);
}

QTEST_MAIN(TestSessionRestore)
#include "tst_sessionrestore.moc"
