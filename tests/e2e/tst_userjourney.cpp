// The real program on a virtual X display, driven from outside by xdotool
// the way a user drives it: real X key and mouse events, a real web engine
// loading pages from a local server, a real address book file.
#include "app/browserdesign.h"
#include "panels/addressbookdesign.h"
#include "panels/bookcontrol.h"
#include "support/pageserver.h"
#include "support/processtree.h"
#include "support/realprogram.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace Desktop;

QRect designPlace(const QList<ControlDesign> &table, const char *name)
{
    for (const ControlDesign &d : table)
        if (qstrcmp(d.name, name) == 0)
            return d.place.toPixels();
    qFatal("no control %s in the design", name);
}

// Where a control of the window lies, in window coordinates, from the design.
QPoint onWindow(const char *name)
{
    return designPlace(browserDesign(), name).center();
}

QPoint inAddressBook(const char *name)
{
    return designPlace(browserDesign(), "addressbox").topLeft() + designPlace(addressBookDesign(), name).center();
}

QPoint nextArrow()
{
    BookControl navigator;
    const QRect place = designPlace(addressBookDesign(), "bookcontrol");
    navigator.setGeometry(place);
    navigator.show(); // lays out its buttons
    return designPlace(browserDesign(), "addressbox").topLeft() + place.topLeft()
        + navigator.button(BookControl::Next)->geometry().center();
}

QByteArray page(const char *name)
{
    // The page reports each time it is shown, from the network or from the
    // back/forward cache alike.
    return QByteArray("<html><head><title>") + name + "</title></head><body>" + name
        + "<script>addEventListener('pageshow', () => fetch('/shown?" + name + "'));</script></body></html>";
}

} // namespace

class TestUserJourney : public QObject
{
    Q_OBJECT
private slots:
    void browseKeepAnAddressAndExit();
};

void TestUserJourney::browseKeepAnAddressAndExit()
{
    PageServer server;
    QVERIFY(server.start());
    server.setPage("/first.html", page("first"));
    server.setPage("/second.html", page("second"));

    // A scratch data folder, made by the preparation step as for a new user,
    // with a start list that names the first page.
    RealProgram real;
    QVERIFY(real.isReady());
    QVERIFY(real.writeStartPages(server.url("/first.html").toEncoded() + "\r\n"));
    QProcess &program = *real.start();

    // The splash with its welcome box; Return closes the box.
    QVERIFY(real.closeWelcomeBox());
    const QString window = QString::fromLatin1(visibleWindow(MainTitle));
    QTRY_VERIFY_WITH_TIMEOUT(server.hits("/shown?first") == 1, 60000);
    QVERIFY(real.waitUntilSplashEnds(&program));

    auto click = [&](QPoint at) {
        xdotool({"mousemove", "--window", window, QString::number(at.x()), QString::number(at.y()),
                 "click", "1"});
    };

    // An address typed into the address box and Return.
    click(onWindow("cboURL"));
    xdotool({"type", "--delay", "20", server.url("/second.html").toString()});
    xdotool({"key", "Return"});
    QTRY_VERIFY_WITH_TIMEOUT(server.hits("/shown?second") == 1, 60000);

    // "Back" shows the first page again.
    click(onWindow("cmdback"));
    QTRY_VERIFY_WITH_TIMEOUT(server.hits("/shown?first") == 2, 60000);

    // The browser's keys: Alt+Right goes forward again; Ctrl+L puts the
    // focus in the address box with its text selected, so what is typed
    // replaces it.
    xdotool({"key", "alt+Right"});
    QTRY_VERIFY_WITH_TIMEOUT(server.hits("/shown?second") == 2, 60000);
    click(onWindow("cmdback"));
    QTRY_VERIFY_WITH_TIMEOUT(server.hits("/shown?first") == 3, 60000);
    xdotool({"key", "ctrl+l"});
    xdotool({"type", "--delay", "20", server.url("/second.html").toString()});
    xdotool({"key", "Return"});
    QTRY_VERIFY_WITH_TIMEOUT(server.hits("/shown?second") == 3, 60000);

    // A name typed into the address book, written when the arrow moves on.
    click(onWindow("Label20"));
    click(inAddressBook("name"));
    xdotool({"type", "--delay", "20", "Ruth"});
    click(nextArrow());
    click(inAddressBook("Command12"));
    QProcess sqlite;
    sqlite.start("sqlite3", {real.dataFolder() + "/db1.sqlite", "SELECT \"Name\" FROM book WHERE id = 1"});
    QVERIFY(sqlite.waitForFinished(30000));
    QCOMPARE(sqlite.readAllStandardOutput().trimmed(), QByteArray("Ruth"));

    // "Exit" ends the program and every helper process of its web engine.
    const QList<qint64> helpers = ProcessTree::descendants(program.processId());
    QVERIFY(!helpers.isEmpty());
    click(onWindow("cmdexit"));
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    for (qint64 pid : helpers)
        QTRY_VERIFY2_WITH_TIMEOUT(!ProcessTree::alive(pid), qPrintable(QString::number(pid)), 20000);
}

QTEST_MAIN(TestUserJourney)
#include "tst_userjourney.moc"
