// The spell checker: which words are checked at all, the dictionary chosen
// for a locale, the user's own list and what it survives.
#include "spelling/personalwords.h"
#include "spelling/spellchecker.h"
#include "spelling/words.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Most slots go through the public calls of SpellWords, SpellChecker and PersonalWords with real
// files in temporary folders. The dictionaries come from the en_US files installed on the machine,
// so the slots that open a checker need those to be there.
class TestChecker : public QObject
{
    Q_OBJECT
private slots:
    void wordsToCheck_data();
    void wordsToCheck();
    void wordAt();
    void dictionaryForLocale_data();
    void dictionaryForLocale();
    void noDictionary();
    void checksAndSuggests();
    void personalListIsReadSafely();
    void addedWordsLastAndIgnoredOnesDoNot();
};

namespace {

// The words of the text that are checked, joined by "|".
QString checked(const QString &text)
{
    QStringList words;
    // toCheck() gives positions in the text, not the words, so cutting them out here tests start
    // and length as well.
    for (const SpellWords::Word &w : SpellWords::toCheck(text))
        words << text.mid(w.start, w.length);
    return words.join(u'|');
}

// Replaces what the file held, but does not make its folder. A short write counts as a failure,
// and the file is flushed and closed on return, so a caller can read it back at once.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A folder of dictionaries under the given names, each a copy of Debian's
// en_US, so that which one was chosen shows in language().
bool makeDictionaries(const QString &folder, const QStringList &names)
{
    // QFile::copy() does not overwrite, so a name listed twice fails just as a missing en_US does.
    for (const QString &name : names)
        for (const char *ext : {".dic", ".aff"})
            if (!QFile::copy(QStringLiteral("/usr/share/hunspell/en_US") + ext, folder + '/' + name + ext))
                return false;
    return true;
}

// Opens en_US from the default folders. The result is null when that fails, with the reason left
// in the test's log as a warning.
std::unique_ptr<SpellChecker> openEnUs(const QString &personal = {})
{
    QString why;
    auto checker = SpellChecker::open({.folders = SpellChecker::defaultFolders(), .locale = "en_US",
                                       .personalWords = personal},
                                      &why);
    if (!checker)
        qWarning("%s", qPrintable(why));
    return checker;
}

} // namespace

void TestChecker::wordsToCheck_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("words");
    QTest::newRow("plain") << "The Lord is my shepherd." << "The|Lord|is|my|shepherd";
    // An apostrophe or hyphen belongs to a word only between letters: "don't" and "well-known"
    // stay whole, while the marks before "tis" and after "end" are left off.
    QTest::newRow("apostrophe and hyphen inside") << "don't  well-known ’tis end'" << "don't|well-known|tis|end";
    QTest::newRow("typed apostrophe") << QString::fromUtf8("don\u2019t") << QString::fromUtf8("don\u2019t");
    // A digit anywhere rules out the whole word, so "2nd" does not leave "nd" behind to be
    // reported.
    QTest::newRow("digits") << "2nd MP3 psalm23 page 7" << "page";
    // "KJV" and "NIV" are passed over as abbreviations, but a single capital such as "I" or "A" is
    // still a word.
    QTest::newRow("all capitals") << "KJV and NIV, I and A" << "and|I|and|A";
    QTest::newRow("mixed case") << "McDonald iPhone" << "McDonald|iPhone";
    // Addresses drop out whole, so the misspelt "wrold" and "pgae" inside them are not offered for
    // checking.
    QTest::newRow("addresses") << "mail me@example.org or see https://wrold.example/pgae www.wrold.org now"
                               << "mail|or|see|now";
    QTest::newRow("punctuation around") << "(hello), \"world\"!" << "hello|world";
    QTest::newRow("accented letters") << QString::fromUtf8("café naïve") << QString::fromUtf8("café|naïve");
    QTest::newRow("empty") << "" << "";
}

void TestChecker::wordsToCheck()
{
    QFETCH(QString, text);
    QFETCH(QString, words);
    QCOMPARE(checked(text), words);
}

void TestChecker::wordAt()
{
    const QString text = QStringLiteral("one twoo three");
    // "twoo" fills positions 4 to 7. Position 8 is the one just after it and must still find it,
    // as with a cursor at the end of a word.
    for (int at : {4, 6, 8}) {
        const auto w = SpellWords::at(text, at);
        QVERIFY(w);
        QCOMPARE(text.mid(w->start, w->length), QStringLiteral("twoo"));
    }
    // Position 5 is inside "123", which is not a word to check, so there is nothing to find.
    QVERIFY(!SpellWords::at(QStringLiteral("see 123 now"), 5));
}

void TestChecker::dictionaryForLocale_data()
{
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("the locale's") << QStringList{"de_DE", "en_US"} << "de_DE.UTF-8" << "de_DE";
    QTest::newRow("the language's") << QStringList{"de", "en_US"} << "de_AT" << "de";
    // Neither de_AT nor plain de is installed, so another country's German is taken before en_US.
    // Of the two there, de_CH is expected, and the "@euro" part plays no role.
    QTest::newRow("another country's") << QStringList{"de_CH", "de_DE", "en_US"} << "de_AT@euro" << "de_CH";
    QTest::newRow("none: en_US") << QStringList{"fr_FR", "en_US"} << "de_DE" << "en_US";
    QTest::newRow("C locale") << QStringList{"en_US"} << "C" << "en_US";
}

void TestChecker::dictionaryForLocale()
{
    QFETCH(QStringList, installed);
    QFETCH(QString, locale);
    QFETCH(QString, chosen);
    QTemporaryDir empty, dicts;
    QVERIFY(makeDictionaries(dicts.path(), installed));
    QString why;
    // The empty folder comes first, so the search has to go on to the next one when a folder holds
    // no dictionary.
    const auto checker = SpellChecker::open({.folders = {empty.path(), dicts.path()}, .locale = locale}, &why);
    QVERIFY2(checker, qPrintable(why));
    QCOMPARE(checker->language(), chosen);
}

void TestChecker::noDictionary()
{
    // Half a dictionary is none.
    QTemporaryDir dicts;
    // The .dic file is there without its .aff. It is en_US, the fallback for fr_FR, so both
    // choices fail and the reason has to name both.
    QVERIFY(QFile::copy("/usr/share/hunspell/en_US.dic", dicts.filePath("en_US.dic")));
    QString why;
    QVERIFY(!SpellChecker::open({.folders = {dicts.path()}, .locale = "fr_FR"}, &why));
    QVERIFY2(why.contains("fr_FR") && why.contains("en_US"), qPrintable(why));
}

void TestChecker::checksAndSuggests()
{
    const auto checker = openEnUs();
    QVERIFY(checker);
    QCOMPARE(checker->language(), QStringLiteral("en_US"));
    for (const char *good : {"shepherd", "Shepherd", "don't", "well-known"})
        QVERIFY2(checker->isCorrect(QString::fromLatin1(good)), good);
    // The curly apostrophe has to be accepted just as the straight one in "don't" is.
    QVERIFY(checker->isCorrect(QString::fromUtf8("don\u2019t")));
    for (const char *bad : {"shepard", "recieve", "teh"})
        QVERIFY2(!checker->isCorrect(QString::fromLatin1(bad)), bad);
    // Asked again, the remembered answer is the same.
    QVERIFY(!checker->isCorrect(QStringLiteral("recieve")));
    const QStringList suggestions = checker->suggestions(QStringLiteral("recieve"));
    // Without a limit of its own a call gives at most five suggestions; the last line asks for one
    // and gets exactly one.
    QVERIFY(suggestions.size() <= 5);
    QVERIFY2(suggestions.contains("receive"), qPrintable(suggestions.join(',')));
    QCOMPARE(checker->suggestions(QStringLiteral("teh"), 1).size(), 1);
}

void TestChecker::personalListIsReadSafely()
{
    QTemporaryDir data;
    const QString file = data.filePath("words.txt");
    // Only two words survive: "Orvexa" without its carriage return, and "selah" once though it is
    // listed twice. Blank lines, a line with a space, one with a control character, one of 200
    // letters and one that is not UTF-8 are passed over.
    QByteArray bytes = "Orvexa\r\n\n  \ntwo words\nBad\x01word\n" + QByteArray(200, 'x') + "\n\xff\xfe\nselah\nselah\n";
    QVERIFY(writeFile(file, bytes));
    QCOMPARE(PersonalWords::read(file), (QStringList{"Orvexa", "selah"}));
    QCOMPARE(PersonalWords::read(data.filePath("missing.txt")), QStringList());

    // A word added goes at the end; every other line stays as it was, the
    // ones the reader passes over too.
    const auto fileText = [&file] {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(unreadable)");
    };
    QString why;
    QVERIFY2(PersonalWords::add(file, QStringLiteral("Hallelujah"), &why), qPrintable(why));
    QCOMPARE(fileText(), bytes + "Hallelujah\n");
    // The last line has no line end, so one must be added before the new word or the two would run
    // together as "selahMaranatha". The file's own "\r\n" is used for both.
    QVERIFY(writeFile(file, "amen\r\nselah"));
    QVERIFY2(PersonalWords::add(file, QStringLiteral("Maranatha"), &why), qPrintable(why));
    QCOMPARE(fileText(), QByteArray("amen\r\nselah\r\nMaranatha\r\n"));

    // Only the first MaxBytes are read; the word cut there is dropped.
    QByteArray big;
    // Lines of 9 bytes fill the file until 2 to 10 bytes are left before the limit. The limit
    // therefore falls around "cutinhalf", and "after" starts at or beyond it.
    while (big.size() < PersonalWords::MaxBytes - 10)
        big += "abcdefgh\n";
    big += "cutinhalf\nafter\n";
    QVERIFY(writeFile(file, big));
    const QStringList words = PersonalWords::read(file);
    QVERIFY(!words.contains("cutinhalf") && !words.contains("after") && !words.contains("cutin"));
    // The filler line, repeated all through the file, comes back as one word.
    QCOMPARE(words, QStringList{"abcdefgh"});
}

void TestChecker::addedWordsLastAndIgnoredOnesDoNot()
{
    QTemporaryDir data;
    const QString file = data.filePath("orvexa/words.txt"); // the folder is made
    {
        // This checker is gone at the end of the block, before the second one opens the same file,
        // so what the second one knows of these words comes from the disk.
        const auto checker = openEnUs(file);
        QVERIFY(checker);
        QVERIFY(!checker->isCorrect(QStringLiteral("Orvexa")));
        QVERIFY(!checker->isCorrect(QStringLiteral("selahs")));
        QString why;
        QVERIFY2(checker->addToDictionary(QStringLiteral("Orvexa"), &why), qPrintable(why));
        checker->ignore(QStringLiteral("selahs"));
        // Both words were asked about and refused above, so an answer remembered from then must
        // give way once they are added or ignored.
        QVERIFY(checker->isCorrect(QStringLiteral("Orvexa")));
        QVERIFY(checker->isCorrect(QStringLiteral("selahs")));
        // Twice is kept once; a line the list cannot hold is refused.
        QVERIFY(checker->addToDictionary(QStringLiteral("Orvexa"), &why));
        QVERIFY(!checker->addToDictionary(QStringLiteral("two words"), &why));
        QVERIFY(!why.isEmpty());
    }
    QCOMPARE(PersonalWords::read(file), QStringList{"Orvexa"});
    const auto again = openEnUs(file);
    QVERIFY(again->isCorrect(QStringLiteral("Orvexa")));
    QVERIFY(!again->isCorrect(QStringLiteral("selahs")));

    // A list that cannot be written: accepted for the run, and said so.
    QTemporaryDir blocked;
    // A plain file where the folder should be stops the list from being made, even for the
    // superuser, whom permissions would not stop.
    QVERIFY(writeFile(blocked.filePath("orvexa"), "a file, not a folder"));
    const auto unkept = openEnUs(blocked.filePath("orvexa/words.txt"));
    QString why;
    QVERIFY(!unkept->addToDictionary(QStringLiteral("Orvexa"), &why));
    QVERIFY(!why.isEmpty());
    // Here false from addToDictionary() tells only that the word was not saved; it counts as
    // correct all the same.
    QVERIFY(unkept->isCorrect(QStringLiteral("Orvexa")));
}

QTEST_GUILESS_MAIN(TestChecker)
#include "tst_checker.moc"
