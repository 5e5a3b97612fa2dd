#include "places/bookmarkfile.h"

#include <QHash>

int BookmarkTree::count() const
{
    int n = 0;
    QList<const QList<Node> *> lists{&top};
    while (!lists.isEmpty()) {
        const QList<Node> *list = lists.takeLast();
        for (const Node &node : *list) {
            if (node.isFolder())
                lists.append(&node.children);
            else
                ++n;
        }
    }
    return n;
}

namespace {

// Deeper folders are read into the deepest one kept: a hostile file
// cannot make the tree deeper than the code walking it can bear.
constexpr int MaxDepth = 64;

QString decodeEntities(QStringView text)
{
    if (!text.contains(QLatin1Char('&')))
        return text.toString();
    static const QHash<QString, QString> named{
        {QStringLiteral("amp"), QStringLiteral("&")},  {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},   {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("apos"), QStringLiteral("'")}, {QStringLiteral("nbsp"), QString(QChar(0xa0))}};
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype end = text[i] == QLatin1Char('&') ? text.indexOf(QLatin1Char(';'), i) : -1;
        if (end < 0 || end - i > 10) {
            out += text[i];
            continue;
        }
        const QStringView name = text.mid(i + 1, end - i - 1);
        QString replacement;
        if (name.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            const bool hex = name.size() > 1 && (name[1] == QLatin1Char('x') || name[1] == QLatin1Char('X'));
            const uint code = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
            if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
                const char32_t c = code;
                replacement = QString::fromUcs4(&c, 1);
            }
        } else {
            replacement = named.value(name.toString().toLower());
        }
        if (replacement.isEmpty()) {
            out += text[i];
            continue;
        }
        out += replacement;
        i = end;
    }
    return out;
}

QString simplified(const QString &text)
{
    return decodeEntities(text.simplified()).trimmed();
}

// One tag: its lower-cased name ("/dl" for a closing one) and attributes.
struct Tag
{
    QString name;
    QHash<QString, QString> attributes;   // lower-cased names, decoded values
};

class Reader
{
public:
    explicit Reader(const QString &text) : m_text(text) {}

    // Text up to the next tag (appended to `text`), then that tag; false at the end.
    bool next(QString *text, Tag *tag)
    {
        while (m_at < m_text.size()) {
            const qsizetype open = m_text.indexOf(QLatin1Char('<'), m_at);
            if (open < 0) {
                *text += m_text.mid(m_at);
                m_at = m_text.size();
                return false;
            }
            *text += m_text.mid(m_at, open - m_at);
            m_at = open + 1;
            if (m_text.mid(m_at, 3) == QLatin1String("!--")) {
                const qsizetype close = m_text.indexOf(QLatin1String("-->"), m_at + 3);
                m_at = close < 0 ? m_text.size() : close + 3;
                continue;
            }
            if (readTag(tag))
                return true;
            *text += QLatin1Char('<');   // a lone "<" in a title
        }
        return false;
    }

private:
    bool isNameChar(QChar c) const { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char(':'); }

    void skipSpace()
    {
        while (m_at < m_text.size() && m_text[m_at].isSpace())
            ++m_at;
    }

    bool readTag(Tag *tag)
    {
        qsizetype at = m_at;
        const bool closing = at < m_text.size() && m_text[at] == QLatin1Char('/');
        if (closing)
            ++at;
        const qsizetype nameStart = at;
        while (at < m_text.size() && (isNameChar(m_text[at]) || (at == nameStart && m_text[at] == QLatin1Char('!'))))
            ++at;
        if (at == nameStart)
            return false;
        tag->name = (closing ? QStringLiteral("/") : QString()) + m_text.mid(nameStart, at - nameStart).toLower();
        tag->attributes.clear();
        m_at = at;
        for (;;) {
            skipSpace();
            if (m_at >= m_text.size())
                return true;
            const QChar c = m_text[m_at];
            if (c == QLatin1Char('>')) {
                ++m_at;
                return true;
            }
            if (!isNameChar(c)) {
                ++m_at;   // a stray "/" or quote
                continue;
            }
            const qsizetype start = m_at;
            while (m_at < m_text.size() && isNameChar(m_text[m_at]))
                ++m_at;
            const QString name = m_text.mid(start, m_at - start).toLower();
            skipSpace();
            QString value;
            if (m_at < m_text.size() && m_text[m_at] == QLatin1Char('=')) {
                ++m_at;
                skipSpace();
                if (m_at < m_text.size() && (m_text[m_at] == QLatin1Char('"') || m_text[m_at] == QLatin1Char('\''))) {
                    const QChar quote = m_text[m_at++];
                    qsizetype end = m_text.indexOf(quote, m_at);
                    if (end < 0)
                        end = m_text.size();
                    value = m_text.mid(m_at, end - m_at);
                    m_at = std::min(end + 1, m_text.size());
                } else {
                    const qsizetype valueStart = m_at;
                    while (m_at < m_text.size() && !m_text[m_at].isSpace() && m_text[m_at] != QLatin1Char('>'))
                        ++m_at;
                    value = m_text.mid(valueStart, m_at - valueStart);
                }
            }
            if (!tag->attributes.contains(name))
                tag->attributes.insert(name, decodeEntities(value));
        }
    }

    const QString m_text;
    qsizetype m_at = 0;
};

QDateTime dateOf(const QString &value)
{
    bool ok = false;
    qint64 n = value.trimmed().toLongLong(&ok);
    if (!ok || n <= 0)
        return {};
    // Seconds, as the format has them; some write milli- or microseconds.
    if (n > 100000000000000LL)
        n /= 1000000;
    else if (n > 100000000000LL)
        n /= 1000;
    return QDateTime::fromSecsSinceEpoch(n, Qt::UTC);
}

bool isKeptAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid())
        return false;
    if (scheme == QLatin1String("file"))
        return true;
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp"))
        && !url.host().isEmpty();
}

QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        default: out += c;
        }
    }
    return out;
}

void writeNodes(QString &out, const QList<BookmarkTree::Node> &nodes, int depth)
{
    const QString indent(4 * depth, QLatin1Char(' '));
    for (const BookmarkTree::Node &node : nodes) {
        const QString added = node.added.isValid()
            ? QStringLiteral(" ADD_DATE=\"%1\"").arg(node.added.toSecsSinceEpoch()) : QString();
        if (node.isFolder()) {
            out += indent + QStringLiteral("<DT><H3%1>%2</H3>\n").arg(added, escaped(node.title));
            out += indent + QStringLiteral("<DL><p>\n");
            writeNodes(out, node.children, depth + 1);
            out += indent + QStringLiteral("</DL><p>\n");
        } else {
            out += indent + QStringLiteral("<DT><A HREF=\"%1\"%2>%3</A>\n")
                                .arg(escaped(node.url.toString(QUrl::FullyEncoded)), added, escaped(node.title));
        }
    }
}

} // namespace

namespace BookmarkFile {

BookmarkTree read(const QByteArray &html)
{
    BookmarkTree tree;
    Reader reader(QString::fromUtf8(html));

    // The lists being filled, outermost first; the file's first <DL> is
    // the top itself. Only the last one grows, so pointers stay valid.
    QList<QList<BookmarkTree::Node> *> open;
    bool topOpened = false;
    int extraLists = 0;   // <DL>s without a folder, or past MaxDepth

    enum class In { Nothing, FolderTitle, LinkTitle } in = In::Nothing;
    QString text;                  // of the title being read
    BookmarkTree::Node pending;    // a link or folder being read
    bool folderWaiting = false;    // a folder's title read, its <DL> not yet

    auto current = [&]() -> QList<BookmarkTree::Node> & { return open.isEmpty() ? tree.top : *open.last(); };
    auto finishLink = [&] {
        if (in == In::LinkTitle) {
            pending.title = simplified(text);
            if (isKeptAddress(pending.url))
                current().append(pending);
        }
        in = In::Nothing;
    };
    auto finishFolderTitle = [&] {
        if (in == In::FolderTitle) {
            pending.title = simplified(text);
            folderWaiting = true;
        }
        in = In::Nothing;
    };
    // A folder written without its <DL> is empty.
    auto placeWaitingFolder = [&] {
        if (folderWaiting)
            current().append(pending);
        folderWaiting = false;
    };

    Tag tag;
    for (;;) {
        QString chunk;
        const bool more = reader.next(&chunk, &tag);
        if (in != In::Nothing)
            text += chunk;
        if (!more) {
            finishLink();
            finishFolderTitle();
            placeWaitingFolder();
            break;
        }
        const QString &name = tag.name;
        if (name == QLatin1String("a")) {
            finishLink();
            finishFolderTitle();
            placeWaitingFolder();
            pending = {};
            pending.url = QUrl(tag.attributes.value(QStringLiteral("href")).trimmed());
            pending.added = dateOf(tag.attributes.value(QStringLiteral("add_date")));
            in = In::LinkTitle;
            text.clear();
        } else if (name == QLatin1String("/a")) {
            finishLink();
        } else if (name == QLatin1String("h3")) {
            finishLink();
            placeWaitingFolder();
            pending = {};
            pending.added = dateOf(tag.attributes.value(QStringLiteral("add_date")));
            in = In::FolderTitle;
            text.clear();
        } else if (name == QLatin1String("/h3")) {
            finishFolderTitle();
        } else if (name == QLatin1String("dl")) {
            finishLink();
            finishFolderTitle();
            if (folderWaiting && open.size() < MaxDepth) {
                current().append(pending);
                open.append(&current().last().children);
            } else if (!topOpened && !folderWaiting) {
                topOpened = true;
            } else {
                ++extraLists;   // a folder past MaxDepth is not made: its content goes in this one
            }
            folderWaiting = false;
        } else if (name == QLatin1String("/dl")) {
            finishLink();
            finishFolderTitle();
            placeWaitingFolder();
            if (extraLists > 0)
                --extraLists;
            else if (!open.isEmpty())
                open.removeLast();
        } else if (name == QLatin1String("dt") || name == QLatin1String("dd") || name == QLatin1String("hr")
                   || name == QLatin1String("h1") || name == QLatin1String("/h1")) {
            // A new item or a description: whatever title was open ends here.
            finishLink();
            finishFolderTitle();
        }
        // Other tags (<p>, <b> inside a title, <META>) add nothing.
    }
    return tree;
}

QByteArray write(const BookmarkTree &tree)
{
    QString out = QStringLiteral(
        "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
        "<!-- This is an automatically generated file.\n"
        "     It will be read and overwritten.\n"
        "     DO NOT EDIT! -->\n"
        "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
        "<TITLE>Bookmarks</TITLE>\n"
        "<H1>Bookmarks</H1>\n"
        "<DL><p>\n");
    writeNodes(out, tree.top, 1);
    out += QStringLiteral("</DL><p>\n");
    return out.toUtf8();
}

}
