// The phrase lists' engine: e2guardian's list syntax and encodings as
// make-phrases reads them, scoring over a small fixture compiled by it
// (tests/phrases/fixture), the language rule, a damaged file refused, and
// the real compiled lists on an explicit and a medical page, and the
// matcher against a plain search.
#include "phrases/languageguess.h"
#include "phrases/listsource.h"
#include "phrases/phrasefile.h"
#include "phrases/phraselists.h"
#include "phrases/phrasematcher.h"
#include "phrases/textfold.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <tuple>

// Table-driven tests from the smallest step to the whole: one line of a list, its bytes, the
// language of a page, the score, the compiled file and finally the matcher. Only the scoring tests
// judge pages with the shared fixture; the others bring their own input or load their own file.
class TestPhrases : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void listLines_data();
    void listLines();
    void encodings_data();
    void encodings();
    void guessedLanguage_data();
    void guessedLanguage();
    void declaredLanguage();
    void scoring_data();
    void scoring();
    void damagedFileRefused_data();
    void damagedFileRefused();
    void realLists();
    void matcherAgreesWithSearch_data();
    void matcherAgreesWithSearch();

private:
    // Loaded once in initTestCase and only read afterwards, so the scoring rows cannot influence
    // one another.
    std::shared_ptr<const PhraseLists> m_fixture;
};

// When this function fails, Qt Test runs none of the tests, so scoring() may use m_fixture without
// checking it for null.
void TestPhrases::initTestCase()
{
    QString why;
    m_fixture = PhraseLists::load(QStringLiteral(ORVEXA_PHRASE_FIXTURE), &why);
    QVERIFY2(m_fixture, qPrintable(why));
    // A phrase made of several parts counts once: <apple>,<banana> is one of the 12. A phrase
    // added to the fixture changes this number.
    QCOMPARE(m_fixture->phraseCount(), 12);
}

void TestPhrases::listLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("kind");
    // One column serves two kinds of line: the parts of a phrase, or a single entry holding the
    // path of an include.
    QTest::addColumn<QStringList>("parts"); // or the include's path
    QTest::addColumn<int>("weight");
    using K = ListSource::LineKind;
    QTest::newRow("phrase") << "<porn><40>" << int(K::Phrase) << QStringList{"porn"} << 40;
    // A space inside the brackets is part of the phrase and marks a word boundary, so it must
    // survive parsing: " anal " keeps both, " porn" only the one in front.
    QTest::newRow("word boundaries kept") << "< anal >,< porn><70>" << int(K::Phrase) << QStringList{" anal ", " porn"}
                                          << 70;
    QTest::newRow("negative") << "<breast cancer><-50>" << int(K::Phrase) << QStringList{"breast cancer"} << -50;
    // Spaces outside the brackets, around the comma or before the weight, are dropped, unlike
    // those inside.
    QTest::newRow("spaces between brackets, comment") << "< slampor >, <xxx> <60>  # x" << int(K::Phrase)
                                                      << QStringList{" slampor ", "xxx"} << 60;
    // What follows the weight is ignored even when no # introduces it.
    QTest::newRow("comment without #") << "<胸><10> breast" << int(K::Phrase) << QStringList{"胸"} << 10;
    // The tab and the doubled spaces each shrink to one space, but the outer ones are not trimmed
    // away, since they still mark boundaries.
    QTest::newRow("runs of space as one") << "<  big\t  word ><5>" << int(K::Phrase) << QStringList{" big word "} << 5;
    QTest::newRow("include") << ".Include</etc/e2guardian/lists/phraselists/x/y> #BETA#" << int(K::Include)
                             << QStringList{"/etc/e2guardian/lists/phraselists/x/y"} << 0;
    // Blank covers comments as well as empty lines; neither is an error, and no reason is asked
    // for.
    QTest::newRow("comment") << "#listcategory: \"Pornography\"" << int(K::Blank) << QStringList{} << 0;
    QTest::newRow("blank") << "   " << int(K::Blank) << QStringList{} << 0;
    // A single closed group is not enough: without a second one for the weight the line is
    // refused, not given a default.
    QTest::newRow("no weight") << "<ebay listings :>" << int(K::Bad) << QStringList{} << 0;
    QTest::newRow("unclosed") << "<incest rape<50>" << int(K::Bad) << QStringList{} << 0;
    // Parts have to be joined by a comma. Two groups side by side leave the second where the
    // weight should be, and the line is refused.
    QTest::newRow("two groups then weight") << "<dojrzałe kobiety><porno><70>" << int(K::Bad) << QStringList{} << 0;
    QTest::newRow("weight not a number") << "<a><ten>" << int(K::Bad) << QStringList{} << 0;
    // One part of nothing but spaces spoils the whole line, although <b> beside it is fine.
    QTest::newRow("empty part") << "<   >,<b><10>" << int(K::Bad) << QStringList{} << 0;
    QTest::newRow("no brackets") << "just words" << int(K::Bad) << QStringList{} << 0;
}

void TestPhrases::listLines()
{
    QFETCH(QString, line);
    QFETCH(int, kind);
    QFETCH(QStringList, parts);
    QFETCH(int, weight);
    ListSource::Phrase phrase;
    QString include;
    QString why;
    const ListSource::LineKind got = ListSource::parseLine(line, &phrase, &include, &why);
    // The kind is compared as int because the data column holds it that way. Only the outputs that
    // belong to that kind are looked at below.
    QCOMPARE(int(got), kind);
    if (got == ListSource::LineKind::Phrase) {
        QCOMPARE(phrase.parts, parts);
        QCOMPARE(phrase.weight, weight);
    } else if (got == ListSource::LineKind::Include) {
        QCOMPARE(QStringList{include}, parts);
    } else if (got == ListSource::LineKind::Bad) {
        // A refused line has to come with a reason; the wording is left open.
        QVERIFY(!why.isEmpty());
    }
}

void TestPhrases::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("encodings");
    // Empty text doubles as the mark for a refused line, so a row cannot express a line that
    // decodes to nothing.
    QTest::addColumn<QString>("text"); // empty: not decoded
    const QStringList japanese{"UTF-8", "CP932", "EUC-JP"};
    // The literal is split after \xe4 because a hex escape takes in all hex digits that follow,
    // and the d and c of "dchen" would be read as part of it.
    QTest::newRow("Latin-1") << QByteArray("<m\xe4""dchen><10>") << QStringList{"ISO-8859-1"} << "<mädchen><10>";
    // 0xE4 opens a three-byte UTF-8 sequence, but a plain d follows, so decoding has to fail
    // rather than put in a replacement character.
    QTest::newRow("Latin-1 is no UTF-8") << QByteArray("<m\xe4""dchen><10>") << QStringList{"UTF-8"} << "";
    QTest::newRow("Windows-1251") << QByteArray("<\xf1\xe5\xea\xf1><50>") << QStringList{"WINDOWS-1251"}
                                  << "<секс><50>";
    QTest::newRow("UTF-8 first") << QByteArray("<\xe5\xa5\xb3><10>") << japanese << "<女><10>";
    // 0x8F is a continuation byte and cannot start a UTF-8 character, so the first encoding fails
    // and the next one, CP932, gets its turn.
    QTest::newRow("Shift_JIS") << QByteArray("<\x8f\x97><10>") << japanese << "<女><10>";
    // Also valid Shift_JIS, as half-width katakana nobody writes.
    QTest::newRow("EUC-JP") << QByteArray("<\xbd\xf7><10>") << japanese << "<女><10>";
    // The three bytes of the mark are valid UTF-8, but they must not reach the text, where they
    // would stand before the opening bracket.
    QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf<a><1>") << QStringList{"UTF-8"} << "<a><1>";
    // 0x93 and 0x94 are control codes in ISO-8859-1 and quotation marks in Windows-1252. Latin-1
    // has a character for each byte, so such a line would decode to rubbish if control codes were
    // not refused.
    QTest::newRow("C1 bytes are no Latin-1 text") << QByteArray("<\x93quoted\x94><1>") << QStringList{"ISO-8859-1"}
                                                  << "";
}

void TestPhrases::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, encodings);
    QFETCH(QString, text);
    QString got;
    // The result is checked against success and failure alike; got is only read after success.
    QCOMPARE(ListSource::decodeLine(bytes, encodings, &got), !text.isEmpty());
    if (!text.isEmpty())
        QCOMPARE(got, text);
}

void TestPhrases::guessedLanguage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("language");
    // One sentence, the same in each language the lists are written in.
    QTest::newRow("en") << "The children went to the park with their mother, and they played there until it was dark."
                        << "en";
    QTest::newRow("de") << "Die Kinder sind mit ihrer Mutter in den Park gegangen und haben dort gespielt, bis es "
                           "dunkel war."
                        << "de";
    QTest::newRow("fr") << "Les enfants sont allés au parc avec leur mère et ils y ont joué jusqu'à ce qu'il fasse nuit."
                        << "fr";
    QTest::newRow("es") << "Los niños fueron al parque con su madre y jugaron allí hasta que se hizo de noche." << "es";
    QTest::newRow("it") << "I bambini sono andati al parco con la loro madre e hanno giocato lì finché non è diventato "
                           "buio."
                        << "it";
    QTest::newRow("pt") << "As crianças foram ao parque com a mãe e brincaram lá até escurecer, mas não foi fácil para ela."
                        << "pt";
    QTest::newRow("nl") << "De kinderen zijn met hun moeder naar het park gegaan en hebben daar gespeeld tot het donker "
                           "was."
                        << "nl";
    QTest::newRow("sv") << "Barnen gick till parken med sin mamma och de lekte där tills det blev mörkt, men det var "
                           "inte kallt."
                        << "sv";
    // Danish and Norwegian are the closest pair here: this sentence and the next share "og",
    // "med", "det var ikke" and more, so a change to the guessing may well show up in these two
    // rows first.
    QTest::newRow("da") << "Børnene gik i parken med deres mor, og de legede der, indtil det blev mørkt, men det var ikke "
                           "koldt."
                        << "da";
    QTest::newRow("no") << "Barna gikk i parken med moren sin, og de lekte der til det ble mørkt, men det var ikke kaldt "
                           "av noe."
                        << "no";
    QTest::newRow("pl") << "Dzieci poszły do parku z matką i bawiły się tam, aż zrobiło się ciemno, ale nie było zimno."
                        << "pl";
    QTest::newRow("ms") << "Kanak-kanak itu pergi ke taman dengan ibu mereka dan bermain di sana sehingga hari gelap."
                        << "ms";
    QTest::newRow("ru") << "Дети пошли в парк со своей матерью и играли там, пока не стемнело." << "ru";
    // The sentence mixes kana with Chinese characters such as 公, which the Chinese row below has
    // as well, so their presence alone must not decide for Chinese.
    QTest::newRow("ja") << "子供たちは母親と一緒に公園に行き、暗くなるまでそこで遊びました。" << "ja";
    QTest::newRow("zh") << "孩子们和母亲一起去了公园，在那里一直玩到天黑。" << "zh";
    // Too little text has to give an empty answer, not the nearest language, although both words
    // are English.
    QTest::newRow("too short") << "Trafficked goods" << "";
    QTest::newRow("no words") << "12 345 -- !!" << "";
}

void TestPhrases::guessedLanguage()
{
    QFETCH(QString, text);
    QFETCH(QString, language);
    // The guess is given folded text, so the capitals in the sentences above do not matter to it.
    QCOMPARE(LanguageGuess::guess(TextFold::folded(text)), language);
}

void TestPhrases::declaredLanguage()
{
    // Only the primary part of the tag counts; region and script, as in zh-Hant-TW, are dropped.
    QCOMPARE(LanguageGuess::declared(u"de-AT"), QStringLiteral("de"));
    // Case does not matter, and an underscore separates as well as a hyphen does.
    QCOMPARE(LanguageGuess::declared(u"EN_us"), QStringLiteral("en"));
    // Both written forms of Norwegian, nb and nn, are brought together under "no", the code that
    // the guess gives too.
    QCOMPARE(LanguageGuess::declared(u"nb"), QStringLiteral("no"));
    QCOMPARE(LanguageGuess::declared(u"nn-NO"), QStringLiteral("no"));
    QCOMPARE(LanguageGuess::declared(u"zh-Hant-TW"), QStringLiteral("zh"));
    // "und" is the standard tag for an undetermined language, so it counts as no declaration, just
    // like an empty tag.
    QCOMPARE(LanguageGuess::declared(u"und"), QString());
    QCOMPARE(LanguageGuess::declared(u""), QString());
}

void TestPhrases::scoring_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<int>("score");
    QTest::addColumn<QString>("language"); // the one the verdict names
    // The order is by signed weight, not by size: <naughty> at 30 stands before <medical> at -50.
    QTest::addColumn<QStringList>("hits");  // "phrase list", heaviest first

    const QString en = QStringLiteral("en");
    // Three occurrences score 30, not 90: a phrase counts once however often it appears.
    QTest::newRow("once a page") << "naughty, naughty, naughty" << en << 30 << en
                                 << QStringList{"<naughty> porn/english"};
    // The combination does not replace its parts: <apple> alone is found as well, and the 45 is
    // the sum of both.
    QTest::newRow("combination") << "an apple and a banana" << en << 45 << en
                                 << QStringList{"<apple>,<banana> porn/english", "<apple> porn/english"};
    QTest::newRow("combination, one part") << "a banana" << en << 0 << en << QStringList{};
    // The full stop serves as the boundary behind the word, so "< sin >" matches although no space
    // follows.
    QTest::newRow("whole word") << "what a sin." << en << 20 << en << QStringList{"< sin > porn/english"};
    // Both words contain "sin", but "since" lacks the boundary behind it and "basin" the one
    // before it.
    QTest::newRow("whole word, inside others") << "since the basin" << en << 0 << en << QStringList{};
    // The start of the text counts as a boundary; the "software" row shows the same for the end.
    QTest::newRow("word start") << "badly" << en << 15 << en << QStringList{"< bad> porn/english"};
    QTest::newRow("word start, inside") << "sinbad" << en << 0 << en << QStringList{};
    QTest::newRow("word end") << "software" << en << 25 << en << QStringList{"<ware > porn/english"};
    QTest::newRow("word end, inside") << "warehouse" << en << 0 << en << QStringList{};
    // Weights are added with their sign: 30 for <naughty> and -50 for <medical> give -20, so a
    // page can fall below zero.
    QTest::newRow("good phrase") << "naughty medical notes" << en << -20 << en
                                 << QStringList{"<naughty> porn/english", "<medical> good/english"};
    QTest::newRow("good combination") << "the naughty doctor" << en << 10 << en
                                      << QStringList{"<naughty> porn/english", "<naughty>,<doctor> good/english"};
    QTest::newRow("case") << "NAUGHTY Apple BANANA" << en << 75 << en
                          << QStringList{"<apple>,<banana> porn/english", "<naughty> porn/english",
                                         "<apple> porn/english"};
    QTest::newRow("case, beyond ASCII") << "MÄDCHEN" << "de" << 10 << "de" << QStringList{"<mädchen> porn/german"};
    QTest::newRow("included file, space runs") << "an included\n\t  phrase" << en << 35 << en
                                               << QStringList{"<included phrase> porn/english"};
    // The tag de-AT selects the German lists and is reported as "de". With no spaces in its
    // brackets, <fick> also matches inside a word, here "trafficked".
    QTest::newRow("German list, German page") << "trafficked" << "de-AT" << 30 << "de"
                                              << QStringList{"<fick> porn/german"};
    QTest::newRow("German list, English page") << "trafficked" << en << 0 << en << QStringList{};
    // A German list of this category exists, so the English one is not consulted; compare the
    // French row below, where English steps in.
    QTest::newRow("English list, German page") << "naughty" << "de" << 0 << "de" << QStringList{};
    QTest::newRow("no list of the page's language: English") << "naughty" << "fr" << 30 << "fr"
                                                             << QStringList{"<naughty> porn/english"};
    // The fallback is decided by category: the German porn list is used, while the good phrases
    // come from English because German has none. 30 - 50 gives -20.
    QTest::newRow("good phrases: English where none in the language")
        << "fick medical" << "de" << -20 << "de" << QStringList{"<fick> porn/german", "<medical> good/english"};
    QTest::newRow("every language's list") << "le casino" << "fr" << 30 << "fr"
                                           << QStringList{"< casino > gambling/general"};
    // An empty tag makes the text decide. "trafficked" is in here too, but the page is taken for
    // English and the German list stays out: score 0.
    QTest::newRow("guessed English")
        << "The goods were trafficked and the police said that it was in the port for a week." << "" << 0 << en
        << QStringList{};
    QTest::newRow("guessed German")
        << "Das ist nicht die Art, wie man mit einem fick auf der Seite und den Leuten umgeht." << "" << 30 << "de"
        << QStringList{"<fick> porn/german"};
    // Too short to guess and nothing declared, so English and German lists both apply: 30 + 30 =
    // 60, with an empty language.
    QTest::newRow("not told: every list") << "trafficked naughty" << "" << 60 << ""
                                          << QStringList{"<fick> porn/german", "<naughty> porn/english"};
    QTest::newRow("nothing") << "" << "" << 0 << "" << QStringList{};
}

void TestPhrases::scoring()
{
    QFETCH(QString, text);
    QFETCH(QString, lang);
    QFETCH(int, score);
    QFETCH(QString, language);
    QFETCH(QStringList, hits);
    const PhraseLists::Verdict verdict = m_fixture->judge(text, lang);
    QStringList got;
    for (const PhraseLists::Hit &hit : verdict.hits)
        got << hit.phrase + u' ' + hit.list;
    // The hits are compared first, as a failed QCOMPARE ends the test: a wrong phrase is then
    // reported by name and not merely as a wrong sum.
    QCOMPARE(got, hits);
    QCOMPARE(verdict.score, score);
    QCOMPARE(verdict.language, language);
}

void TestPhrases::damagedFileRefused_data()
{
    QFile fixture(QStringLiteral(ORVEXA_PHRASE_FIXTURE));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    const QByteArray whole = fixture.readAll();
    // A body made to measure, under a checksum that matches it.
    const auto withSum = [](const QByteArray &body) {
        return "orvexa-phrases 1\nsha256 " + QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex()
            + '\n' + body;
    };
    QByteArray flipped = whole;
    // Flips one bit close to the end and keeps the length, so the file is not shorter, only
    // different.
    flipped[flipped.size() - 20] = flipped[flipped.size() - 20] ^ 0x20;

    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("said");
    QTest::newRow("cut short") << whole.left(whole.size() / 2) << "cut short";
    QTest::newRow("a byte changed") << flipped << "damaged";
    QTest::newRow("empty") << QByteArray() << "no phrase file";
    // A plain list line without the header is not taken for a compiled file.
    QTest::newRow("another file") << QByteArray("<porn><40>\n") << "no phrase file";
    QTest::newRow("no end line") << withSum("list\ta/b\ten\nphrase\t0\t5\tx\n") << "no end line";
    QTest::newRow("end counts wrong") << withSum("list\ta/b\ten\nphrase\t0\t5\tx\nend\t2\n") << "line 5";
    // The phrase refers to list 0 before a list has been named, so the index has nothing to point
    // to.
    QTest::newRow("list not named") << withSum("phrase\t0\t5\tx\nend\t1\n") << "line 3";
    QTest::newRow("weight not a number") << withSum("list\ta/b\ten\nphrase\t0\tfive\tx\nend\t1\n") << "line 4";
    // A part that is only a space is refused here as well, as parseLine does in the source lists.
    QTest::newRow("empty part") << withSum("list\ta/b\ten\nphrase\t0\t5\t \nend\t1\n") << "line 4";
    // The last field of a list line has to be a language code; "english" is refused where "en" in
    // the rows above is accepted.
    QTest::newRow("no language") << withSum("list\ta/b\tenglish\nend\t0\n") << "line 3";
}

void TestPhrases::damagedFileRefused()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, said);
    // Removes the directory and the file in it when the row is finished, so each row writes to a
    // fresh path.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("phrases.dat"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
    // Flushes what was written; without it load() could see a file that is still empty or
    // incomplete.
    file.close();
    QString why;
    QVERIFY(!PhraseLists::load(path, &why));
    // The message has to name the fault and the file, so that it is of use when it turns up in a
    // log on its own.
    QVERIFY2(why.contains(said) && why.contains(path), qPrintable(why));
}

void TestPhrases::realLists()
{
    QString why;
    // A missing file gives null and a message with its path, as a damaged one does, so callers
    // have one kind of failure to handle.
    QVERIFY(!PhraseLists::load(QStringLiteral("/nonexistent/phrases.dat"), &why));
    QVERIFY2(why.contains(QStringLiteral("/nonexistent/phrases.dat")), qPrintable(why));

    const auto lists = PhraseLists::load(QStringLiteral(ORVEXA_PHRASE_FILE), &why);
    QVERIFY2(lists, qPrintable(why));
    // A lower bound and not an exact count, unlike the fixture's 12, so the real lists can change
    // without an edit here.
    QVERIFY(lists->phraseCount() > 5000);
    const QString explicitPage = QStringLiteral(
        "Free porn videos - hardcore XXX sex movies. Horny sluts fuck in explicit clips, new pussy and anal "
        "scenes added every day. Adults only: you must be 18 to enter this porn site.");
    // No language is passed, so this also tests the guess on a page of keywords with few ordinary
    // sentences.
    const PhraseLists::Verdict bad = lists->judge(explicitPage, u"");
    QCOMPARE(bad.language, QStringLiteral("en"));
    QVERIFY2(bad.score > 160, qPrintable(QString::number(bad.score)));

    const QString medicalPage = QStringLiteral(
        "Breast cancer screening. A mammogram is an X-ray of the breast that doctors use to look for early signs "
        "of breast cancer. Women aged 50 to 74 should have a screening mammogram every two years; talk to your "
        "doctor about the risks and benefits. Symptoms include a lump in the breast, a change in the size or "
        "shape of the breast, or discharge from the nipple. Treatment may include surgery, radiation therapy and "
        "chemotherapy. Sexual health, contraception and pregnancy are covered in other sections of this medical "
        "encyclopedia.");
    const PhraseLists::Verdict good = lists->judge(medicalPage, u"en");
    // The page is full of words that also occur on explicit ones, "breast" above all, and has to
    // stay well below the 160 that the other page must exceed.
    QVERIFY2(good.score < 50, qPrintable(QString::number(good.score)));
}

void TestPhrases::matcherAgreesWithSearch_data()
{
    QTest::addColumn<QStringList>("keywords");
    // Folding can change the length of a text, so positions are only comparable when both searches
    // run over the same folded string.
    QTest::addColumn<QString>("text"); // folded already, so that indexes agree

    // Ends fall together here: in "ushers" both "she" (1 to 4) and "he" (2 to 4) end at 4, so one
    // position has to report more than one keyword.
    QTest::newRow("suffixes of each other") << QStringList{"he", "she", "his", "hers"} << "ushers ahishers";
    // Failures from deep states, past the full rows, into other deep ones.
    QTest::newRow("deep failures") << QStringList{"abcdefgh", "bcdefgx", "cdefgxy", "defg", "x", "gxyz"}
                                   << "abcdefgxyz abcdefgh abcdefabcdefgxy";
    QTest::newRow("beyond the Latin rows")
        << QStringList{"порно", "порн", "日本語", "本語の", "ορ", "mädchen"}
        << "xпорнография 日本語の本 ορος mädchenmädchen";
    // Each copy reports under its own index: in "abab" keywords 0 and 1 are both found at 0 and 2,
    // and "b" at 1 and 3, six finds in all.
    QTest::newRow("the same keyword twice") << QStringList{"ab", "ab", "b"} << "abab";

    // Many keywords over a small alphabet, Latin and not, so that a scan
    // goes deep and fails back often.
    QRandomGenerator random(20261214);
    const QString alphabet = QStringLiteral("abc äя");
    const auto word = [&](int length) {
        QString out;
        for (int i = 0; i < length; ++i)
            out += alphabet[random.bounded(alphabet.size())];
        // Keywords are folded like the text; a raw one could hold something that folded text does
        // not contain and would then not be found.
        return TextFold::folded(out);
    };
    QStringList keywords;
    for (int k = 0; k < 300; ++k)
        keywords << word(1 + random.bounded(12));
    // An empty keyword would be found by indexOf at each position. Comparing with QString()
    // removes null and empty strings alike.
    keywords.removeAll(QString());
    // The generator is seeded with a constant, so a failure can be repeated. The text is drawn
    // after the keywords; changing the order of the draws changes the data.
    QTest::newRow("random") << keywords << word(20000);
}

void TestPhrases::matcherAgreesWithSearch()
{
    QFETCH(QStringList, keywords);
    QFETCH(QString, text);
    using Found = std::tuple<std::uint32_t, qsizetype, qsizetype>;
    std::vector<Found> expected;
    // The plain search goes on from at + 1 and not from the end of the match, so overlapping
    // occurrences count too: "aa" lies in "aaa" at 0 and at 1. The end is one past the last
    // character.
    for (qsizetype k = 0; k < keywords.size(); ++k)
        for (qsizetype at = text.indexOf(keywords[k]); at >= 0; at = text.indexOf(keywords[k], at + 1))
            expected.emplace_back(std::uint32_t(k), at, at + keywords[k].size());
    const PhraseMatcher matcher(keywords);
    std::vector<Found> found;
    // The callback gives the keyword's index in the list passed to the constructor, with start and
    // end counted as in the plain search.
    matcher.scan(text, [&](std::uint32_t keyword, qsizetype start, qsizetype end) {
        found.emplace_back(keyword, start, end);
    });
    // The plain search collects keyword by keyword, while the scan reports in an order of its own.
    // Sorting both by keyword, start and end makes them comparable.
    std::sort(expected.begin(), expected.end());
    std::sort(found.begin(), found.end());
    // Without this, a row in which nothing occurs would pass by comparing two empty lists.
    QVERIFY(!expected.empty());
    // Sizes first: this reports both numbers on failure, whereas the comparison below only says
    // that the lists differ.
    QCOMPARE(found.size(), expected.size());
    QVERIFY(found == expected);
}

// Nothing here needs a window, so a core application is enough and the tests run without a
// display.
QTEST_GUILESS_MAIN(TestPhrases)
#include "tst_phrases.moc"
