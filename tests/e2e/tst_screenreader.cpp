// The real program read through AT-SPI, as a screen reader reads it, and
// driven by keys alone through xdotool: a page served on 127.0.0.1 shows in
// the tree, a link's key read from the tree works, the address book opens
// and pages by its keys and says where it stands, and an action that opens
// a message box returns at once.
#include "support/pageserver.h"
#include "support/realprogram.h"

#include <QProcess>
#include <QTest>

namespace {

using namespace Desktop;

// The session bus that a desktop session has; AT-SPI's own bus is started
// from it on demand.
class SessionBus
{
public:
    bool start()
    {
        m_daemon.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
        if (!m_daemon.waitForStarted(30000) || !m_daemon.waitForReadyRead(30000))
            return false;
        m_address = m_daemon.readLine().trimmed();
        return !m_address.isEmpty();
    }
    ~SessionBus()
    {
        m_daemon.kill();
        m_daemon.waitForFinished(10000);
    }
    QByteArray address() const { return m_address; }

private:
    QProcess m_daemon;
    QByteArray m_address;
};

// Runs a command and gives what it printed, trimmed; empty on failure.
QByteArray run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(180000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning() << program << args << p.readAllStandardError();
        return {};
    }
    return p.readAllStandardOutput().trimmed();
}

// One question to the reader's side.
QByteArray ask(const QString &command, const QString &argument = {})
{
    return run(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(ORVEXA_SOURCE_DIR "/tests/e2e/atspi_client.py"), command, argument});
}

// "Alt+W" as xdotool names it.
QString xdotoolKey(const QByteArray &binding)
{
    QStringList parts = QString::fromLatin1(binding).split('+');
    for (QString &part : parts)
        part = part.toLower();
    return parts.join('+');
}

} // namespace

class TestScreenReader : public QObject
{
    Q_OBJECT
private slots:
    void readAndDriveByKeys();
};

void TestScreenReader::readAndDriveByKeys()
{
    SessionBus bus;
    QVERIFY(bus.start());
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address());
    // What a screen reader does when it starts: it says that one listens.
    QVERIFY(!run("dbus-send", {"--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                               "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
                               "string:IsEnabled", "variant:boolean:true"})
                 .isNull());

    PageServer server;
    QVERIFY(server.start());
    server.setPage("/psalm.html", PageServer::page("Psalm", "<h1>Psalm of the day</h1><p>The Lord is my shepherd.</p>"));
    RealProgram real; // takes the session bus from the environment
    QVERIFY(real.isReady());
    QVERIFY(real.writeStartPages(server.url("/psalm.html").toEncoded() + "\r\n"));
    QProcess *copy = real.start();
    QVERIFY(real.closeWelcomeBox());
    QVERIFY(real.waitUntilSplashEnds(copy));
    const QString window = QString::fromLatin1(visibleWindow(MainTitle));
    xdotool({"windowfocus", "--sync", window});

    // The page's content is in the tree.
    QCOMPARE(ask("heading", "Psalm of the day"), QByteArray("found"));
    // One window, a window, and the active one.
    QCOMPARE(ask("window"), QByteArray("frame|True|1"));

    // "Credits" pressed through its action: the call returns at once, and
    // the box comes after it.
    const double seconds = ask("press", "Credits").toDouble();
    QVERIFY2(seconds < 5.0, qPrintable(QString::number(seconds)));
    QTRY_VERIFY_WITH_TIMEOUT(!visibleWindow(BoxTitle).isEmpty(), 30000);
    xdotool({"windowfocus", "--sync", QString::fromLatin1(visibleWindow(BoxTitle))});
    xdotool({"key", "Return"});
    QTRY_VERIFY_WITH_TIMEOUT(visibleWindow(BoxTitle).isEmpty(), 30000);
    xdotool({"windowfocus", "--sync", window});

    // The address book by its key: the focus is in it, Page Down moves on
    // and the tree says so.
    const QByteArray bookKey = ask("keybinding", "AddressBook");
    QVERIFY(!bookKey.isEmpty());
    xdotool({"key", xdotoolKey(bookKey)});
    QTRY_COMPARE_WITH_TIMEOUT(ask("focused"), QByteArray("Close|Address Book"), 30000);
    QCOMPARE(ask("description", "Address book entries"), QByteArray("Entry 1 of 92"));
    xdotool({"key", "Next"});
    QTRY_COMPARE_WITH_TIMEOUT(ask("description", "Address book entries"), QByteArray("Entry 2 of 92"), 30000);
    xdotool({"key", "Escape"});
    QTRY_COMPARE_WITH_TIMEOUT(ask("showing", "Address Book"), QByteArray("False"), 30000);

    // "Launch WordProcessor" by the key the tree gives.
    const QByteArray modeKey = ask("keybinding", "Launch WordProcessor");
    QVERIFY(!modeKey.isEmpty());
    xdotool({"key", xdotoolKey(modeKey)});
    QTRY_COMPARE_WITH_TIMEOUT(ask("showing", "Launch Webbrowser"), QByteArray("True"), 30000);
    QCOMPARE(ask("showing", "Document"), QByteArray("True"));
}

QTEST_MAIN(TestScreenReader)
#include "tst_screenreader.moc"
