// The bookmark file: what Firefox, Chrome and Edge write is read as the
// same tree, odd writing is forgiven, and what is written reads back whole.
#include "places/bookmarkfile.h"

#include <QFile>
#include <QTest>

// Feeds bookmark HTML to BookmarkFile::read and compares the resulting tree, flattened to text by
// outline(), with a hand-written one. The slots ending in _data fill a table, and Qt Test runs the
// slot of the same name once per row. Browser fixtures and odd snippets go through reading alone,
// while roundTrip() builds a tree in memory, writes it, reads it back and writes it again.
// deepFileStaysShallow() does not use outline(), because that helper recurses once per level.
class TestBookmarkFile : public QObject
{
    Q_OBJECT
private slots:
    void readsBrowsersFiles_data();
    void readsBrowsersFiles();
    void forgivesOddWriting_data();
    void forgivesOddWriting();
    void roundTrip();
    void deepFileStaysShallow();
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
    // The length is passed because the bytes begin with a NUL. Without it QByteArray would stop
    // there and this row would repeat the empty one.
    QTest::newRow("not a bookmark file") << QByteArray("\x00\xff<<<>>>&&&;\x01", 12) << QString();
    // A link without its end tag ends at the next tag, the description after <dd> is dropped, and
    // space around a title is trimmed, so "B  \n" becomes "B".
    QTest::newRow("unclosed links, lower case, description")
        << QByteArray("<dl><p><dt><a href=http://a.example/>A\n<dd>about A\n<dt><A HREF=\"http://b.example/\">B  \n</dl>")
        << "A <http://a.example/>\nB <http://b.example/>\n";
    QTest::newRow("tags and a lone < in a title")
        << QByteArray("<DL><DT><A HREF=\"http://a.example/\">Tom <b>and</b> < Jerry</A></DL>")
        << "Tom and < Jerry <http://a.example/>\n";
    // A list belongs to the heading just before it. "Empty" must stay a childless folder and not
    // take the list that follows "Full".
    QTest::newRow("folder without a list, then one")
        << QByteArray("<DL><DT><H3>Empty</H3><DT><H3>Full</H3><DL><p><DT><A HREF=\"https://x.example/\">X</A></DL><p></DL>")
        << "Empty/\nFull/\n  X <https://x.example/>\n";
    QTest::newRow("unclosed lists")
        << QByteArray("<DL><DT><H3>F</H3><DL><DT><A HREF=\"https://x.example/\">X</A>") << "F/\n  X <https://x.example/>\n";
    // Surplus end tags must not climb above the top level: the link that follows them still lands
    // there.
    QTest::newRow("more closed than opened")
        << QByteArray("<DL></DL></DL></DL><DT><A HREF=\"https://x.example/\">X</A>") << "X <https://x.example/>\n";
    QTest::newRow("addresses left out")
        << QByteArray("<DL><DT><A HREF=\"data:text/html,hi\">D</A><DT><A HREF=\"place:x\">P</A><DT><A>none</A>"
                      "<DT><A HREF=\"http://\">empty host</A><DT><A HREF=\"ftp://f.example/a\">F</A></DL>")
        << "F <ftp://f.example/a>\n";
    // An entity that can't be decoded stays as typed, so no text is lost: &#0; is kept while
    // &#65;&#x42; becomes AB. Addresses are decoded too, which turns &amp; into a plain &.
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

void TestBookmarkFile::roundTrip()
{
    BookmarkTree tree;
    const QDateTime added = QDateTime::fromSecsSinceEpoch(1765000000, Qt::UTC);
    BookmarkTree::Node inner{QStringLiteral("Inner \"quoted\" <folder>"), {}, added, {}};
    inner.children.append({QStringLiteral("Q&A <b>"), QUrl(QStringLiteral("https://x.example/a?b=1&c=\"2\"<3>")), added, {}});
    // The braces copy inner, so its child has to be appended before this line. The same holds for
    // outer and tree.top below.
    BookmarkTree::Node outer{QStringLiteral("\u00c9glise \u6559\u4f1a"), {}, added, {inner}};
    outer.children.append({QStringLiteral("Empty"), {}, {}, {}});
    tree.top = {outer, {QStringLiteral("Top"), QUrl(QStringLiteral("file:///tmp/a b.html")), {}, {}}};

    const QByteArray html = BookmarkFile::write(tree);
    QVERIFY(html.startsWith("<!DOCTYPE NETSCAPE-Bookmark-file-1>"));
    QVERIFY(html.contains("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">"));
    QVERIFY(html.contains("<TITLE>Bookmarks</TITLE>"));
    QVERIFY(html.contains("<H1>Bookmarks</H1>"));
    // Titles hold both strings, so finding either one raw would mean that markup characters went
    // out unescaped.
    QVERIFY2(!html.contains("<b>") && !html.contains("\"quoted\""), html.constData());

    const BookmarkTree back = BookmarkFile::read(html);
    QCOMPARE(outline(back.top), outline(tree.top));
    // outline() prints addresses in Qt's readable form, which can hide differences in encoding, so
    // the address with quotes and angle brackets is also compared as a QUrl.
    QCOMPARE(back.top[0].children[0].children[0].url, tree.top[0].children[0].children[0].url);
    QCOMPARE(back.top[0].children[0].children[0].added, added);
    // A node without a date must come back without one, not with the epoch or the time of reading.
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

QTEST_GUILESS_MAIN(TestBookmarkFile)
#include "tst_bookmarkfile.moc"
