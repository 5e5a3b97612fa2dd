#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>

class Hunspell;

// Hunspell with one dictionary, the user's own words and the words ignored
// for this run. Words are looked up once and remembered, so that checking
// a long text costs little more than reading it.
class SpellChecker
{
public:
    struct Options
    {
        // Where the .dic and .aff files are looked for, in this order.
        QStringList folders = defaultFolders();
        // A locale name such as "de_DE"; the system's when empty.
        QString locale;
        // The user's word list (see spelling/personalwords.h); none when empty.
        QString personalWords;
    };

    // Where Debian's hunspell-* packages put their dictionaries.
    static QStringList defaultFolders();

    // The dictionary for the locale (its language's when there is none for
    // the country), else en_US; null with the reason when none is found or
    // it cannot be read.
    static std::unique_ptr<SpellChecker> open(const Options &options, QString *why);

    ~SpellChecker();

    // The dictionary's name, such as "en_US".
    QString language() const { return m_language; }

    bool isCorrect(QStringView word);
    // Up to max replacements, the likeliest first.
    QStringList suggestions(const QString &word, int max = 5);

    // Accepted until the program ends.
    void ignore(const QString &word);
    // Accepted from now on and kept in the personal list; false with the
    // reason when it cannot be kept (it is accepted for this run anyway).
    bool addToDictionary(const QString &word, QString *why);

private:
    SpellChecker() = default;
    std::string encode(QStringView word) const;
    QString decode(const std::string &word) const;

    std::unique_ptr<Hunspell> m_hunspell;
    QString m_language;
    QByteArray m_encoding;
    QString m_personalWords;
    QHash<QString, bool> m_known;
};
