#include "spelling/personalwords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace PersonalWords {

bool acceptable(const QString &word)
{
    if (word.isEmpty() || word.size() > MaxWordLength || !word.isValidUtf16())
        return false;
    for (const QChar c : word)
        if (c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
            || c.isNonCharacter())
            return false;
    return true;
}

QStringList read(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = in.read(MaxBytes);
    QStringList words;
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString word = utf8(line);
        if (utf8.hasError() || !acceptable(word))
            continue;
        words.append(word);
    }
    // A file cut at MaxBytes may end in half a word.
    if (in.size() > MaxBytes && !words.isEmpty() && !bytes.endsWith('\n'))
        words.removeLast();
    words.removeDuplicates();
    return words;
}

bool add(const QString &file, const QString &word, QString *why)
{
    if (!acceptable(word)) {
        *why = QStringLiteral("\"%1\" is not a word that the list can hold").arg(word);
        return false;
    }
    if (read(file).contains(word))
        return true;
    // The word goes at the end of the file as it is, every other line of it
    // kept byte for byte (the reader passes over what it cannot take, but
    // the lines are the user's).
    QFile in(file);
    QByteArray text;
    if (in.exists()) {
        if (!in.open(QIODevice::ReadOnly)) {
            *why = QStringLiteral("%1 cannot be read: %2").arg(QDir::toNativeSeparators(file), in.errorString());
            return false;
        }
        text = in.read(MaxBytes + 1);
        in.close();
    }
    // Lines end as the file's last one ends.
    const qsizetype lastEnd = text.lastIndexOf('\n');
    const QByteArray lineEnd = lastEnd > 0 && text[lastEnd - 1] == '\r' ? QByteArrayLiteral("\r\n")
                                                                         : QByteArrayLiteral("\n");
    if (!text.isEmpty() && !text.endsWith('\n'))
        text += lineEnd;
    text += word.toUtf8() + lineEnd;
    // Only the first MaxBytes are read: a word past them would be lost.
    if (text.size() > MaxBytes) {
        *why = QStringLiteral("the list of your own words is full");
        return false;
    }
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit()) {
        *why = QStringLiteral("%1 cannot be written: %2").arg(QDir::toNativeSeparators(file), out.errorString());
        return false;
    }
    return true;
}

}
