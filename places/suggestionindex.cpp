#include "places/suggestionindex.h"

#include <algorithm>
#include <numeric>

bool SuggestionIndex::isBetter(const Rank &a, const Rank &b)
{
    if (a.frecency != b.frecency)
        return a.frecency > b.frecency;
    if (a.bookmarked != b.bookmarked)
        return a.bookmarked;
    return a.lastVisit > b.lastVisit;
}

void SuggestionIndex::Builder::addPage(qint64 id, const Rank &rank)
{
    m_ids.push_back(id);
    m_ranks.push_back(rank);
}

void SuggestionIndex::Builder::addWord(const QByteArray &word, qint64 page)
{
    const auto at = std::lower_bound(m_ids.begin(), m_ids.end(), page);
    if (at == m_ids.end() || *at != page || word.isEmpty())
        return;
    if (word != m_lastWord || m_wordStart.size() == 1) {
        if (m_wordStart.size() > 1 && word < m_lastWord)
            return;   // out of order: the file's index is not what it claims
        m_text += word;
        m_wordStart.push_back(quint32(m_text.size()));
        m_postStart.push_back(quint32(m_posts.size()));
        m_lastWord = word;
    }
    m_posts.push_back(quint32(at - m_ids.begin()));
    m_postStart.back() = quint32(m_posts.size());
}

SuggestionIndex SuggestionIndex::Builder::finish()
{
    SuggestionIndex index;
    const size_t pages = m_ids.size();
    std::vector<quint32> bySlot(pages);
    std::iota(bySlot.begin(), bySlot.end(), 0u);
    std::sort(bySlot.begin(), bySlot.end(),
              [this](quint32 a, quint32 b) { return isBetter(m_ranks[a], m_ranks[b]); });
    index.m_order.resize(pages);
    for (size_t place = 0; place < pages; ++place)
        index.m_order[bySlot[place]] = quint32(place);
    index.m_ids = std::move(m_ids);
    index.m_ranks = std::move(m_ranks);
    index.m_changed.assign(pages, false);
    index.m_text = std::move(m_text);
    index.m_text.squeeze();
    index.m_wordStart = std::move(m_wordStart);
    index.m_postStart = std::move(m_postStart);
    index.m_posts = std::move(m_posts);
    index.m_wordStart.shrink_to_fit();
    index.m_postStart.shrink_to_fit();
    index.m_posts.shrink_to_fit();
    *this = Builder();
    return index;
}

qint64 SuggestionIndex::slotOf(qint64 page) const
{
    const auto at = std::lower_bound(m_ids.begin(), m_ids.end(), page);
    return at != m_ids.end() && *at == page ? at - m_ids.begin() : -1;
}

void SuggestionIndex::setChanged(qint64 page)
{
    const qint64 slot = slotOf(page);
    if (slot >= 0)
        m_changed[size_t(slot)] = true;
}

QByteArray SuggestionIndex::wordAt(quint32 i) const
{
    return QByteArray::fromRawData(m_text.constData() + m_wordStart[i], m_wordStart[i + 1] - m_wordStart[i]);
}

std::pair<quint32, quint32> SuggestionIndex::wordsStartingWith(const QByteArray &prefix) const
{
    const quint32 words = quint32(wordCount());
    // Words are in byte order, so those starting with the prefix follow
    // one another: those below it, then those with it, then those above.
    quint32 low = 0, high = words;
    while (low < high) {
        const quint32 mid = low + (high - low) / 2;
        if (wordAt(mid) < prefix)
            low = mid + 1;
        else
            high = mid;
    }
    const quint32 first = low;
    high = words;
    while (low < high) {
        const quint32 mid = low + (high - low) / 2;
        if (wordAt(mid).startsWith(prefix))
            low = mid + 1;
        else
            high = mid;
    }
    return {first, low};
}

QList<SuggestionIndex::Hit> SuggestionIndex::suggest(const QList<QByteArray> &words, int limit) const
{
    QList<Hit> hits;
    if (words.isEmpty() || limit <= 0 || m_ids.empty())
        return hits;
    struct Range
    {
        quint32 firstPost, lastPost;
    };
    std::vector<Range> ranges;
    for (const QByteArray &word : words) {
        const auto [first, last] = wordsStartingWith(word);
        if (first == last)
            return hits;
        ranges.push_back({m_postStart[first], m_postStart[last]});
    }
    // The rarest word names the candidates; every other word is a set of
    // pages to be in.
    const auto rarest = std::min_element(ranges.begin(), ranges.end(), [](const Range &a, const Range &b) {
        return a.lastPost - a.firstPost < b.lastPost - b.firstPost;
    });
    const size_t pages = m_ids.size();
    const size_t wordsOfBits = (pages + 63) / 64;
    std::vector<std::vector<quint64>> others;
    for (auto range = ranges.begin(); range != ranges.end(); ++range) {
        if (range == rarest)
            continue;
        std::vector<quint64> bits(wordsOfBits, 0);
        for (quint32 i = range->firstPost; i < range->lastPost; ++i)
            bits[m_posts[i] / 64] |= quint64(1) << (m_posts[i] % 64);
        others.push_back(std::move(bits));
    }
    std::vector<quint64> seen(wordsOfBits, 0);
    // The best `limit` slots so far, best first.
    std::vector<quint32> best;
    best.reserve(size_t(limit) + 1);
    for (quint32 i = rarest->firstPost; i < rarest->lastPost; ++i) {
        const quint32 slot = m_posts[i];
        const quint64 bit = quint64(1) << (slot % 64);
        if (seen[slot / 64] & bit)
            continue;
        seen[slot / 64] |= bit;
        if (m_changed[slot])
            continue;
        if (best.size() == size_t(limit) && m_order[slot] > m_order[best.back()])
            continue;
        bool inAll = true;
        for (const std::vector<quint64> &bits : others)
            inAll = inAll && (bits[slot / 64] & bit);
        if (!inAll)
            continue;
        const auto at = std::upper_bound(best.begin(), best.end(), slot,
                                         [this](quint32 a, quint32 b) { return m_order[a] < m_order[b]; });
        best.insert(at, slot);
        if (best.size() > size_t(limit))
            best.pop_back();
    }
    hits.reserve(qsizetype(best.size()));
    for (quint32 slot : best)
        hits.append({m_ids[slot], m_ranks[slot]});
    return hits;
}

qsizetype SuggestionIndex::bytes() const
{
    return qsizetype(m_ids.capacity() * sizeof(qint64) + m_ranks.capacity() * sizeof(Rank)
                     + m_order.capacity() * sizeof(quint32) + m_changed.capacity() / 8 + m_text.capacity()
                     + (m_wordStart.capacity() + m_postStart.capacity() + m_posts.capacity()) * sizeof(quint32));
}
