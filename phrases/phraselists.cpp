/*
 * Builds index tables from a phrase file's bytes and scores page text with them. fromData()
 * numbers each different folded keyword, each keyword with its word bounds (a part) and each
 * phrase, and links keyword to parts to phrases. judge() follows the same links: the matcher
 * reports keywords, those whose bounds hold mark their parts as seen, and the phrases of seen
 * parts are then scored if listsFor() lets their list count. The tables are complete before they
 * are handed out as const, and judge() keeps its marks in locals.
 */
#include "phrases/phraselists.h"

#include "phrases/languageguess.h"
#include "phrases/phrasefile.h"
#include "phrases/phrasematcher.h"
#include "phrases/textfold.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>

// Defined here, where PhraseMatcher is a complete type, as the unique_ptr needs that to delete it.
PhraseLists::PhraseLists() = default;
PhraseLists::~PhraseLists() = default;

std::shared_ptr<const PhraseLists> PhraseLists::load(const QString &file, QString *why)
{
    QFile in(file);
    QString reason;
    std::shared_ptr<const PhraseLists> lists;
    if (!in.open(QIODevice::ReadOnly)) {
        reason = in.errorString();
    } else {
        const QByteArray data = in.readAll();
        // readAll() returns what it got before an error, so the error is asked for before the
        // bytes are parsed.
        if (in.error() != QFileDevice::NoError)
            reason = in.errorString();
        else
            lists = fromData(data, &reason);
    }
    if (!lists && why)
        *why = QStringLiteral("%1: %2").arg(file, reason);
    return lists;
}

std::shared_ptr<const PhraseLists> PhraseLists::fromData(const QByteArray &data, QString *why)
{
    const auto fail = [&](const QString &reason) {
        if (why)
            *why = reason;
        return nullptr;
    };
    PhraseFile::Content content;
    QString reason;
    if (!PhraseFile::read(data, &content, &reason))
        return fail(reason);

    // make_shared could not reach the private constructor.
    std::shared_ptr<PhraseLists> lists(new PhraseLists);
    if (content.entries.size() >= qsizetype(UINT32_MAX))
        return fail(QStringLiteral("more phrases than it takes"));
    lists->m_source = content.source;
    // The kind is the name up to its first slash: "pornography/english" gives "pornography"; a
    // name without one is its own kind.
    for (const PhraseFile::List &list : std::as_const(content.lists))
        lists->m_lists.push_back({list.name, list.name.section(u'/', 0, 0), list.language});

    QHash<QString, std::uint32_t> keywordIds;
    QList<QString> keywords;
    QHash<QString, std::uint32_t> partIds; // keyword with its word bounds
    std::vector<std::vector<std::uint32_t>> phraseParts;
    std::vector<std::vector<std::uint32_t>> keywordParts;
    std::vector<std::vector<std::uint32_t>> partPhrases;
    lists->m_phraseList.reserve(content.entries.size());
    lists->m_weight.reserve(content.entries.size());
    lists->m_textBegin.reserve(content.entries.size() + 1);
    lists->m_textBegin.push_back(0);
    for (const PhraseFile::Entry &entry : std::as_const(content.entries)) {
        // The index all per-phrase arrays share, so each of them must grow by exactly one per
        // entry, in the same order.
        const std::uint32_t id = std::uint32_t(lists->m_phraseList.size());
        std::vector<std::uint32_t> parts;
        QStringList written;
        for (const QString &part : entry.parts) {
            written << u'<' + part + u'>';
            const QString keyword = TextFold::folded(part.trimmed());
            // The matcher leaves out keywords that are empty or of RingSize characters and more,
            // so their phrases could never count; either one fails the whole load instead.
            if (keyword.isEmpty())
                return fail(QStringLiteral("the phrase %1 folds to nothing").arg(part));
            if (keyword.size() >= qsizetype(PhraseMatcher::RingSize))
                return fail(QStringLiteral("a phrase of %1 characters, more than it takes").arg(keyword.size()));
            auto k = keywordIds.constFind(keyword);
            if (k == keywordIds.constEnd()) {
                k = keywordIds.insert(keyword, std::uint32_t(keywords.size()));
                keywords.append(keyword);
                keywordParts.emplace_back();
            }
            // " cat" gives 1, "cat " 2 and " cat " 3. They share the keyword "cat", scanned for
            // once, but are three parts.
            const std::uint8_t bounds = (part.startsWith(u' ') ? WordStart : 0) | (part.endsWith(u' ') ? WordEnd : 0);
            const QString partKey = QString::number(*k) + u':' + QString::number(bounds);
            auto p = partIds.constFind(partKey);
            if (p == partIds.constEnd()) {
                p = partIds.insert(partKey, std::uint32_t(lists->m_partBounds.size()));
                lists->m_partBounds.push_back(bounds);
                keywordParts[*k].push_back(*p);
                partPhrases.emplace_back();
            }
            // A part written twice counts once, or its phrase would be listed twice under it.
            if (std::find(parts.begin(), parts.end(), *p) == parts.end())
                parts.push_back(*p);
        }
        for (const std::uint32_t part : parts)
            partPhrases[part].push_back(id);
        phraseParts.push_back(std::move(parts));
        lists->m_phraseList.push_back(std::uint32_t(entry.list));
        lists->m_weight.push_back(entry.weight);
        lists->m_texts += written.join(u',').toUtf8();
        lists->m_textBegin.push_back(std::uint32_t(lists->m_texts.size()));
    }
    lists->m_texts.squeeze();
    lists->m_partBounds.shrink_to_fit();
    lists->m_phraseParts = Runs::of(phraseParts);
    lists->m_keywordParts = Runs::of(keywordParts);
    lists->m_partPhrases = Runs::of(partPhrases);
    lists->m_matcher = std::make_unique<PhraseMatcher>(keywords);
    return lists;
}

// {{5, 7}, {}, {2}} becomes items 5, 7, 2 and begin 0, 2, 2, 3: list i runs from begin[i] up to
// begin[i + 1], and an empty one has the two equal.
PhraseLists::Runs PhraseLists::Runs::of(const std::vector<std::vector<std::uint32_t>> &lists)
{
    Runs runs;
    runs.begin.reserve(lists.size() + 1);
    runs.begin.push_back(0);
    std::size_t total = 0;
    for (const auto &list : lists)
        total += list.size();
    runs.items.reserve(total);
    for (const auto &list : lists) {
        runs.items.insert(runs.items.end(), list.begin(), list.end());
        runs.begin.push_back(std::uint32_t(runs.items.size()));
    }
    return runs;
}

std::size_t PhraseLists::Runs::heapBytes() const
{
    return (begin.capacity() + items.capacity()) * sizeof(std::uint32_t);
}

namespace {

std::size_t heapBytes(const QString &s)
{
    return s.isDetached() ? sizeof(QArrayData) + std::size_t(s.capacity() + 1) * sizeof(char16_t) : 0;
}

template <typename T>
std::size_t heapBytes(const std::vector<T> &v)
{
    return v.capacity() * sizeof(T);
}

}

PhraseLists::Footprint PhraseLists::footprint() const
{
    Footprint f;
    const PhraseMatcher::Footprint m = m_matcher->footprint();
    f.tables = m.tables;
    f.states = m.states;
    f.edges = m.edges;
    f.outputs = m.outputs;
    f.texts = std::size_t(m_texts.capacity()) + heapBytes(m_textBegin);
    f.phrases = heapBytes(m_phraseList) + heapBytes(m_weight) + m_phraseParts.heapBytes();
    f.parts = heapBytes(m_partBounds) + m_keywordParts.heapBytes() + m_partPhrases.heapBytes();
    f.lists = heapBytes(m_lists) + heapBytes(m_source);
    for (const List &list : m_lists)
        f.lists += heapBytes(list.name) + heapBytes(list.kind) + heapBytes(list.language);
    return f;
}

qsizetype PhraseLists::phraseCount() const
{
    return qsizetype(m_phraseList.size());
}

QList<std::pair<QString, QString>> PhraseLists::lists() const
{
    QList<std::pair<QString, QString>> out;
    for (const List &list : m_lists)
        out.append({list.name, list.language});
    return out;
}

// The result goes by list index. For "de", with pornography lists in "de" and "en" and a
// goodphrases list in "en" only, the German one and the English goodphrases count, the English
// pornography one does not. A "*" list does not stand in for one in the language, so the English
// list of its kind still counts beside it.
std::vector<bool> PhraseLists::listsFor(const QString &language) const
{
    std::vector<bool> applies(m_lists.size(), language.isEmpty());
    if (language.isEmpty())
        return applies;
    QSet<QString> kindsInLanguage;
    for (const List &list : m_lists)
        if (list.language == language)
            kindsInLanguage.insert(list.kind);
    for (std::size_t l = 0; l < m_lists.size(); ++l) {
        const List &list = m_lists[l];
        applies[l] = list.language == u"*" || list.language == language
            || (list.language == u"en" && !kindsInLanguage.contains(list.kind));
    }
    return applies;
}

PhraseLists::Verdict PhraseLists::judge(QStringView text, QStringView language) const
{
    Verdict verdict;
    verdict.language = LanguageGuess::declared(language);
    // The language is guessed only when the declared one gives nothing, and from the first
    // SampleSize characters. An empty result makes listsFor() let every list count.
    if (verdict.language.isEmpty())
        verdict.language = LanguageGuess::guess(TextFold::folded(text.left(LanguageGuess::SampleSize)));
    const std::vector<bool> applies = listsFor(verdict.language);

    std::vector<std::uint8_t> seen(m_partBounds.size(), 0);
    std::vector<std::uint32_t> touched;
    m_matcher->scan(text, [&](std::uint32_t keyword, qsizetype start, qsizetype end) {
        for (const std::uint32_t *p = m_keywordParts.from(keyword); p != m_keywordParts.to(keyword); ++p) {
            if (seen[*p])
                continue;
            const std::uint8_t bounds = m_partBounds[*p];
            // A failed bound leaves the part unseen, so a later occurrence can still count: " cat"
            // is passed over in "concat" and taken in "a cat".
            if ((bounds & WordStart) && TextFold::isWordChar(TextFold::before(text, start)))
                continue;
            if ((bounds & WordEnd) && TextFold::isWordChar(TextFold::at(text, end)))
                continue;
            seen[*p] = 1;
            touched.push_back(*p);
        }
    });

    // Begins only once the scan is over, since a phrase needs all its parts and they may come in
    // any order.
    std::vector<std::uint8_t> counted(m_phraseList.size(), 0);
    for (const std::uint32_t p : touched) {
        for (const std::uint32_t *i = m_partPhrases.from(p); i != m_partPhrases.to(p); ++i) {
            const std::uint32_t id = *i;
            if (counted[id])
                continue;
            // Marked even when the phrase is then turned down: seen no longer changes, so another
            // of its parts would lead to the same answer. It also keeps a phrase of two seen parts
            // from scoring twice.
            counted[id] = 1;
            if (!applies[m_phraseList[id]])
                continue;
            if (!std::all_of(m_phraseParts.from(id), m_phraseParts.to(id), [&](std::uint32_t q) { return seen[q]; }))
                continue;
            const int weight = m_weight[id];
            verdict.score += weight;
            const char *const written = m_texts.constData() + m_textBegin[id];
            verdict.hits.append({QString::fromUtf8(written, qsizetype(m_textBegin[id + 1] - m_textBegin[id])), weight,
                                 m_lists[m_phraseList[id]].name});
        }
    }
    // Equal weights are ordered by phrase text rather than by where the parts stood on the page;
    // negative weights come last.
    std::sort(verdict.hits.begin(), verdict.hits.end(), [](const Hit &a, const Hit &b) {
        return a.weight != b.weight ? a.weight > b.weight : a.phrase < b.phrase;
    });
    return verdict;
}
