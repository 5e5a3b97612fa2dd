// The bookmark file: what Firefox, Chrome and Edge write is read as the
// same tree, in the charset the file states or its byte order mark gives,
// odd writing is forgiven, tags and descriptions are kept, and what is
// written reads back whole.
#include "places/bookmarkfile.h"

#include <QFile>
#include <QTest>

class TestBookmarkFile : public QObject
{
    Q_OBJECT
private slots:
    void readsBrowsersFiles_data();
    void readsBrowsersFiles();
    void forgivesOddWriting_data();
    void forgivesOddWriting();
    void charsets_data();
    void charsets();
    void keepsTagsAndDescriptions();
    void roundTrip();
    void deepFileStaysShallow();
    void manyAmpersandsReadInLinearTime();
};

namespace {

// One line per node: indented by depth, "title <address>" or "title/" for a folder.
QString outline(const QList<BookmarkTree::Node> &nodes, int depth = 0)
{
    QString out;
    for (const BookmarkTree::Node &node : nodes) {
        out += QString(2 * depth, QLatin1Char(' ')) + node.title
            + (node.isFolder() ? QStringLiteral("/") : QStringLiteral(" <%1>").arg(node.url.toString())) + QLatin1Char('\n');
        out += outline(node.children, depth + 1);
    }
    return out;
}

// A file that can't be opened comes back as an empty array, so callers must check for emptiness,
// or a missing fixture would look like a reading error.
QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(ORVEXA_PLACES_FIXTURES "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void TestBookmarkFile::readsBrowsersFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("tree");
    // Counts bookmarks and leaves folders out: the Chrome tree has five nodes, two of them
    // folders, so its count is 3.
    QTest::addColumn<int>("count");
    QTest::addColumn<qint64>("firstAdded");
    QTest::newRow("Firefox") << "firefox-bookmarks.html"
                             << "Bible Gateway <https://www.biblegateway.com/>\n"
                                "Bookmarks Toolbar/\n"
                                "  Tom & Jerry <3 \u2013 \u263a <https://example.org/search?a=1&b=2>\n"
                                "Other Bookmarks/\n"
                             << 2 << qint64(1700000000);
    QTest::newRow("Chrome") << "chrome-bookmarks.html"
                            << "Bookmarks bar/\n"
                               "  Example <https://www.example.com/>\n"
                               "  Church/\n"
                               "    Sermons <https://church.example/sermons?id=5&lang=en>\n"
                               "Notes <file:///home/anna/notes.html>\n"
                            << 3 << qint64(1700000000);
    QTest::newRow("Edge") << "edge-bookmarks.html"
                          << "Favorites Bar/\n"
                             "  Bing <http://www.bing.com/>\n"
                             "  Links/\n"
                             "King \"James\" Version <https://www.example.net/kjv?v=1>\n"
                          << 2 << qint64(1700000000);
}

void TestBookmarkFile::readsBrowsersFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, tree);
    QFETCH(int, count);
    QFETCH(qint64, firstAdded);
    const QByteArray html = fixture(file);
    QVERIFY(!html.isEmpty());
    const BookmarkTree read = BookmarkFile::read(html);
    QCOMPARE(outline(read.top), tree);
    QCOMPARE(read.count(), count);
    // The first node is a bookmark in the Firefox file but a folder in the Chrome and Edge files,
    // so this covers the dates of both kinds.
    QCOMPARE(read.top.first().added.toSecsSinceEpoch(), firstAdded);
}

void TestBookmarkFile::forgivesOddWriting_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<QString>("tree");
    QTest::newRow("nothing") << QByteArray() << QString();
    QTest::newRow("not a bookmark file") << QByteArray("\x00\xff<<<>>>&&&;\x01", 12) << QString();
    QTest::newRow("unclosed links, lower case, description")
        << QByteArray("<dl><p><dt><a href=http://a.example/>A\n<dd>about A\n<dt><A HREF=\"http://b.example/\">B  \n</dl>")
        << "A <http://a.example/>\nB <http://b.example/>\n";
    QTest::newRow("tags and a lone < in a title")
        << QByteArray("<DL><DT><A HREF=\"http://a.example/\">Tom <b>and</b> < Jerry</A></DL>")
        << "Tom and < Jerry <http://a.example/>\n";
    QTest::newRow("folder without a list, then one")
        << QByteArray("<DL><DT><H3>Empty</H3><DT><H3>Full</H3><DL><p><DT><A HREF=\"https://x.example/\">X</A></DL><p></DL>")
        << "Empty/\nFull/\n  X <https://x.example/>\n";
    QTest::newRow("unclosed lists")
        << QByteArray("<DL><DT><H3>F</H3><DL><DT><A HREF=\"https://x.example/\">X</A>") << "F/\n  X <https://x.example/>\n";
    QTest::newRow("more closed than opened")
        << QByteArray("<DL></DL></DL></DL><DT><A HREF=\"https://x.example/\">X</A>") << "X <https://x.example/>\n";
    QTest::newRow("addresses left out")
        << QByteArray("<DL><DT><A HREF=\"data:text/html,hi\">D</A><DT><A HREF=\"place:x\">P</A><DT><A>none</A>"
                      "<DT><A HREF=\"http://\">empty host</A><DT><A HREF=\"ftp://f.example/a\">F</A></DL>")
        << "F <ftp://f.example/a>\n";
    QTest::newRow("spacing as written, line breaks and tabs as one space")
        << QByteArray("<DL><DT><A HREF=\"http://a.example/\">  Two  spaces\n\t  and   a\r\nbreak  </A>"
                      "<DT><H3>A   folder</H3></DL>")
        << "Two  spaces and   a break <http://a.example/>\nA   folder/\n";
    QTest::newRow("entities, good and bad")
        << QByteArray("<DL><DT><A HREF=\"https://x.example/?a=1&amp;b=2\">&AMP; &#0; &#xZZ; &bogus; &#65;&#x42;&</A></DL>")
        << "& &#0; &#xZZ; &bogus; AB& <https://x.example/?a=1&b=2>\n";
}

void TestBookmarkFile::forgivesOddWriting()
{
    QFETCH(QByteArray, html);
    QFETCH(QString, tree);
    QCOMPARE(outline(BookmarkFile::read(html).top), tree);
}

void TestBookmarkFile::charsets_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<QString>("title");
    const QByteArray link("<DL><DT><A HREF=\"https://x.example/\">");
    // Mac Roman: 0x8E e acute, 0xD2 and 0xD3 curly double quotes, 0xA5 a bullet.
    const QByteArray macRoman("Caf\x8E \xD2" "Amen\xD3 \xA5</A></DL>");
    const QString meant = QStringLiteral("Caf\u00e9 \u201cAmen\u201d \u2022");
    QTest::newRow("X-MAC-SYSTEM")
        << "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=X-MAC-SYSTEM\">" + link + macRoman << meant;
    QTest::newRow("x-mac-roman, attributes in another order")
        << "<meta content='text/html;charset=x-mac-roman' http-equiv=content-type>" + link + macRoman << meant;
    QTest::newRow("meta charset, unquoted") << "<meta charset=macintosh>" + link + macRoman << meant;
    QTest::newRow("after a comment and a title")
        << "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<!-- written by hand -->\n<TITLE>Bookmarks</TITLE>\n"
           "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=x-mac-roman\">\n" + link + macRoman
        << meant;
    QTest::newRow("windows-1252")
        << "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1252\">" + link + "\x93" "Amen\x94 \x80 \xe9</A>"
        << QStringLiteral("\u201cAmen\u201d \u20ac \u00e9");
    // As browsers read it: windows-1252, which has more than Latin-1.
    QTest::newRow("iso-8859-1")
        << "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=ISO-8859-1\">" + link + "\xe9gl\xeese \x93</A>"
        << QStringLiteral("\u00e9gl\u00eese \u201c");
    QTest::newRow("UTF-8 stated") << "<meta charset=\"UTF-8\">" + link + "\xc3\xa9 \xe2\x80\x9c</A>" << QStringLiteral("\u00e9 \u201c");
    QTest::newRow("none stated: UTF-8") << link + "\xc3\xa9 \xe2\x80\x9c</A>" << QStringLiteral("\u00e9 \u201c");
    QTest::newRow("one unknown: UTF-8")
        << "<meta charset=\"no-such-charset\">" + link + "\xc3\xa9</A>" << QStringLiteral("\u00e9");
    QTest::newRow("UTF-8 mark over the META")
        << "\xEF\xBB\xBF<meta charset=x-mac-roman>" + link + "\xc3\xa9 \xe2\x80\x9c</A>" << QStringLiteral("\u00e9 \u201c");
    const QString utf16Text = QStringLiteral("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=x-mac-roman\">"
                                             "<DL><DT><A HREF=\"https://x.example/\">\u00e9glise \u6559\u4f1a \U0001F54A</A></DL>");
    QByteArray little("\xFF\xFE"), big("\xFE\xFF");
    for (QChar c : utf16Text) {
        little += char(c.unicode() & 0xff);
        little += char(c.unicode() >> 8);
        big += char(c.unicode() >> 8);
        big += char(c.unicode() & 0xff);
    }
    QTest::newRow("UTF-16 LE with its mark") << little << QStringLiteral("\u00e9glise \u6559\u4f1a \U0001F54A");
    QTest::newRow("UTF-16 BE with its mark") << big << QStringLiteral("\u00e9glise \u6559\u4f1a \U0001F54A");
}

void TestBookmarkFile::charsets()
{
    QFETCH(QByteArray, html);
    QFETCH(QString, title);
    const BookmarkTree tree = BookmarkFile::read(html);
    QCOMPARE(tree.count(), 1);
    QCOMPARE(tree.top.first().title, title);
    QCOMPARE(tree.top.first().url, QUrl(QStringLiteral("https://x.example/")));
}

void TestBookmarkFile::keepsTagsAndDescriptions()
{
    // As Firefox writes them; a description may run over lines.
    const QByteArray html("<DL><p>\n"
                          "<DT><H3 ADD_DATE=\"1700000000\">Church</H3>\n"
                          "<DD>Our church&#39;s pages\n"
                          "<DL><p>\n"
                          "    <DT><A HREF=\"https://church.example/\" TAGS=\"church,sunday\">Church</A>\n"
                          "    <DD>Times &amp; news\n    of the week\n"
                          "    <DT><A HREF=\"https://b.example/\">B</A>\n"
                          "</DL><p>\n"
                          "<DT><A HREF=\"javascript:x()\" TAGS=\"no\">Script</A>\n"
                          "<DD>Not the folder's\n"
                          "<DT><A HREF=\"https://c.example/\">C</A>\n"
                          "<DD>C  itself</DL>\n");
    const BookmarkTree tree = BookmarkFile::read(html);
    QCOMPARE(outline(tree.top), QStringLiteral("Church/\n  Church <https://church.example/>\n  B <https://b.example/>\n"
                                               "C <https://c.example/>\n"));
    const BookmarkTree::Node &folder = tree.top[0];
    QCOMPARE(folder.description, QStringLiteral("Our church's pages"));
    QCOMPARE(folder.children[0].tags, QStringLiteral("church,sunday"));
    QCOMPARE(folder.children[0].description, QStringLiteral("Times & news of the week"));
    QVERIFY(folder.children[1].tags.isEmpty() && folder.children[1].description.isEmpty());
    QCOMPARE(tree.top[1].description, QStringLiteral("C  itself"));

    const QByteArray written = BookmarkFile::write(tree);
    QVERIFY2(written.contains("<A HREF=\"https://church.example/\" TAGS=\"church,sunday\">Church</A>\n"
                              "        <DD>Times &amp; news of the week\n"),
             written.constData());
    QVERIFY2(written.contains("<H3 ADD_DATE=\"1700000000\">Church</H3>\n    <DD>Our church's pages\n    <DL><p>"),
             written.constData());
    const BookmarkTree back = BookmarkFile::read(written);
    QCOMPARE(back.top[0].description, folder.description);
    QCOMPARE(back.top[0].children[0].tags, folder.children[0].tags);
    QCOMPARE(back.top[0].children[0].description, folder.children[0].description);
    QCOMPARE(back.top[1].description, tree.top[1].description);
    QCOMPARE(BookmarkFile::write(back), written);
}

void TestBookmarkFile::roundTrip()
{
    BookmarkTree tree;
    const QDateTime added = QDateTime::fromSecsSinceEpoch(1765000000, Qt::UTC);
    BookmarkTree::Node inner{QStringLiteral("Inner \"quoted\" <folder>"), {}, added, {}};
    inner.children.append({QStringLiteral("Q&A  <b>"), QUrl(QStringLiteral("https://x.example/a?b=1&c=\"2\"<3>")), added, {},
                           QStringLiteral("a,b & \"c\""), QStringLiteral("What  <i>is</i> & \"was\"")});
    BookmarkTree::Node outer{QStringLiteral("\u00c9glise \u6559\u4f1a"), {}, added, {inner}, {}, QStringLiteral("A folder's")};
    outer.children.append({QStringLiteral("Empty"), {}, {}, {}, {}, {}});
    tree.top = {outer, {QStringLiteral("Top   spaced"), QUrl(QStringLiteral("file:///tmp/a b.html")), {}, {}, {}, {}}};

    const QByteArray html = BookmarkFile::write(tree);
    QVERIFY(html.startsWith("<!DOCTYPE NETSCAPE-Bookmark-file-1>"));
    QVERIFY(html.contains("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">"));
    QVERIFY(html.contains("<TITLE>Bookmarks</TITLE>"));
    QVERIFY(html.contains("<H1>Bookmarks</H1>"));
    QVERIFY2(!html.contains("<b>") && !html.contains("\"quoted\""), html.constData());

    const BookmarkTree back = BookmarkFile::read(html);
    QCOMPARE(outline(back.top), outline(tree.top));
    QCOMPARE(back.top[0].children[0].children[0].url, tree.top[0].children[0].children[0].url);
    QCOMPARE(back.top[0].children[0].children[0].added, added);
    QCOMPARE(back.top[0].children[0].children[0].tags, tree.top[0].children[0].children[0].tags);
    QCOMPARE(back.top[0].children[0].children[0].description, tree.top[0].children[0].children[0].description);
    QCOMPARE(back.top[0].description, tree.top[0].description);
    QVERIFY(!back.top[1].added.isValid());
    // Writing what was read changes nothing.
    QCOMPARE(BookmarkFile::write(back), html);
}

void TestBookmarkFile::deepFileStaysShallow()
{
    // A hostile file nests folders far past anything a walk over the tree
    // could bear; the bookmark at the bottom still comes.
    QByteArray html("<DL><p>");
    for (int i = 0; i < 100000; ++i)
        html += "<DT><H3>f</H3><DL><p>";
    html += "<DT><A HREF=\"https://deep.example/\">Deep</A>";
    const BookmarkTree tree = BookmarkFile::read(html);
    QCOMPARE(tree.count(), 1);
    int depth = 0;
    const QList<BookmarkTree::Node> *level = &tree.top;
    // Goes down by pointer instead of recursion, following the first child. The bookmark must
    // therefore be at the end of that chain, after at most 65 folders out of the 100000 opened.
    while (!level->isEmpty() && level->first().isFolder()) {
        level = &level->first().children;
        ++depth;
    }
    QVERIFY2(depth <= 65, qPrintable(QString::number(depth)));
    QCOMPARE(level->first().url, QUrl(QStringLiteral("https://deep.example/")));
    QVERIFY(BookmarkFile::write(tree).contains("https://deep.example/"));
}

void TestBookmarkFile::manyAmpersandsReadInLinearTime()
{
    // Each "&" once looked for its ";" to the end of the title: 1 MiB of
    // them took half a minute, this would take many minutes, past the
    // test's time-out.
    const qsizetype size = 4 * 1024 * 1024;
    const QByteArray html = "<DL><DT><A HREF=\"https://x.example/\">" + QByteArray(size, '&') + "</A></DL>";
    const BookmarkTree tree = BookmarkFile::read(html);
    QCOMPARE(tree.count(), 1);
    QCOMPARE(tree.top.first().title.size(), size);
    QVERIFY(tree.top.first().title == QString(size, QLatin1Char('&')));
}

QTEST_GUILESS_MAIN(TestBookmarkFile)
#include "tst_bookmarkfile.moc"
