// The pages back after a crash, in the real program on a virtual X display:
// killed outright with two tabs open, the next start offers both and opens
// them again, each with its history; after Exit a start offers nothing.
#include "app/browserdesign.h"
#include "base/datafolder.h"
#include "session/sessionfile.h"
#include "support/pageserver.h"
#include "support/realprogram.h"

#include <QFile>
#include <QProcess>
#include <QTest>

using namespace Desktop;

class TestSession : public QObject
{
    Q_OBJECT
private slots:
    void killedThenOfferedBackThenExit();
};

namespace {
QPoint onWindow(const char *name)
{
    for (const ControlDesign &d : browserDesign())
        if (qstrcmp(d.name, name) == 0)
            return d.place.toPixels().center();
    qFatal("no control %s in the design", name);
}

// The page reports each time it is shown, from the network or from the
// back/forward cache alike.
QByteArray page(const char *name)
{
    return QByteArray("<html><head><title>") + name + "</title></head><body>" + name
        + "<script>addEventListener('pageshow', () => fetch('/shown?" + name + "'));</script></body></html>";
}

void click(const QString &window, QPoint at)
{
    xdotool({"mousemove", "--window", window, QString::number(at.x()), QString::number(at.y()), "click", "1"});
}

void pressReturnIn(const QByteArray &box)
{
    xdotool({"windowfocus", "--sync", QString::fromLatin1(box)});
    xdotool({"key", "Return"});
}
}

void TestSession::killedThenOfferedBackThenExit()
{
    PageServer server;
    QVERIFY(server.start());
    for (const char *name : {"a", "b", "c"})
        server.setPage(QStringLiteral("/%1").arg(name), page(name));
    RealProgram real;
    QVERIFY(real.isReady());
    QVERIFY(real.writeStartPages(server.url("/a").toEncoded() + "\r\n"));
    const QString path = DataFolder(real.dataFolder()).session();

    // Two tabs: the first from page a on to page b, the second on page c,
    // in front.
    QProcess *first = real.start();
    QVERIFY(real.closeWelcomeBox());
    QString window = QString::fromLatin1(visibleWindow(MainTitle));
    QTRY_COMPARE_WITH_TIMEOUT(server.hits("/shown?a"), 1, 60000);
    QVERIFY(real.waitUntilSplashEnds(first));
    click(window, onWindow("cboURL"));
    xdotool({"type", "--delay", "20", server.url("/b").toString()});
    xdotool({"key", "Return"});
    QTRY_COMPARE_WITH_TIMEOUT(server.hits("/shown?b"), 1, 60000);
    xdotool({"key", "ctrl+t"});
    xdotool({"type", "--delay", "20", server.url("/c").toString()});
    xdotool({"key", "Return"});
    QTRY_COMPARE_WITH_TIMEOUT(server.hits("/shown?c"), 1, 60000);
    QString why;
    std::optional<SavedSession> saved;
    QTRY_VERIFY_WITH_TIMEOUT((saved = SessionFile::read(path, &why)) && saved->tabs.size() == 2
                                 && saved->tabs[1].url == server.url("/c"),
                             60000);

    // kill -9, and a new start: the welcome box, then the question.
    QVERIFY(real.kill(first));
    QProcess *second = real.start();
    QTRY_VERIFY_WITH_TIMEOUT(!visibleWindow(MainTitle).isEmpty() && !visibleWindow(BoxTitle).isEmpty(), 60000);
    const QByteArray welcome = visibleWindow(BoxTitle);
    pressReturnIn(welcome);
    QByteArray question;
    QTRY_VERIFY_WITH_TIMEOUT(!(question = visibleWindow(BoxTitle)).isEmpty() && question != welcome, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(server.hits("/shown?a"), 2, 60000); // the start page, behind the box
    pressReturnIn(question); // Yes, the default
    QTRY_VERIFY_WITH_TIMEOUT(visibleWindow(BoxTitle).isEmpty(), 30000);

    // The tab in front opens at once, the other once it is shown, with its
    // history: Back leads to page a.
    QTRY_COMPARE_WITH_TIMEOUT(server.hits("/shown?c"), 2, 60000);
    QCOMPARE(server.hits("/shown?b"), 1);
    QVERIFY(real.waitUntilSplashEnds(second));
    window = QString::fromLatin1(visibleWindow(MainTitle));
    xdotool({"windowfocus", "--sync", window});
    xdotool({"key", "ctrl+Tab"});
    QTRY_COMPARE_WITH_TIMEOUT(server.hits("/shown?b"), 2, 60000);
    click(window, onWindow("cmdback"));
    QTRY_COMPARE_WITH_TIMEOUT(server.hits("/shown?a"), 3, 60000);
    QTRY_VERIFY_WITH_TIMEOUT((saved = SessionFile::read(path, &why)) && saved->tabs.size() == 2
                                 && saved->tabs[0].url == server.url("/a") && saved->tabs[1].url == server.url("/c"),
                             60000);

    // Exit: the file goes, and the next start is as ever, with no question.
    click(window, onWindow("cmdexit"));
    QVERIFY(second->waitForFinished(60000));
    QCOMPARE(second->exitCode(), 0);
    QVERIFY(!QFile::exists(path));
    QProcess *third = real.start();
    QVERIFY(real.closeWelcomeBox());
    QTRY_COMPARE_WITH_TIMEOUT(server.hits("/shown?a"), 4, 60000);
    // The question would have come with the welcome box's answer.
    QVERIFY(real.waitUntilSplashEnds(third));
    QCOMPARE(visibleWindows(BoxTitle), 0);
}

QTEST_MAIN(TestSession)
#include "tst_session.moc"
