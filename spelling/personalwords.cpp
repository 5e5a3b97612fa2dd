#include "spelling/personalwords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace PersonalWords {

QString path(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("words.txt"));
}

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
    QStringList words = read(file);
    if (words.contains(word))
        return true;
    words.append(word);
    const QByteArray text = words.join(u'\n').toUtf8() + '\n';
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
