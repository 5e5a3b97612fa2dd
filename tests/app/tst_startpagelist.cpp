/*
 * Feeds bytes and files to StartPageList and checks which entries come out. Splitting, decoding
 * and the treatment of a cut line are tested on byte arrays in memory, while links, a FIFO,
 * devices, folders and an oversized file go through load(). Where a load might block, loadWithin()
 * runs it on another thread and reports whether the deadline passed. Slots with a _data partner
 * run once per row, and the column names there must match the QFETCH names. The tests that need
 * files build them in a temporary folder of their own, but they share the process's peak memory
 * figure, which makes slot order matter.
 */
#include "app/startpagelist.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <future>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Loads the list on a thread of its own, so that a load that blocks fails
// the test instead of hanging it; unblock() is called after the deadline.
StartPageList loadWithin(const QString &path, int ms, bool *blocked, const std::function<void()> &unblock = {})
{
    // The launch policy is spelled out because the default one may defer the call until get(), and
    // then wait_for() would report deferred, not ready, and count as blocked.
    auto result = std::async(std::launch::async, [path] { return StartPageList::load(path); });
    *blocked = result.wait_for(std::chrono::milliseconds(ms)) != std::future_status::ready;
    // get() has no deadline, so a load that is stuck has to be released before it. Returning early
    // would not help, because the destructor of a future from std::async waits for the thread as
    // well.
    if (*blocked && unblock)
        unblock();
    return result.get();
}

// This is the highest resident size the process has reached so far, in KiB on Linux. It never
// falls, so the difference of two readings shows how far the peak rose, not what is in use now.
long maxResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

// Qt Test runs the slots in the order declared here. The ones that build or read large data stand
// after devicesAndFoldersAreNotRead(), which measures growth of the memory peak: a high peak
// reached earlier would hide a rise below it.
class TestStartPageList : public QObject
{
    Q_OBJECT
private slots:
    void splitsLines_data();
    void splitsLines();
    void decodesWindows1252();
    void loadsMissingFileAsEmpty();
    void fifoIsNeverWaitedOn();
    void devicesAndFoldersAreNotRead_data();
    void devicesAndFoldersAreNotRead();
    void linkToARegularFileIsRead();
    void readsAtMostABoundedAmount();
    void cutLineIsLeftOut_data();
    void cutLineIsLeftOut();
    void survivesHugeAndBinaryFiles();
    void pickIndex_data();
    void pickIndex();
};

// The rows fix these rules: a CR ends a line and takes one directly following LF with it, any
// other LF is ordinary text, and a line end at the very end of the data opens no further entry.
void TestStartPageList::splitsLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("one line, no line end") << QByteArray("a") << QStringList{"a"};
    QTest::newRow("one line, CR LF") << QByteArray("a\r\n") << QStringList{"a"};
    QTest::newRow("one line, CR") << QByteArray("a\r") << QStringList{"a"};
    QTest::newRow("three lines") << QByteArray("a\r\nb\r\nc") << QStringList{"a", "b", "c"};
    QTest::newRow("empty line in the middle") << QByteArray("a\r\n\r\nc\r\n") << QStringList{"a", "", "c"};
    QTest::newRow("two line ends at the end") << QByteArray("a\r\n\r\n") << QStringList{"a", ""};
    QTest::newRow("lone LF is part of the line") << QByteArray("a\nb\r\nc") << QStringList{"a\nb", "c"};
    QTest::newRow("LF after CR LF starts the next line") << QByteArray("a\r\n\nb") << QStringList{"a", "\nb"};
    // The first CR ends "a", and the second, together with its LF, ends an empty line.
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << QStringList{"a", "", "b"};
    QTest::newRow("blanks are kept") << QByteArray("  x y \t\r\n ") << QStringList{"  x y \t", " "};
    // One line end makes one empty entry, unlike the empty file above, which has no entries at
    // all.
    QTest::newRow("only a line end") << QByteArray("\r\n") << QStringList{""};
    QTest::newRow("only an LF") << QByteArray("\n") << QStringList{"\n"};
    // The length is given because a QByteArray built from a bare literal stops at the first NUL.
    // The 5 counts a, NUL, b, CR and LF.
    QTest::newRow("NUL bytes") << QByteArray("a\0b\r\n", 5) << QStringList{QString::fromLatin1("a\0b", 3)};
}

void TestStartPageList::splitsLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, entries);
    const StartPageList list(bytes);
    QCOMPARE(list.entries(), entries);
    QCOMPARE(list.size(), entries.size());
}

void TestStartPageList::decodesWindows1252()
{
    // Bytes from 0xA0 up keep their number as code point. Below that a table is needed: 0x80
    // becomes U+20AC and 0x8A becomes U+0160.
    const QByteArray bytes("\x80\x81\x8a\x9f\xa0\xe9\xff", 7);
    const QString expected = QString(QChar(0x20AC)) + QChar(0x0081) + QChar(0x0160) + QChar(0x0178) + QChar(0xA0)
        + QChar(0xE9) + QChar(0xFF);
    QCOMPARE(StartPageList(bytes).entry(0), expected);
    QCOMPARE(StartPageList(bytes).entry(1), QString()); // out of range

    // Every byte that Windows-1252 gives a character of its own (the five
    // it leaves open read as the control characters of the same number).
    const char16_t table[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    // None of these 32 bytes is a CR, so they stay together in entry 0. Byte b is expected to read
    // as table[b - 0x80].
    QByteArray all;
    for (int b = 0x80; b <= 0x9F; ++b)
        all.append(char(b));
    QCOMPARE(StartPageList(all).entry(0), QString::fromUtf16(table, 32));
}

void TestStartPageList::loadsMissingFileAsEmpty()
{
    // Said on the log with the file and why.
    QTest::ignoreMessage(QtWarningMsg,
                         "start page list /nonexistent/folder/urls.txt not read: No such file or directory");
    // The expected message has to be registered before this call. Qt Test also fails the test if
    // the warning never arrives, so the log text is checked along with the empty result.
    QVERIFY(StartPageList::load(QStringLiteral("/nonexistent/folder/urls.txt")).isEmpty());
}

void TestStartPageList::fifoIsNeverWaitedOn()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("urls.txt");
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    bool blocked = false;
    // Should the load wait for a writer, one comes after the deadline.
    const StartPageList list = loadWithin(path, 5000, &blocked, [&] {
        // Opening a FIFO for reading normally waits for a writer, so this open releases a stuck
        // load and the close then gives it end of file. With O_NONBLOCK the open fails at once if
        // nobody is reading, so the helper cannot hang either.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    });
    QVERIFY2(!blocked, "the load waited on the FIFO");
    QVERIFY(list.isEmpty());
}

void TestStartPageList::devicesAndFoldersAreNotRead_data()
{
    QTest::addColumn<QString>("target");
    // Neither device ever reports an end, so reading until end of file would go on for good.
    QTest::newRow("link to /dev/zero") << "/dev/zero";
    QTest::newRow("link to /dev/urandom") << "/dev/urandom";
    QTest::newRow("link to a folder") << "/";
}

void TestStartPageList::devicesAndFoldersAreNotRead()
{
    QFETCH(QString, target);
    QTemporaryDir dir;
    const QString path = dir.filePath("urls.txt");
    QVERIFY(QFile::link(target, path));
    // Read before the load, so that the later difference covers it. The limit of 2048 KiB leaves
    // room for the thread and other small allocations.
    const long before = maxResidentKiB();
    QElapsedTimer clock;
    clock.start();
    bool blocked = false;
    const StartPageList list = loadWithin(path, 5000, &blocked);
    QVERIFY(!blocked);
    QVERIFY(list.isEmpty());
    // Stricter than the 5000 ms deadline: a load that does return, but only after a second or
    // more, fails here.
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    // Nothing of it was read into memory.
    QVERIFY2(maxResidentKiB() - before < 2048, qPrintable(QString::number(maxResidentKiB() - before)));
    // The folder itself, too.
    QVERIFY(StartPageList::load(dir.path()).isEmpty());
}

// The counterpart to the device links: a link is no reason to refuse, what it points to decides.
void TestStartPageList::linkToARegularFileIsRead()
{
    QTemporaryDir dir;
    QFile file(dir.filePath("mine.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("http://a.example/\r\nhttp://b.example/\r\n");
    file.close();
    QVERIFY(QFile::link(file.fileName(), dir.filePath("urls.txt")));
    QCOMPARE(StartPageList::load(dir.filePath("urls.txt")).entries(),
             (QStringList{"http://a.example/", "http://b.example/"}));
}

void TestStartPageList::readsAtMostABoundedAmount()
{
    // 12 MiB of short lines: the lines within the first MaxBytes count.
    QTemporaryDir dir;
    const QString path = dir.filePath("urls.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray line("http://x.example/1234567\r\n"); // 26 bytes
    QByteArray chunk;
    for (int i = 0; i < 4096; ++i)
        chunk += line;
    // Whole chunks of 4096 * 26 = 106496 bytes are written, so the file ends a little above 12
    // MiB. MaxBytes has to stay below that for the limit to be tested.
    while (file.size() < 12 * 1024 * 1024)
        file.write(chunk);
    file.close();
    const StartPageList list = StartPageList::load(path);
    // Integer division drops the line that the limit cuts through, as the list is expected to do.
    QCOMPARE(list.size(), StartPageList::MaxBytes / line.size());
    QCOMPARE(list.entry(list.size() - 1), QStringLiteral("http://x.example/1234567"));
}

// goesOn says that the file has more bytes after these. An unfinished last line is then dropped,
// since "b" might be the start of something longer, but a CR already completes its line whether or
// not an LF follows.
void TestStartPageList::cutLineIsLeftOut_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("whole file") << QByteArray("a\r\nb") << false << QStringList{"a", "b"};
    QTest::newRow("cut in a line") << QByteArray("a\r\nb") << true << QStringList{"a"};
    QTest::newRow("cut after CR") << QByteArray("a\r\nb\r") << true << QStringList{"a", "b"};
    QTest::newRow("cut between CR and LF") << QByteArray("a\r") << true << QStringList{"a"};
    QTest::newRow("one line longer than the cut") << QByteArray("aaaa") << true << QStringList{};
    QTest::newRow("nothing") << QByteArray() << true << QStringList{};
}

void TestStartPageList::cutLineIsLeftOut()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, goesOn);
    QFETCH(QStringList, entries);
    QCOMPARE(StartPageList::fromStart(bytes, goesOn).entries(), entries);
}

void TestStartPageList::survivesHugeAndBinaryFiles()
{
    // A million short lines and a run of every byte value.
    QByteArray bytes;
    // Room for 3,000,256 bytes, so the appends need not reallocate.
    bytes.reserve(4'000'000);
    for (int i = 0; i < 1'000'000; ++i)
        bytes.append("x\r\n");
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    const StartPageList list(bytes);
    QCOMPARE(list.size(), 1'000'000 + 2); // the CR inside the byte run splits it once
    QCOMPARE(list.entry(999'999), QStringLiteral("x"));
    // Bytes 0 to 12 come before the CR, which is byte 13. The LF among them, byte 10, follows byte
    // 9 and so counts as text. Bytes 14 to 255 form the last entry.
    QCOMPARE(list.entry(1'000'000).size(), 13);
}

void TestStartPageList::pickIndex_data()
{
    // Values in the rows must have exactly the column's type, hence the LL and f suffixes.
    QTest::addColumn<qlonglong>("n");
    QTest::addColumn<float>("r");
    QTest::addColumn<qlonglong>("index");

    // The largest float below 1, for which the index must still be n - 1.
    const float justBelowOne = std::nextafter(1.0f, 0.0f);
    QTest::newRow("one entry, r 0") << 1LL << 0.0f << 0LL;
    QTest::newRow("one entry, r just below 1") << 1LL << justBelowOne << 0LL;
    QTest::newRow("three entries, r 0") << 3LL << 0.0f << 0LL;
    QTest::newRow("three entries, r just below 1/3") << 3LL << std::nextafter(1.0f / 3, 0.0f) << 0LL;
    // 1/3 in single precision lies just above a third: its product is 1.
    QTest::newRow("three entries, r = float(1/3)") << 3LL << 1.0f / 3 << 1LL;
    QTest::newRow("three entries, r just below 1") << 3LL << justBelowOne << 2LL;
    // The product is about 999999.94, which has to be cut down, not rounded up to an index past
    // the end.
    QTest::newRow("a million entries, r just below 1") << 1'000'000LL << justBelowOne << 999'999LL;
    // With nothing to pick the answer is -1, as 0 would be a valid index.
    QTest::newRow("no entries") << 0LL << 0.5f << -1LL;
}

void TestStartPageList::pickIndex()
{
    QFETCH(qlonglong, n);
    QFETCH(float, r);
    QFETCH(qlonglong, index);
    QCOMPARE(StartPageList::pickIndex(n, r), index);
}

// No application object is created, so the code tested here has to work without one.
QTEST_APPLESS_MAIN(TestStartPageList)
#include "tst_startpagelist.moc"
