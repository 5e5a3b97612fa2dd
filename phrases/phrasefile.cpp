/*
 * Turns a Content into the bytes of a phrase file and back. write() builds the body first, since
 * the checksum line above is made from it, and checks nothing itself. read() compares header and
 * hash before it parses a record, then collects the records in a Content of its own, handed over
 * only once the end line has confirmed the count. Parts must go through normalizedPart() before
 * write(), as read() refuses one like "a  b" that it would change.
 */
#include "phrases/phrasefile.h"

#include <QCryptographicHash>

namespace PhraseFile {

namespace {

const QByteArray magic = QByteArrayLiteral("orvexa-phrases 1");

bool validLanguage(const QString &language)
{
    if (language == u"*")
        return true;
    if (language.size() != 2)
        return false;
    return std::all_of(language.cbegin(), language.cend(), [](QChar c) { return c >= u'a' && c <= u'z'; });
}

bool validField(const QString &field)
{
    return !field.isEmpty() && !field.contains(u'\t') && !field.contains(u'\n') && !field.contains(u'\r');
}

} // namespace

// A run of space is only remembered, and written as one space when the next character comes: "\t a
// b " gives " a b ". Applied to its own result it changes nothing, which read() relies on.
QString normalizedPart(QStringView part)
{
    QString out;
    out.reserve(part.size());
    bool space = false;
    for (const QChar c : part) {
        // Control characters count as space, so no tab or newline is left in a part to split its
        // record.
        if (c.isSpace() || c.category() == QChar::Other_Control) {
            space = true;
            continue;
        }
        if (space)
            out += u' ';
        space = false;
        out += c;
    }
    // Comes before the trailing space is added: a part of nothing but space has left out empty
    // here, and would otherwise become " ".
    if (out.isEmpty() || out == u" ")
        return {};
    if (space)
        out += u' ';
    return out;
}

QByteArray write(const Content &content)
{
    QByteArray body;
    body += "source\t" + content.source.toUtf8() + '\n';
    // Lists go before phrases, because read() checks a phrase's list index against the lists it
    // has met so far.
    for (const List &list : content.lists)
        body += "list\t" + list.name.toUtf8() + '\t' + list.language.toUtf8() + '\n';
    for (const Entry &entry : content.entries) {
        body += "phrase\t" + QByteArray::number(entry.list) + '\t' + QByteArray::number(entry.weight);
        for (const QString &part : entry.parts)
            body += '\t' + part.toUtf8();
        body += '\n';
    }
    body += "end\t" + QByteArray::number(content.entries.size()) + '\n';
    // The hash covers the last newline too; read() hashes the same bytes, all that follows the
    // second line.
    const QByteArray sum = QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex();
    return magic + '\n' + "sha256 " + sum + '\n' + body;
}

bool read(const QByteArray &data, Content *content, QString *why)
{
    const auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    const qsizetype first = data.indexOf('\n');
    if (first < 0 || data.left(first) != magic)
        return fail(QStringLiteral("it is no phrase file of this program (no \"%1\" header)")
                        .arg(QString::fromLatin1(magic)));
    const qsizetype second = data.indexOf('\n', first + 1);
    const QByteArray sumLine = data.mid(first + 1, second < 0 ? -1 : second - first - 1);
    if (second < 0 || !sumLine.startsWith("sha256 ") || sumLine.size() != 7 + 64)
        return fail(QStringLiteral("its checksum line is missing or damaged"));
    const QByteArray body = data.mid(second + 1);
    if (QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() != sumLine.mid(7))
        return fail(QStringLiteral("it is damaged or cut short: its SHA-256 does not match the one it names"));

    Content out;
    bool ended = false;
    int lineNumber = 2;
    const QList<QByteArray> lines = body.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        ++lineNumber;
        const QByteArray &line = lines[i];
        // The body's final newline leaves one empty piece after the split, which is no record; an
        // empty line further up is refused.
        if (line.isEmpty() && i == lines.size() - 1)
            break;
        const auto bad = [&](const QString &what) {
            return fail(QStringLiteral("line %1: %2").arg(lineNumber).arg(what));
        };
        if (ended)
            return bad(QStringLiteral("text after the end line"));
        const QStringList fields = QString::fromUtf8(line).split(u'\t');
        const QString &kind = fields.first();
        if (kind == u"source" && fields.size() == 2) {
            out.source = fields[1];
        } else if (kind == u"list" && fields.size() == 3) {
            if (!validField(fields[1]) || !validLanguage(fields[2]))
                return bad(QStringLiteral("a list without a name or with no language code"));
            out.lists.append({fields[1], fields[2]});
        } else if (kind == u"phrase" && fields.size() >= 4) {
            Entry entry;
            bool listOk = false;
            bool weightOk = false;
            entry.list = fields[1].toInt(&listOk);
            entry.weight = fields[2].toInt(&weightOk);
            // Checked here because PhraseLists later uses the number as an index without looking
            // again.
            if (!listOk || entry.list < 0 || entry.list >= out.lists.size())
                return bad(QStringLiteral("a phrase of no list named before it"));
            if (!weightOk || entry.weight < -100000 || entry.weight > 100000)
                return bad(QStringLiteral("a phrase with no weight"));
            for (qsizetype f = 3; f < fields.size(); ++f) {
                if (normalizedPart(fields[f]) != fields[f])
                    return bad(QStringLiteral("an empty or unnormalized part of a phrase"));
                entry.parts.append(fields[f]);
            }
            out.entries.append(std::move(entry));
        } else if (kind == u"end" && fields.size() == 2) {
            bool ok = false;
            // A count that is no number reads as 0 and would match a file without phrases, hence
            // the test of ok after the call has set it.
            if (fields[1].toLongLong(&ok) != out.entries.size() || !ok)
                return bad(QStringLiteral("the end line counts %1 phrases, the file holds %2")
                               .arg(fields[1])
                               .arg(out.entries.size()));
            ended = true;
        } else {
            return bad(QStringLiteral("not a record of a phrase file"));
        }
    }
    if (!ended)
        return fail(QStringLiteral("it has no end line"));
    *content = std::move(out);
    return true;
}

}
