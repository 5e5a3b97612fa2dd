#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <vector>

// What suggestions rank by, held in memory so that a key typed reads
// nothing from the file (which the system may long have dropped from its
// cache): the word index as sorted words, each with the pages it names,
// and every page's rank. Made once as the file opens; a page changed since
// is marked, left out here and looked up in the file instead. No Qt SQL,
// no GUI; about 10 MB for a full history of 100 000 pages.
class SuggestionIndex
{
public:
    // How pages are ordered, best first: score, then bookmarked, then the
    // last visit, each higher first.
    struct Rank
    {
        qint64 frecency = 0;
        bool bookmarked = false;
        qint64 lastVisit = 0;
    };
    static bool isBetter(const Rank &a, const Rank &b);

    struct Hit
    {
        qint64 page = 0;
        Rank rank;
    };

    // Pages first, by ascending id; then words in ascending byte order,
    // each word's pages in any order.
    class Builder
    {
    public:
        void addPage(qint64 id, const Rank &rank);
        void addWord(const QByteArray &word, qint64 page);
        SuggestionIndex finish();

    private:
        std::vector<qint64> m_ids;
        std::vector<Rank> m_ranks;
        QByteArray m_text;
        std::vector<quint32> m_wordStart{0};
        std::vector<quint32> m_postStart{0};
        std::vector<quint32> m_posts;
        QByteArray m_lastWord;
    };

    // A page changed since the index was made (or went): left out from now on.
    void setChanged(qint64 page);

    // Up to `limit` pages (not changed ones) that have, for each of
    // `words` (lower-cased UTF-8), a word starting with it; best first.
    QList<Hit> suggest(const QList<QByteArray> &words, int limit) const;

    qsizetype pageCount() const { return qsizetype(m_ids.size()); }
    qsizetype wordCount() const { return qsizetype(m_wordStart.size()) - 1; }
    // What it holds in memory, roughly.
    qsizetype bytes() const;

private:
    friend class Builder;
    // The words starting with `prefix`: [first, last).
    std::pair<quint32, quint32> wordsStartingWith(const QByteArray &prefix) const;
    QByteArray wordAt(quint32 i) const;
    qint64 slotOf(qint64 page) const;

    std::vector<qint64> m_ids;        // slot -> page id, ascending
    std::vector<Rank> m_ranks;        // by slot
    std::vector<quint32> m_order;     // by slot: its place among all pages, 0 the best
    std::vector<bool> m_changed;      // by slot
    QByteArray m_text;                // the words, one after another
    std::vector<quint32> m_wordStart; // word -> where it starts in m_text; one more at the end
    std::vector<quint32> m_postStart; // word -> where its pages start in m_posts; one more at the end
    std::vector<quint32> m_posts;     // the slots each word names
};
