#include "phrases/phraselists.h"

#include "phrases/languageguess.h"
#include "phrases/phrasefile.h"
#include "phrases/phrasematcher.h"
#include "phrases/textfold.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>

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

    std::shared_ptr<PhraseLists> lists(new PhraseLists);
    lists->m_source = content.source;
    for (const PhraseFile::List &list : std::as_const(content.lists))
        lists->m_lists.push_back({list.name, list.name.section(u'/', 0, 0), list.language});

    QHash<QString, std::uint32_t> keywordIds;
    QList<QString> keywords;
    QHash<QString, std::uint32_t> partIds; // keyword with its boundary flags
    for (const PhraseFile::Entry &entry : std::as_const(content.entries)) {
        Phrase phrase;
        phrase.list = std::uint32_t(entry.list);
        phrase.weight = entry.weight;
        QStringList written;
        for (const QString &part : entry.parts) {
            written << u'<' + part + u'>';
            const QString keyword = TextFold::folded(part.trimmed());
            if (keyword.isEmpty())
                return fail(QStringLiteral("the phrase %1 folds to nothing").arg(part));
            if (keyword.size() >= qsizetype(PhraseMatcher::RingSize))
                return fail(QStringLiteral("a phrase of %1 characters, more than it takes").arg(keyword.size()));
            auto k = keywordIds.constFind(keyword);
            if (k == keywordIds.constEnd()) {
                k = keywordIds.insert(keyword, std::uint32_t(keywords.size()));
                keywords.append(keyword);
                lists->m_keywordParts.emplace_back();
            }
            const bool start = part.startsWith(u' ');
            const bool end = part.endsWith(u' ');
            const QString partKey = QString::number(*k) + (start ? u'S' : u's') + (end ? u'E' : u'e');
            auto p = partIds.constFind(partKey);
            if (p == partIds.constEnd()) {
                p = partIds.insert(partKey, std::uint32_t(lists->m_parts.size()));
                lists->m_parts.push_back({*k, start, end});
                lists->m_keywordParts[*k].push_back(*p);
                lists->m_partPhrases.emplace_back();
            }
            if (std::find(phrase.parts.begin(), phrase.parts.end(), *p) == phrase.parts.end())
                phrase.parts.push_back(*p);
        }
        phrase.written = written.join(u',');
        const std::uint32_t id = std::uint32_t(lists->m_phrases.size());
        for (const std::uint32_t part : phrase.parts)
            lists->m_partPhrases[part].push_back(id);
        lists->m_phrases.push_back(std::move(phrase));
    }
    lists->m_matcher = std::make_unique<PhraseMatcher>(keywords);
    return lists;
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
    f.phrases = heapBytes(m_phrases);
    for (const Phrase &phrase : m_phrases) {
        f.texts += heapBytes(phrase.written);
        f.phrases += heapBytes(phrase.parts);
    }
    f.parts = heapBytes(m_parts) + heapBytes(m_keywordParts) + heapBytes(m_partPhrases);
    for (const auto &v : m_keywordParts)
        f.parts += heapBytes(v);
    for (const auto &v : m_partPhrases)
        f.parts += heapBytes(v);
    f.lists = heapBytes(m_lists) + heapBytes(m_source);
    for (const List &list : m_lists)
        f.lists += heapBytes(list.name) + heapBytes(list.kind) + heapBytes(list.language);
    return f;
}

qsizetype PhraseLists::phraseCount() const
{
    return qsizetype(m_phrases.size());
}

QList<std::pair<QString, QString>> PhraseLists::lists() const
{
    QList<std::pair<QString, QString>> out;
    for (const List &list : m_lists)
        out.append({list.name, list.language});
    return out;
}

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
    if (verdict.language.isEmpty())
        verdict.language = LanguageGuess::guess(TextFold::folded(text.left(LanguageGuess::SampleSize)));
    const std::vector<bool> applies = listsFor(verdict.language);

    std::vector<std::uint8_t> seen(m_parts.size(), 0);
    std::vector<std::uint32_t> touched;
    m_matcher->scan(text, [&](std::uint32_t keyword, qsizetype start, qsizetype end) {
        for (const std::uint32_t p : m_keywordParts[keyword]) {
            if (seen[p])
                continue;
            const Part &part = m_parts[p];
            if (part.wordStart && TextFold::isWordChar(TextFold::before(text, start)))
                continue;
            if (part.wordEnd && TextFold::isWordChar(TextFold::at(text, end)))
                continue;
            seen[p] = 1;
            touched.push_back(p);
        }
    });

    std::vector<std::uint8_t> counted(m_phrases.size(), 0);
    for (const std::uint32_t p : touched) {
        for (const std::uint32_t id : m_partPhrases[p]) {
            if (counted[id])
                continue;
            counted[id] = 1;
            const Phrase &phrase = m_phrases[id];
            if (!applies[phrase.list])
                continue;
            if (!std::all_of(phrase.parts.begin(), phrase.parts.end(), [&](std::uint32_t q) { return seen[q]; }))
                continue;
            verdict.score += phrase.weight;
            verdict.hits.append({phrase.written, phrase.weight, m_lists[phrase.list].name});
        }
    }
    std::sort(verdict.hits.begin(), verdict.hits.end(), [](const Hit &a, const Hit &b) {
        return a.weight != b.weight ? a.weight > b.weight : a.phrase < b.phrase;
    });
    return verdict;
}
