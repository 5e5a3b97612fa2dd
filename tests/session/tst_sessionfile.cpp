// The session file on its own: what it keeps, and files it must not trust
// (damaged, huge, unreadable), which are refused with a reason and never
// read out of bounds.
#include "session/sessionfile.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

class TestSessionFile : public QObject
{
    Q_OBJECT
private slots:
    void keepsTabsAndHistories();
    void refusesDamagedBytes_data();
    void refusesDamagedBytes();
    void refusesFilesItCannotUse_data();
    void refusesFilesItCannotUse();
    void leavesOutFormText();
    void refusesLengthsThatWrap_data();
    void refusesLengthsThatWrap();
};

namespace {
SavedSession twoTabs()
{
    SavedSession session;
    session.tabs = {{QUrl("http://127.0.0.1:8080/one?a=b#c"), QStringLiteral("One \u00e9\u4e2d"), QByteArray("\x00\x01history", 9)},
                    {QUrl("file:///tmp/a b.html"), QString(), QByteArray()}};
    session.current = 1;
    return session;
}

QByteArray u32(quint32 v)
{
    QByteArray b;
    QDataStream(&b, QIODevice::WriteOnly) << v;
    return b;
}

const QString Typed = QStringLiteral("my secret");

// An array of UTF-16 units as the engine lays it out: its size in bytes
// with the header, its length, the units, padding to 8 bytes.
QByteArray utf16Array(const QString &text)
{
    QByteArray bytes(8, '\0');
    const quint32 size = 8 + 2 * quint32(text.size()), length = quint32(text.size());
    std::memcpy(bytes.data(), &size, 4);
    std::memcpy(bytes.data() + 4, &length, 4);
    bytes += QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    while (bytes.size() % 8)
        bytes += '\0';
    return bytes;
}

// A string of the list: its record, linked to its text right after it.
QByteArray string16(const QString &text)
{
    return QByteArray("\x10\x00\x00\x00\x00\x00\x00\x00\x08\x00\x00\x00\x00\x00\x00\x00", 16) + utf16Array(text);
}

// The engine's history stream of one entry, with its page state.
QByteArray historyStream(qint32 version, const QByteArray &pageState)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << version << qint32(1) << qint32(0);
    out << QUrl("http://127.0.0.1/form") << QStringLiteral("Form") << pageState << qint32(1) << false
        << QUrl("http://127.0.0.1/") << qint32(2) << QUrl("http://127.0.0.1/form") << false << qint64(42) << 200;
    if (version >= 4)
        out << QUrl("http://127.0.0.1/icon.png");
    return bytes;
}
}

void TestSessionFile::keepsTabsAndHistories()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("session.dat");
    QCOMPARE(path, dir.filePath("session.dat"));
    QString why;
    QVERIFY(SessionFile::write(path, SessionFile::encode(twoTabs()), &why));
    const std::optional<SavedSession> read = SessionFile::read(path, &why);
    QVERIFY2(read, qPrintable(why));
    QCOMPARE(*read, twoTabs());
    // Replaced as a whole: no temporary file is left beside it.
    QVERIFY(SessionFile::write(path, SessionFile::encode(SavedSession{}), &why));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"session.dat"});
    QCOMPARE(SessionFile::read(path, &why)->tabs.size(), 0);
}

void TestSessionFile::refusesDamagedBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = SessionFile::encode(twoTabs());
    const QByteArray head = good.left(8 + 4);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("zeros, as after a power cut") << QByteArray(good.size(), '\0');
    QTest::newRow("another file") << QByteArray("<html>") + good;
    QTest::newRow("newer version") << QByteArray("OVXSESSN") + u32(2) + good.mid(12);
    QTest::newRow("cut in the header") << good.left(10);
    for (int cut : {16, 20, 24, 30, int(good.size()) - 1})
        QTest::addRow("cut at %d", cut) << good.left(cut);
    QTest::newRow("a byte more") << good + 'x';
    QTest::newRow("tab shown past the end") << head + u32(2) + u32(2) + good.mid(20);
    QTest::newRow("too many tabs") << head + u32(0) + u32(SessionFile::MaxTabs + 1) + good.mid(20);
    QTest::newRow("length past the end") << head + u32(0) + u32(1) + u32(0xfffffff0) + "http://a/";
    QTest::newRow("not an address") << head + u32(0) + u32(1) + u32(4) + "a b " + u32(0) + u32(0);
}

void TestSessionFile::refusesDamagedBytes()
{
    QFETCH(QByteArray, bytes);
    QString why;
    QVERIFY(!SessionFile::decode(bytes, &why));
    QVERIFY(!why.isEmpty());
}

void TestSessionFile::refusesFilesItCannotUse_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing" << "No such file";
    QTest::newRow("huge") << "huge" << "larger than 32 MB";
    QTest::newRow("a folder") << "folder" << "not a plain file";
    QTest::newRow("a pipe") << "pipe" << "not a plain file";
    if (geteuid() != 0) // the superuser reads anything
        QTest::newRow("not readable") << "unreadable" << "Permission denied";
}

void TestSessionFile::refusesFilesItCannotUse()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath("session.dat");
    QFile file(path);
    if (kind == "huge") {
        // Sparse: its size is all that is looked at.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(SessionFile::encode(twoTabs()));
        QVERIFY(file.resize(SessionFile::MaxSize + 1));
        file.close();
    } else if (kind == "folder") {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == "pipe") {
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == "unreadable") {
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(SessionFile::encode(twoTabs()));
        file.close();
        QVERIFY(file.setPermissions({}));
    }
    QString why;
    QVERIFY(!SessionFile::read(path, &why));
    QVERIFY2(why.contains(reason), qPrintable(why));
}

void TestSessionFile::leavesOutFormText()
{
    const QByteArray before("\x01\x00\x00\x00scroll", 10), after("\x10\x00\x00\x00\x00\x00\x00\x00rest", 12);
    const QByteArray typed = utf16Array(Typed);
    const QByteArray fields = utf16Array("\n\r?% Blink serialized form state version 10 \n\r=&") + string16(Typed)
        + string16("text");
    const QByteArray blank = utf16Array(QString(48, QChar(0))) + string16(QString(Typed.size(), QChar(0)))
        + string16(QString(4, QChar(0)));
    QCOMPARE(SessionFile::withoutFormState(before + fields + after).value_or("none"), before + blank + after);
    // Two frames with forms; none at all.
    QCOMPARE(SessionFile::withoutFormState(before + fields + after + fields).value_or("none"),
             before + blank + after + blank);
    QCOMPARE(SessionFile::withoutFormState(before + after).value_or("none"), before + after);
    // The mark where no list of strings holds it: not a state it knows.
    QVERIFY(!SessionFile::withoutFormState(before + fields.mid(8)));

    for (qint32 version : {3, 4}) {
        const std::optional<QByteArray> clean =
            SessionFile::withoutFormText(historyStream(version, before + fields + after));
        QVERIFY(clean);
        QVERIFY(!clean->contains(typed.mid(8)));
        QCOMPARE(*clean, historyStream(version, before + blank + after));
    }
    // A stream of a form it does not know, or a cut one: nothing.
    QVERIFY(!SessionFile::withoutFormText(historyStream(5, "x")));
    QVERIFY(!SessionFile::withoutFormText(historyStream(4, "x").chopped(3)));
    QVERIFY(!SessionFile::withoutFormText(historyStream(4, "x") + "more"));
    QVERIFY(!SessionFile::withoutFormText(QByteArray()));
}

void TestSessionFile::refusesLengthsThatWrap_data()
{
    // A string after the mark whose header gives a length near 2^31 or
    // 2^32, so that 8 + 2 * length in 32 bits comes to the size it gives.
    QTest::addColumn<quint32>("size");
    QTest::addColumn<quint32>("length");
    QTest::newRow("size 0") << 0u << 0xfffffffcu;
    QTest::newRow("size 6") << 6u << 0xffffffffu;
    QTest::newRow("size 8") << 8u << 0x80000000u;
    QTest::newRow("size 16") << 16u << 0x80000004u;
}

void TestSessionFile::refusesLengthsThatWrap()
{
    QFETCH(quint32, size);
    QFETCH(quint32, length);
    QByteArray header(8, '\0');
    std::memcpy(header.data(), &size, 4);
    std::memcpy(header.data() + 4, &length, 4);
    const QByteArray state = utf16Array("\n\r?% Blink serialized form state version 10 \n\r=&")
        + QByteArray("\x10\x00\x00\x00\x00\x00\x00\x00\x08\x00\x00\x00\x00\x00\x00\x00", 16) + header
        + QByteArray(16, 'x');
    QVERIFY(!SessionFile::withoutFormState(state));
    QVERIFY(!SessionFile::withoutFormText(historyStream(4, state)));
}

QTEST_GUILESS_MAIN(TestSessionFile)
#include "tst_sessionfile.moc"
