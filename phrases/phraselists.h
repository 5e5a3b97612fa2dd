#pragma once

// Judges a page's words by weighted phrase lists, compiled at build time
// from e2guardian's lists (make-phrases, phrasefile.h) into phrases.dat.
//
// The lists' meaning: <phrase><weight> counts when the phrase occurs, and
// <a>,<b><weight> when all its parts do, each phrase once a page however
// often it occurs; a part written with a space at its start must begin a
// word, one at its end end a word; case does not matter.
//
// One change: a list written for one language counts only on pages in that
// language, its lang attribute when the page gives one, else the language
// LanguageGuess tells from its text. A kind of list with no list in the
// page's language (German good phrases, say) is judged by its English
// list, the base the others add to; lists of words every language shares
// (language "*", the general gambling list) count everywhere. A page whose
// language cannot be told is judged by every list, as the lists alone would.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <vector>

class PhraseMatcher;

class PhraseLists
{
public:
    // The compiled data file; null with why when it cannot be read whole.
    static std::shared_ptr<const PhraseLists> load(const QString &file, QString *why);
    // The same from the file's bytes.
    static std::shared_ptr<const PhraseLists> fromData(const QByteArray &data, QString *why);

    struct Hit
    {
        QString phrase; // as the list writes it: "< anal >,< porn>"
        int weight = 0;
        QString list;   // "pornography/english"
    };
    struct Verdict
    {
        int score = 0;
        QString language; // the one the lists were chosen by; empty: not told
        QList<Hit> hits;  // the heaviest first
    };

    // text: a page's visible text and title; language: its lang attribute
    // ("en", "de-AT", may be empty). Thread-safe: called off the window's
    // thread.
    Verdict judge(QStringView text, QStringView language) const;

    qsizetype phraseCount() const;

    // The bytes held on the heap once loaded, by what they are for.
    struct Footprint
    {
        std::size_t tables = 0;  // the matcher's: code unit classes, space bits, full rows
        std::size_t states = 0;
        std::size_t edges = 0;
        std::size_t outputs = 0; // the keywords each state ends, their lengths
        std::size_t texts = 0;   // the phrases as the lists write them
        std::size_t phrases = 0; // each phrase's list, weight and parts
        std::size_t parts = 0;   // keyword -> parts -> phrases
        std::size_t lists = 0;   // names and languages
        std::size_t total() const { return tables + states + edges + outputs + texts + phrases + parts + lists; }
    };
    Footprint footprint() const;
    // The lists by name and language ("*": every language).
    QList<std::pair<QString, QString>> lists() const;
    QString source() const { return m_source; }

    ~PhraseLists();

private:
    PhraseLists();

    struct List
    {
        QString name;
        QString kind;     // "pornography"
        QString language; // "en", "*"
    };
    // A part's word bounds, a bit each.
    enum : std::uint8_t { WordStart = 1, WordEnd = 2 };

    // Lists of lists as one array and where each one begins in it (one
    // more at the end): thousands of small vectors would cost more in
    // their headers and malloc's than in what they hold.
    struct Runs
    {
        std::vector<std::uint32_t> begin;
        std::vector<std::uint32_t> items;
        static Runs of(const std::vector<std::vector<std::uint32_t>> &lists);
        const std::uint32_t *from(std::uint32_t i) const { return items.data() + begin[i]; }
        const std::uint32_t *to(std::uint32_t i) const { return items.data() + begin[i + 1]; }
        std::size_t heapBytes() const;
    };

    std::vector<bool> listsFor(const QString &language) const;

    QString m_source;
    std::vector<List> m_lists;
    // Per phrase, by its index: its list, weight, parts, and its text as the
    // lists write it, in UTF-8 from m_textBegin, only read for a hit.
    std::vector<std::uint32_t> m_phraseList;
    std::vector<std::int32_t> m_weight;
    Runs m_phraseParts;
    std::vector<std::uint32_t> m_textBegin; // one more at the end
    QByteArray m_texts;
    std::vector<std::uint8_t> m_partBounds; // part -> WordStart, WordEnd
    Runs m_keywordParts;                    // keyword -> parts
    Runs m_partPhrases;                     // part -> phrases
    std::unique_ptr<PhraseMatcher> m_matcher;
};
