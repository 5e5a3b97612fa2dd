#pragma once

#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

// The words a page is found by as the user types, and the words typed:
// both lower-cased the same way so a typed word matches the start of one.
namespace PlacesWords {

// Longer words are kept cut; typed ones are cut the same, so they still match.
constexpr int MaxLength = 100;
// A page with a huge title should not swell the index.
constexpr int MaxPerPage = 64;

inline QString clip(QString word)
{
    if (word.size() > MaxLength) {
        word.truncate(MaxLength);
        if (word.back().isHighSurrogate())
            word.chop(1);
    }
    return word;
}

// The address as the user reads it: Unicode host, decoded path.
inline QString decoded(const QUrl &url)
{
    return QUrl::fromPercentEncoding(url.toString(QUrl::RemoveUserInfo).toUtf8());
}

// The address from its host on: "example.org/path" for
// "https://www.example.org/path", so typing an address finds it.
inline QString stripped(const QUrl &url)
{
    QString text = QUrl::fromPercentEncoding(url.toString(QUrl::RemoveScheme | QUrl::RemoveUserInfo).toUtf8()).toLower();
    if (text.startsWith(QLatin1String("//")))
        text.remove(0, 2);
    if (text.startsWith(QLatin1String("www.")))
        text.remove(0, 4);
    return clip(text);
}

// Runs of letters and digits, lower-cased.
inline void splitInto(const QString &text, QStringList &words, QSet<QString> &seen)
{
    const QString lower = text.toLower();
    qsizetype start = -1;
    for (qsizetype i = 0; i <= lower.size() && words.size() < MaxPerPage; ++i) {
        const bool inWord = i < lower.size()
            && (lower[i].isLetterOrNumber() || lower[i].isMark() || lower[i].isSurrogate());
        if (inWord && start < 0) {
            start = i;
        } else if (!inWord && start >= 0) {
            const QString word = clip(lower.mid(start, i - start));
            if (!seen.contains(word)) {
                seen.insert(word);
                words << word;
            }
            start = -1;
        }
    }
}

// A page's words: its stripped address, then those of its titles (the
// page's and its bookmarks'), then those of its address.
inline QStringList ofPage(const QUrl &url, const QStringList &titles)
{
    QStringList words;
    QSet<QString> seen;
    const QString whole = stripped(url);
    if (!whole.isEmpty()) {
        words << whole;
        seen.insert(whole);
    }
    for (const QString &title : titles)
        splitInto(title, words, seen);
    splitInto(decoded(url), words, seen);
    return words;
}

// The words typed, lower-cased, a scheme and "www." taken off as the
// stripped address has them; a word that starts another is left out.
inline QStringList ofTyped(const QString &typed)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    static const QRegularExpression scheme(QStringLiteral("^[a-z][a-z0-9+.-]*://"));
    QStringList words;
    for (const QString &part : typed.split(space, Qt::SkipEmptyParts)) {
        QString word = part.toLower();
        const QRegularExpressionMatch match = scheme.match(word);
        if (match.hasMatch() && match.capturedLength() < word.size())
            word.remove(0, match.capturedLength());
        if (word.startsWith(QLatin1String("www.")) && word.size() > 4)
            word.remove(0, 4);
        words << clip(word);
    }
    QStringList kept;
    for (qsizetype i = 0; i < words.size(); ++i) {
        bool covered = false;
        for (qsizetype j = 0; j < words.size() && !covered; ++j)
            covered = j != i && words[j].startsWith(words[i]) && (words[j] != words[i] || j < i);
        if (!covered)
            kept << words[i];
    }
    return kept;
}

// The least string greater than every word starting with `prefix`, for
// an index range (SQLite compares UTF-8 bytes, which keeps code point order).
inline QString after(const QString &prefix)
{
    return prefix + QChar(QChar::highSurrogate(0x10FFFF)) + QChar(QChar::lowSurrogate(0x10FFFF));
}

}
