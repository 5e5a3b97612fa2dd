#include "places/bookmarkfile.h"

#include <QHash>
#include <QStringDecoder>

#include <algorithm>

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
    // The longest entity read is this long, ";" included: looking no
    // further keeps a text of many "&" linear.
    constexpr qsizetype MaxEntity = 10;
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype end = -1;
        if (text[i] == QLatin1Char('&')) {
            const qsizetype limit = std::min(text.size(), i + MaxEntity + 1);
            for (qsizetype at = i + 1; at < limit && end < 0; ++at) {
                if (text[at] == QLatin1Char(';'))
                    end = at;
            }
        }
        if (end < 0) {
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

bool isHtmlSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')
        || c == QLatin1Char('\f');
}

// A title or description as a browser shows it: a line break or tab, with
// the spaces around it, is one space; spaces the user typed stay.
QString cleaned(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        if (!isHtmlSpace(text[i])) {
            out += text[i++];
            continue;
        }
        const qsizetype start = i;
        bool broken = false;
        for (; i < text.size() && isHtmlSpace(text[i]); ++i)
            broken = broken || text[i] != QLatin1Char(' ');
        if (broken)
            out += QLatin1Char(' ');
        else
            out += QStringView(text).mid(start, i - start);
    }
    return decodeEntities(out).trimmed();
}

// --- The file's charset ------------------------------------------------------

// The attributes of the tag that starts at `at` (after its name), lower-cased.
QHash<QByteArray, QByteArray> byteAttributes(const QByteArray &text, qsizetype at)
{
    QHash<QByteArray, QByteArray> attributes;
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '/'; };
    while (at < text.size() && text[at] != '>') {
        if (space(text[at])) {
            ++at;
            continue;
        }
        const qsizetype start = at;
        while (at < text.size() && !space(text[at]) && text[at] != '=' && text[at] != '>')
            ++at;
        const QByteArray name = text.mid(start, at - start);
        QByteArray value;
        while (at < text.size() && space(text[at]) && text[at] != '/')
            ++at;
        if (at < text.size() && text[at] == '=') {
            ++at;
            while (at < text.size() && space(text[at]))
                ++at;
            if (at < text.size() && (text[at] == '"' || text[at] == '\'')) {
                const char quote = text[at++];
                const qsizetype end = text.indexOf(quote, at);
                value = text.mid(at, end < 0 ? -1 : end - at);
                at = end < 0 ? text.size() : end + 1;
            } else {
                const qsizetype valueStart = at;
                while (at < text.size() && !space(text[at]) && text[at] != '>')
                    ++at;
                value = text.mid(valueStart, at - valueStart);
            }
        }
        if (!name.isEmpty() && !attributes.contains(name))
            attributes.insert(name, value.trimmed());
    }
    return attributes;
}

// The charset the file states in a <META> among its first bytes, as a
// browser's prescan finds it; empty when it states none.
QByteArray statedCharset(const QByteArray &html)
{
    const QByteArray head = html.left(1024).toLower();
    for (qsizetype at = head.indexOf("<meta"); at >= 0; at = head.indexOf("<meta", at)) {
        at += 5;
        const QHash<QByteArray, QByteArray> attributes = byteAttributes(head, at);
        if (const QByteArray charset = attributes.value("charset"); !charset.isEmpty())
            return charset;
        if (attributes.value("http-equiv") != "content-type")
            continue;
        const QByteArray content = attributes.value("content");
        qsizetype from = content.indexOf("charset");
        if (from < 0)
            continue;
        from += 7;
        while (from < content.size() && content[from] == ' ')
            ++from;
        if (from >= content.size() || content[from] != '=')
            continue;
        ++from;
        while (from < content.size() && (content[from] == ' ' || content[from] == '"' || content[from] == '\''))
            ++from;
        qsizetype end = from;
        while (end < content.size() && content[end] != ';' && content[end] != ' ' && content[end] != '"' && content[end] != '\'')
            ++end;
        if (end > from)
            return content.mid(from, end - from);
    }
    return {};
}

// The file's text: a byte order mark wins over what the file states.
QString decodedFile(const QByteArray &html)
{
    if (html.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(html.mid(3));
    if (html.startsWith("\xFF\xFE") || html.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(html.startsWith("\xFF") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return utf16(QByteArrayView(html).sliced(2));
    }
    // Names browsers read as another: the old Mac's own for Mac Roman;
    // Latin-1 and ASCII as windows-1252, which they are in practice; a
    // file whose stated UTF-16 or UTF-32 was read as ASCII to find it is
    // neither.
    static const QHash<QByteArray, QByteArray> meant{
        {"x-mac-system", "macintosh"}, {"x-mac-roman", "macintosh"},    {"mac", "macintosh"},
        {"iso-8859-1", "windows-1252"}, {"iso8859-1", "windows-1252"},  {"latin1", "windows-1252"},
        {"l1", "windows-1252"},         {"us-ascii", "windows-1252"},   {"ascii", "windows-1252"},
        {"utf-16", "utf-8"},            {"utf-16le", "utf-8"},          {"utf-16be", "utf-8"},
        {"utf-32", "utf-8"},            {"utf-32le", "utf-8"},          {"utf-32be", "utf-8"}};
    const QByteArray stated = statedCharset(html);
    if (!stated.isEmpty()) {
        QStringDecoder decoder(meant.value(stated, stated).constData());
        if (decoder.isValid())
            return decoder(html);
    }
    return QString::fromUtf8(html);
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
        const QString description = node.description.isEmpty()
            ? QString() : indent + QStringLiteral("<DD>%1\n").arg(escaped(node.description));
        if (node.isFolder()) {
            out += indent + QStringLiteral("<DT><H3%1>%2</H3>\n").arg(added, escaped(node.title));
            out += description;
            out += indent + QStringLiteral("<DL><p>\n");
            writeNodes(out, node.children, depth + 1);
            out += indent + QStringLiteral("</DL><p>\n");
        } else {
            const QString tags = node.tags.isEmpty() ? QString() : QStringLiteral(" TAGS=\"%1\"").arg(escaped(node.tags));
            out += indent + QStringLiteral("<DT><A HREF=\"%1\"%2%3>%4</A>\n")
                                .arg(escaped(node.url.toString(QUrl::FullyEncoded)), added, tags, escaped(node.title));
            out += description;
        }
    }
}

} // namespace

namespace BookmarkFile {

BookmarkTree read(const QByteArray &html)
{
    BookmarkTree tree;
    Reader reader(decodedFile(html));

    // The lists being filled, outermost first; the file's first <DL> is
    // the top itself. Only the last one grows, so pointers stay valid.
    QList<QList<BookmarkTree::Node> *> open;
    bool topOpened = false;
    int extraLists = 0;   // <DL>s without a folder, or past MaxDepth

    enum class In { Nothing, FolderTitle, LinkTitle, Description } in = In::Nothing;
    QString text;                  // of the title or description being read
    BookmarkTree::Node pending;    // a link or folder being read
    bool folderWaiting = false;    // a folder's title read, its <DL> not yet
    // What a <DD> now describes: the link just read (the last of the
    // current list), the folder waiting for its <DL>, or nothing.
    enum class Describes { Nothing, LastLink, WaitingFolder } describes = Describes::Nothing;

    auto current = [&]() -> QList<BookmarkTree::Node> & { return open.isEmpty() ? tree.top : *open.last(); };
    auto finishDescription = [&] {
        if (in == In::Description) {
            if (describes == Describes::LastLink && !current().isEmpty())
                current().last().description = cleaned(text);
            else if (describes == Describes::WaitingFolder && folderWaiting)
                pending.description = cleaned(text);
            in = In::Nothing;
        }
        describes = Describes::Nothing;
    };
    auto finishLink = [&] {
        if (in == In::LinkTitle) {
            pending.title = cleaned(text);
            const bool kept = isKeptAddress(pending.url);
            if (kept)
                current().append(pending);
            describes = kept ? Describes::LastLink : Describes::Nothing;
            in = In::Nothing;
        }
    };
    auto finishFolderTitle = [&] {
        if (in == In::FolderTitle) {
            pending.title = cleaned(text);
            folderWaiting = true;
            describes = Describes::WaitingFolder;
            in = In::Nothing;
        }
    };
    // Whatever was being read ends at a tag of the file's structure.
    auto finishAll = [&] {
        finishDescription();
        finishLink();
        finishFolderTitle();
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
            finishAll();
            placeWaitingFolder();
            break;
        }
        const QString &name = tag.name;
        if (name == QLatin1String("a")) {
            finishAll();
            placeWaitingFolder();
            pending = {};
            pending.url = QUrl(tag.attributes.value(QStringLiteral("href")).trimmed());
            pending.added = dateOf(tag.attributes.value(QStringLiteral("add_date")));
            pending.tags = tag.attributes.value(QStringLiteral("tags")).trimmed();
            in = In::LinkTitle;
            text.clear();
        } else if (name == QLatin1String("/a")) {
            finishLink();
        } else if (name == QLatin1String("h3")) {
            finishAll();
            placeWaitingFolder();
            pending = {};
            pending.added = dateOf(tag.attributes.value(QStringLiteral("add_date")));
            in = In::FolderTitle;
            text.clear();
        } else if (name == QLatin1String("/h3")) {
            finishFolderTitle();
        } else if (name == QLatin1String("dd")) {
            // The description of what was just read, up to the next item.
            finishLink();
            finishFolderTitle();
            const Describes what = describes;
            finishDescription();
            describes = what;
            if (describes != Describes::Nothing) {
                in = In::Description;
                text.clear();
            }
        } else if (name == QLatin1String("dl")) {
            finishAll();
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
            finishAll();
            placeWaitingFolder();
            if (extraLists > 0)
                --extraLists;
            else if (!open.isEmpty())
                open.removeLast();
        } else if (name == QLatin1String("dt") || name == QLatin1String("hr") || name == QLatin1String("h1")
                   || name == QLatin1String("/h1")) {
            // A new item: whatever was open ends here.
            finishAll();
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
