// The name a server suggests for a download, reduced to a plain file name
// for the download folder.
#include "web/downloads.h"

#include <QTest>

// Gives Downloads::plainFileName names as a server might send them and checks what comes back. The
// table rows compare the whole result; the long names are measured in UTF-8 bytes, mostly against
// Downloads::MaxNameBytes. The tests share no state and can run in any order.
class TestDownloadName : public QObject
{
    Q_OBJECT
private slots:
    void plainFileName_data();
    void plainFileName();
    void longNamesFitAFileSystem();
};

void TestDownloadName::plainFileName_data()
{
    QTest::addColumn<QString>("suggested");
    QTest::addColumn<QString>("plain");

    QTest::newRow("ordinary") << "psalms.pdf" << "psalms.pdf";
    QTest::newRow("folders up") << "../../evil.sh" << "evil.sh";
    // Only the part after the last slash counts, here .bashrc, and its leading dot goes too, so
    // the file is not a hidden one.
    QTest::newRow("hidden file up") << "../../.bashrc" << "bashrc";
    QTest::newRow("absolute") << "/etc/cron.d/job" << "job";
    QTest::newRow("windows folders") << "..\\..\\start.bat" << "start.bat";
    QTest::newRow("mixed slashes") << "a/b\\c/d.txt" << "d.txt";
    QTest::newRow("ends in a slash") << "folder/" << "download";
    QTest::newRow("dot") << "." << "download";
    QTest::newRow("dot dot") << ".." << "download";
    QTest::newRow("empty") << "" << "download";
    QTest::newRow("only blanks and dots") << " . . " << "download";
    QTest::newRow("leading dots and blanks") << " ...profile" << "profile";
    QTest::newRow("trailing dots and blanks") << "notes.txt. . " << "notes.txt";
    // The literal is split after \x01 because a hex escape takes in every hex digit that follows:
    // unsplit, \x01e would be the one character 0x1E and the letter e would be lost.
    QTest::newRow("control characters") << QString("a\nb\rc\td\x01" "e\x7f.txt") << "abcde.txt";
    // The length of 8 is needed: without it fromUtf16 would stop at the NUL and the test would see
    // just ab.
    QTest::newRow("NUL") << QString::fromUtf16(u"ab\0c.txt", 8) << "abc.txt";
    QTest::newRow("right-to-left override") << QString::fromUtf16(u"invoice\u202Etxt.exe") << "invoicetxt.exe";
    QTest::newRow("zero-width space") << QString::fromUtf16(u"a\u200Bb.txt") << "ab.txt";
    QTest::newRow("letters of other scripts") << QString::fromUtf16(u"Псалом 23 — 詩篇.txt")
                                              << QString::fromUtf16(u"Псалом 23 — 詩篇.txt");
    QTest::newRow("blanks inside kept") << "my letter.doc" << "my letter.doc";
}

void TestDownloadName::plainFileName()
{
    QFETCH(QString, suggested);
    QFETCH(QString, plain);
    QCOMPARE(Downloads::plainFileName(suggested), plain);
}

void TestDownloadName::longNamesFitAFileSystem()
{
    // 100 000 letters: shortened at once, the extension kept.
    const QString longName = QString(100000, QLatin1Char('a')) + QStringLiteral(".tar.gz");
    const QString plain = Downloads::plainFileName(longName);
    QCOMPARE(plain.toUtf8().size(), Downloads::MaxNameBytes);
    QVERIFY(plain.endsWith(QLatin1String(".gz")));

    // Multi-byte characters are never cut in half.
    const QString wide = QString(300, QChar(0x8A69)) + QStringLiteral(".txt");
    // Each of the 300 characters takes three bytes in UTF-8, so the name has 904 bytes with its
    // extension.
    const QString cut = Downloads::plainFileName(wide);
    QVERIFY(cut.toUtf8().size() <= Downloads::MaxNameBytes);
    QVERIFY(cut.endsWith(QLatin1String(".txt")));
    QCOMPARE(QString::fromUtf8(cut.toUtf8()), cut);
    const QString emoji = QString::fromUtf16(u"\U0001F54A").repeated(100);
    const QString doves = Downloads::plainFileName(emoji);
    // A dove is two UTF-16 units and four UTF-8 bytes, so 100 make 400 bytes and the 200 kept are
    // 50 whole doves.
    QCOMPARE(doves.toUtf8().size(), 200);
    QVERIFY(!doves.back().isHighSurrogate());

    // A long extension is no extension: the name is cut as a whole.
    const QString odd = QStringLiteral("x.") + QString(300, QLatin1Char('b'));
    QCOMPARE(Downloads::plainFileName(odd).toUtf8().size(), Downloads::MaxNameBytes);
}

QTEST_APPLESS_MAIN(TestDownloadName)
#include "tst_downloadname.moc"
