/*
 * Reads phrase lists from disk in two stages. readManifest turns the manifest into ListFile
 * entries; readList takes one of them and gathers its phrases through readFile, which decodes each
 * line with decodeLine, sorts it with parseLine and follows includes on the spot, so phrases
 * arrive in the order they are met. A bad line is noted in skipped and reading goes on, while a
 * file that cannot be opened or an include loop ends the whole list with false and a reason.
 * Phrases gathered before such a failure stay in the caller's list.
 */
#include "phrases/listsource.h"

#include "phrases/phrasefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <iconv.h>

namespace ListSource {

namespace {

// Tells a wrong decoding from a right one. Many single-byte encodings accept nearly any byte, so a
// conversion without error proves little; control characters other than tab, half-width katakana
// forms and the replacement character are taken as signs of the wrong encoding. Empty text passes.
bool plausible(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t') || (u >= 0x7f && u < 0xa0) || (u >= 0xff61 && u <= 0xff9f) || u == 0xfffd)
            return false;
    }
    return true;
}

bool iconvDecode(const QByteArray &bytes, const QString &encoding, QString *text)
{
    // An encoding name that iconv does not know fails like a line that does not fit, so the caller
    // moves on to the next one.
    iconv_t cd = iconv_open("UTF-8", encoding.toLatin1().constData());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    // Room for four UTF-8 bytes for each input byte, plus 16 so that an empty line has a buffer
    // too: 10 bytes get 56. If it still ran out, iconv would report an error and the line would
    // count as not decoded.
    QByteArray out(bytes.size() * 4 + 16, Qt::Uninitialized);
    char *in = const_cast<char *>(bytes.constData());
    std::size_t inLeft = bytes.size();
    char *outPtr = out.data();
    std::size_t outLeft = out.size();
    const std::size_t done = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (done == static_cast<std::size_t>(-1) || inLeft != 0)
        return false;
    // outLeft is the unused tail: with 56 bytes of room and 44 left, 12 are kept.
    out.truncate(out.size() - static_cast<qsizetype>(outLeft));
    *text = QString::fromUtf8(out);
    return true;
}

// Where an include points, inside root: the lists name their files by
// their installed path, /etc/e2guardian/lists/phraselists/<kind>/<file>.
QString includedPath(const QString &root, const QString &written, QString *why)
{
    static const QString marker = QStringLiteral("/phraselists/");
    // Only what follows the marker counts, so /x/phraselists/a/b becomes a/b under root. The path
    // is cleaned before the test because a/../../b does not start with two dots until it is
    // reduced to ../b. An empty result tells the caller that the include was refused.
    const qsizetype at = written.indexOf(marker);
    const QString rest = at < 0 ? QString() : QDir::cleanPath(written.mid(at + marker.size()));
    if (rest.isEmpty() || rest.startsWith(u"..") || QDir::isAbsolutePath(rest)) {
        *why = QStringLiteral("an include of %1, which is no file of the phrase lists").arg(written);
        return {};
    }
    return QDir(root).filePath(rest);
}

bool readFile(const QString &root, const QString &path, const ListFile &file, QList<Phrase> *phrases,
              QList<Skipped> *skipped, QSet<QString> *reading, QString *why)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("cannot read %1: %2").arg(path, in.errorString());
        return false;
    }
    // The canonical path resolves symbolic links, so a file reached under two names is still
    // recognised as the same one.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (reading->contains(canonical)) {
        *why = QStringLiteral("%1 includes itself").arg(path);
        return false;
    }
    reading->insert(canonical);
    const QString shown = QDir(root).relativeFilePath(path);
    // The file is split as bytes, before decoding, so that each line can settle on its own
    // encoding. A final newline leaves one empty last line, which parses as Blank.
    const QList<QByteArray> lines = in.readAll().split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray bytes = lines[i];
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        QString text;
        int encoding = 0;
        if (!decodeLine(bytes, file.encodings, &text, &encoding)) {
            skipped->append({shown, int(i + 1), QStringLiteral("not written in %1").arg(file.encodings.join(u" or "))});
            continue;
        }
        Phrase phrase;
        QString include;
        QString lineWhy;
        switch (parseLine(text, &phrase, &include, &lineWhy)) {
        case LineKind::Blank:
            break;
        case LineKind::Phrase:
            // An index into file.encodings; included files are read with the same ListFile, so it
            // means the same for them.
            phrase.encoding = encoding;
            phrase.where = QStringLiteral("%1:%2").arg(shown).arg(i + 1);
            phrases->append(phrase);
            break;
        case LineKind::Include: {
            const QString target = includedPath(root, include, &lineWhy);
            if (target.isEmpty()) {
                skipped->append({shown, int(i + 1), lineWhy});
                break;
            }
            // A refused include path costs one line, but a failure inside the included file ends
            // the whole read, with why already set there.
            if (!readFile(root, target, file, phrases, skipped, reading, why))
                return false;
            break;
        }
        case LineKind::Bad:
            skipped->append({shown, int(i + 1), lineWhy});
            break;
        }
    }
    // The set holds only the files now open on the include path. Taking this one out lets two
    // files include it in turn, which adds its phrases twice; only a true loop is an error.
    reading->remove(canonical);
    return true;
}

} // namespace

// Tries the encodings in the order given and takes the first plausible result, even if a later one
// would fit as well, so their order in the manifest matters. encoding may be null; text is written
// only on success.
bool decodeLine(const QByteArray &line, const QStringList &encodings, QString *text, int *encoding)
{
    for (qsizetype e = 0; e < encodings.size(); ++e) {
        QString decoded;
        if (!iconvDecode(line, encodings[e], &decoded))
            continue;
        if (decoded.startsWith(QChar(0xfeff)))
            decoded.remove(0, 1);
        if (plausible(decoded)) {
            *text = decoded;
            if (encoding)
                *encoding = int(e);
            return true;
        }
    }
    return false;
}

// Sorts one decoded line and fills only the output that goes with its kind: phrase, include, or
// why for Bad. For "<a>, <b><40>" the loop collects a, b and 40; the comma announces another part,
// and a bracket that follows without a comma is the weight.
LineKind parseLine(QStringView line, Phrase *phrase, QString *include, QString *why)
{
    const QStringView trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
        return LineKind::Blank;
    if (trimmed.startsWith(u".Include<", Qt::CaseInsensitive)) {
        // The prefix is 9 characters long, so in ".Include</x>" the > is at 11 and the 2
        // characters from 9 are the path.
        const qsizetype close = trimmed.indexOf(u'>');
        if (close < 0) {
            *why = QStringLiteral("an include without its closing >");
            return LineKind::Bad;
        }
        *include = trimmed.mid(9, close - 9).trimmed().toString();
        return LineKind::Include;
    }
    // <part>,<part>,...<weight>, each bracket closed before the next opens.
    QStringList groups;
    qsizetype at = 0;
    bool weightNext = false;
    while (true) {
        if (at >= trimmed.size() || trimmed[at] != u'<') {
            *why = groups.isEmpty() ? QStringLiteral("not a phrase in <brackets>")
                                    : QStringLiteral("a phrase without a <weight>");
            return LineKind::Bad;
        }
        const qsizetype close = trimmed.indexOf(u'>', at + 1);
        const qsizetype nextOpen = trimmed.indexOf(u'<', at + 1);
        // Another < before the next > means that this bracket was not closed, as in "<a<b><5>".
        if (close < 0 || (nextOpen >= 0 && nextOpen < close)) {
            *why = QStringLiteral("a < without its >");
            return LineKind::Bad;
        }
        groups.append(trimmed.mid(at + 1, close - at - 1).toString());
        at = close + 1;
        if (weightNext)
            break;
        // Some lines put spaces between the brackets: "< a >, < b > <40>".
        while (at < trimmed.size() && trimmed[at].isSpace())
            ++at;
        if (at < trimmed.size() && trimmed[at] == u',') {
            ++at;
            while (at < trimmed.size() && trimmed[at].isSpace())
                ++at;
            continue;
        }
        if (at < trimmed.size() && trimmed[at] == u'<') {
            weightNext = true;
            continue;
        }
        // Neither a comma nor a bracket follows, so the line ends without a weight and is turned
        // down below.
        break;
    }
    if (!weightNext) {
        *why = QStringLiteral("a phrase without a <weight>");
        return LineKind::Bad;
    }
    bool ok = false;
    // Taking the weight off leaves just the parts, at least one, since weightNext is set only
    // after a first bracket. Negative weights are allowed, and both limits are included.
    const int weight = groups.takeLast().trimmed().toInt(&ok);
    if (!ok || weight < -100000 || weight > 100000) {
        *why = QStringLiteral("a weight that is no whole number");
        return LineKind::Bad;
    }
    // What follows the weight is a comment, with or without its #.
    Phrase out;
    out.weight = weight;
    // The phrase is built aside, so a part that normalises to nothing rejects the line and leaves
    // the caller's phrase untouched.
    for (const QString &group : std::as_const(groups)) {
        const QString part = PhraseFile::normalizedPart(group);
        if (part.isEmpty()) {
            *why = QStringLiteral("an empty part of a phrase");
            return LineKind::Bad;
        }
        out.parts.append(part);
    }
    *phrase = out;
    return LineKind::Phrase;
}

// Unlike a bad line in a list, one bad line here fails the whole manifest, and files is replaced
// only on success. Fields are split at white space, so neither a path nor the comma-separated
// encodings may contain any.
bool readManifest(const QString &manifest, QList<ListFile> *files, QString *why)
{
    QFile in(manifest);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *why = QStringLiteral("cannot read %1: %2").arg(manifest, in.errorString());
        return false;
    }
    static const QRegularExpression space(QStringLiteral("\\s+"));
    // Two lower-case letters or a lone asterisk.
    static const QRegularExpression language(QStringLiteral("^([a-z]{2}|\\*)$"));
    int number = 0;
    QList<ListFile> out;
    while (!in.atEnd()) {
        ++number;
        const QString line = QString::fromUtf8(in.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(space);
        // The path must stay relative, and two dots in a row are refused anywhere in it, even
        // inside a file name.
        if (fields.size() != 4 || !language.match(fields[1]).hasMatch() || fields[3].startsWith(u'/')
            || fields[3].contains(QStringLiteral(".."))) {
            *why = QStringLiteral("%1:%2: not <list> <language> <encodings> <file>").arg(manifest).arg(number);
            return false;
        }
        out.append({fields[0], fields[1], fields[2].split(u','), fields[3]});
    }
    // A manifest of nothing but blanks and comments is an error, not an empty success.
    if (out.isEmpty()) {
        *why = QStringLiteral("%1 names no list").arg(manifest);
        return false;
    }
    *files = out;
    return true;
}

bool readList(const QString &root, const ListFile &file, QList<Phrase> *phrases, QList<Skipped> *skipped,
              QString *why)
{
    // Each call starts with an empty set, so include loops are judged within one list.
    QSet<QString> reading;
    const QString absolute = QDir(root).absolutePath();
    return readFile(absolute, QDir(absolute).filePath(file.path), file, phrases, skipped, &reading, why);
}

}
