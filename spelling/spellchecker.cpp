/*
 * Picks a Hunspell dictionary for a locale, then answers whether words are spelled right and what
 * could replace them. A checker comes from open(), which finds the files, settles the dictionary's
 * encoding and loads the personal words. Text passes through encode() on its way to Hunspell, and
 * suggestions come back through decode(). Answers are remembered in m_known, which has to be
 * emptied whenever Hunspell is taught a word.
 */
#include "spelling/spellchecker.h"

#include "spelling/personalwords.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>
#include <QStringEncoder>
#include <hunspell.hxx>
#include <optional>

namespace {

// The remembered answers are dropped past this many, so that a long
// document of made-up words cannot grow them without end.
constexpr qsizetype MaxKnown = 200'000;
// Hunspell takes long to suggest for long words, and has nothing to offer.
constexpr int MaxSuggestedLength = 40;

struct Found
{
    QString name, dic, aff;
};

// Hunspell needs both files, so a folder holding only one of the pair is passed over and the next
// is tried. An earlier folder wins over a later one.
std::optional<Found> find(const QStringList &folders, const QString &name)
{
    for (const QString &folder : folders) {
        const QDir dir(folder);
        const QString dic = dir.filePath(name + QStringLiteral(".dic"));
        const QString aff = dir.filePath(name + QStringLiteral(".aff"));
        if (QFileInfo(dic).isReadable() && QFileInfo(aff).isReadable())
            return Found{name, dic, aff};
    }
    return std::nullopt;
}

// Another country's dictionary of the same language ("de_DE" for "de_AT").
std::optional<Found> findLanguage(const QStringList &folders, const QString &language)
{
    for (const QString &folder : folders) {
        // Sorted by name, so the choice is the same on every run: with de_CH and de_DE in one
        // folder, "de_AT" gets de_CH.
        const QStringList dics = QDir(folder).entryList({language + QStringLiteral("_*.dic")}, QDir::Files, QDir::Name);
        for (const QString &dic : dics)
            if (auto found = find({folder}, QFileInfo(dic).completeBaseName()))
                return found;
    }
    return std::nullopt;
}

// Goes from the closest match to the loosest: "de-AT.UTF-8" becomes "de_AT", then tries de_AT,
// plain de, any de_*, and last en_US. An empty name, "C" and "POSIX" name no language and go
// straight to en_US.
std::optional<Found> lookUp(const QStringList &folders, const QString &locale)
{
    // "de_DE.UTF-8" and "de_DE@euro" name the dictionary "de_DE".
    QString name = locale.section(u'.', 0, 0).section(u'@', 0, 0);
    name.replace(u'-', u'_');
    const QString language = name.section(u'_', 0, 0);
    if (!name.isEmpty() && name != u"C" && name != u"POSIX") {
        if (auto found = find(folders, name))
            return found;
        if (auto found = find(folders, language))
            return found;
        if (auto found = findLanguage(folders, language))
            return found;
    }
    return find(folders, QStringLiteral("en_US"));
}

}

QStringList SpellChecker::defaultFolders()
{
    return {QStringLiteral("/usr/share/hunspell"), QStringLiteral("/usr/share/myspell"),
            QStringLiteral("/usr/share/myspell/dicts")};
}

std::unique_ptr<SpellChecker> SpellChecker::open(const Options &options, QString *why)
{
    const QString locale = options.locale.isEmpty() ? QLocale::system().name() : options.locale;
    const std::optional<Found> found = lookUp(options.folders, locale);
    if (!found) {
        *why = QStringLiteral("no spelling dictionary for %1 or en_US is installed").arg(locale);
        return nullptr;
    }
    std::unique_ptr<SpellChecker> checker(new SpellChecker);
    // The constructor takes the affix file first, then the word list.
    checker->m_hunspell = std::make_unique<Hunspell>(QFile::encodeName(found->aff).constData(),
                                                     QFile::encodeName(found->dic).constData());
    checker->m_encoding = QByteArray::fromStdString(checker->m_hunspell->get_dict_encoding());
    // Hunspell's "ISO8859-1" is the converters' "ISO-8859-1".
    if (checker->m_encoding.startsWith("ISO8859"))
        checker->m_encoding.insert(3, '-');
    // Checked once here, because encode() and decode() build their converters from this name
    // without testing them.
    if (!QStringEncoder(checker->m_encoding.constData()).isValid()) {
        *why = QStringLiteral("the spelling dictionary %1 is in an unknown encoding (%2)")
                   .arg(QDir::toNativeSeparators(found->dic), QString::fromLatin1(checker->m_encoding));
        return nullptr;
    }
    checker->m_language = found->name;
    checker->m_personalWords = options.personalWords;
    // m_known is still empty at this point, so adding straight to Hunspell leaves no outdated
    // answer behind.
    if (!options.personalWords.isEmpty())
        for (const QString &word : PersonalWords::read(options.personalWords))
            checker->m_hunspell->add(checker->encode(word));
    return checker;
}

SpellChecker::~SpellChecker() = default;

std::string SpellChecker::encode(QStringView word) const
{
    QString plain = word.toString();
    // Typed quotes spell the apostrophe the dictionaries know.
    plain.replace(u'\u2019', u'\'');
    QStringEncoder encoder(m_encoding.constData());
    return QByteArray(encoder(plain)).toStdString();
}

QString SpellChecker::decode(const std::string &word) const
{
    QStringDecoder decoder(m_encoding.constData());
    return decoder(QByteArrayView(word.data(), qsizetype(word.size())));
}

// The key is the word as typed, before encode() changes its quotes, so "don't" with a straight and
// with a curly apostrophe are remembered separately though Hunspell is asked the same thing.
bool SpellChecker::isCorrect(QStringView word)
{
    const QString key = word.toString();
    const auto known = m_known.constFind(key);
    if (known != m_known.cend())
        return *known;
    // Emptied before the insert, so the table never holds more than MaxKnown answers.
    if (m_known.size() >= MaxKnown)
        m_known.clear();
    const bool correct = m_hunspell->spell(encode(word));
    m_known.insert(key, correct);
    return correct;
}

QStringList SpellChecker::suggestions(const QString &word, int max)
{
    if (word.size() > MaxSuggestedLength)
        return {};
    QStringList list;
    for (const std::string &s : m_hunspell->suggest(encode(word))) {
        if (list.size() >= max)
            break;
        list.append(decode(s));
    }
    return list;
}

void SpellChecker::ignore(const QString &word)
{
    m_hunspell->add(encode(word));
    // The word may be remembered as wrong, and that answer would otherwise outlive the add.
    m_known.clear();
}

bool SpellChecker::addToDictionary(const QString &word, QString *why)
{
    // Comes first so that the word is accepted for this run even when saving it fails below.
    ignore(word);
    if (m_personalWords.isEmpty()) {
        *why = QStringLiteral("there is no data folder to keep it in");
        return false;
    }
    return PersonalWords::add(m_personalWords, word, why);
}
