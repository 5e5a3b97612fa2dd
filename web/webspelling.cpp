/*
 * Picks the spelling dictionary for the engine's profile and hands the user's own words to it.
 * enable() first rewrites the profile's custom dictionary from the personal words, then finds a
 * .bdic name through dictionariesFolder() and language(), and turns checking on only if there is
 * one. addWord() stores a word in the personal list, then rewrites the same custom dictionary, so
 * that file is a copy and the personal list is the source.
 */
#include "web/webspelling.h"

#include "spelling/personalwords.h"

#include "base/logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QWebEngineProfile>

namespace WebSpelling {

QString dictionariesFolder()
{
    const QString set = qEnvironmentVariable("QTWEBENGINE_DICTIONARIES_PATH");
    if (!set.isEmpty())
        return set;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/qtwebengine_dictionaries");
}

QString language(const QString &folder, const QString &locale)
{
    const QDir dir(folder);
    const auto has = [&dir](const QString &name) { return QFileInfo(dir.filePath(name + ".bdic")).isFile(); };
    // Drops the encoding and modifier: "de_DE.UTF-8" becomes "de-DE" here, and lang becomes "de".
    QString name = locale.section(u'.', 0, 0).section(u'@', 0, 0);
    name.replace(u'_', u'-');
    const QString lang = name.section(u'-', 0, 0);
    if (!name.isEmpty() && name != u"C" && name != u"POSIX") {
        if (has(name))
            return name;
        if (has(lang))
            return lang;
        // Sorted by name, so the choice is stable: for de_LU with only de-AT.bdic and de-DE.bdic
        // there, the result is "de-AT".
        const QStringList others = dir.entryList({lang + QStringLiteral("-*.bdic")}, QDir::Files, QDir::Name);
        if (!others.isEmpty())
            return QFileInfo(others.first()).completeBaseName();
    }
    return has(QStringLiteral("en-US")) ? QStringLiteral("en-US") : QString();
}

namespace {

// Where the engine keeps a profile's custom dictionary, one word a line.
QString customDictionary(QWebEngineProfile *profile)
{
    if (profile->isOffTheRecord() || profile->persistentStoragePath().isEmpty())
        return {};
    return QDir(profile->persistentStoragePath()).filePath(QStringLiteral("Custom Dictionary.txt"));
}

void writeCustomDictionary(QWebEngineProfile *profile, const QString &personalWords)
{
    const QString file = customDictionary(profile);
    if (file.isEmpty() || personalWords.isEmpty())
        return;
    // QSaveFile replaces the old dictionary only on commit(), so a failed write leaves the
    // previous one whole.
    QSaveFile out(file);
    const QByteArray text = PersonalWords::read(personalWords).join(u'\n').toUtf8() + '\n';
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit())
        qCWarning(lcWeb, "%s cannot be written: %s", qPrintable(QDir::toNativeSeparators(file)),
                  qPrintable(out.errorString()));
}

}

bool addWord(QWebEngineProfile *profile, const QString &personalWords, const QString &word, QString *why)
{
    if (personalWords.isEmpty()) {
        *why = QStringLiteral("there is no data folder to keep it in");
        return false;
    }
    if (!PersonalWords::add(personalWords, word, why))
        return false;
    // A failure here is only logged: the word is already in the personal list, and the next
    // enable() writes the dictionary again.
    writeCustomDictionary(profile, personalWords);
    return true;
}

void enable(QWebEngineProfile *profile, const QString &personalWords)
{
    writeCustomDictionary(profile, personalWords);
    const QString folder = dictionariesFolder();
    const QString lang = language(folder, QLocale::system().name());
    if (lang.isEmpty()) {
        qCWarning(lcWeb, "page text fields check no spelling: no dictionary for %s or en-US in %s",
                  qPrintable(QLocale::system().name()), qPrintable(QDir::toNativeSeparators(folder)));
        return;
    }
    profile->setSpellCheckLanguages({lang});
    profile->setSpellCheckEnabled(true);
}

}
