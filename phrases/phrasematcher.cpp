#include "phrases/phrasematcher.h"

#include "phrases/textfold.h"

#include <deque>
#include <utility>

namespace {

// States up to this depth get full rows: past it, a scan is inside a
// keyword's rare tail and follows one edge or fails back. On English text
// depth 4 judges about as fast as 5 did in a third of the rows; 3 saves
// 290 kB more but is a quarter slower.
constexpr std::uint32_t DenseDepth = 4;

// Code units below this are the Latin letters, digits and signs that most
// keywords and pages are made of; their classes come first, for the rows.
constexpr char16_t DenseUnits = 0x250;

template <typename T>
std::size_t heapBytes(const std::vector<T> &v)
{
    return v.capacity() * sizeof(T);
}

}

PhraseMatcher::PhraseMatcher(const QList<QString> &keywords)
    : m_space(0x10000 / 64, 0)
{
    for (std::uint32_t u = 0; u < 0x10000; ++u) {
        const QChar c{char16_t(u)};
        if (u <= 0x20 || (u >= 0x7f && u < 0xa0) || (!c.isSurrogate() && c.isSpace()))
            m_space[u >> 6] |= std::uint64_t(1) << (u & 63);
    }
    const auto foldUnit = [this](char16_t u) -> char16_t {
        if ((m_space[u >> 6] >> (u & 63)) & 1)
            return u' ';
        return QChar::isSurrogate(u) ? u : char16_t(QChar::toCaseFolded(u));
    };

    // The units the keywords are made of, Latin first, each a class.
    std::vector<bool> used(0x10000, false);
    m_length.assign(keywords.size(), 0);
    for (qsizetype k = 0; k < keywords.size(); ++k) {
        if (std::uint32_t(keywords[k].size()) >= RingSize)
            continue;
        m_length[k] = std::uint16_t(keywords[k].size());
        for (const QChar c : keywords[k])
            used[c.unicode()] = true;
    }
    std::vector<std::uint16_t> classOf(0x10000, 0);
    std::uint16_t classes = 0;
    for (std::uint32_t u = 0; u < 0x10000; ++u) {
        if (u == DenseUnits)
            m_denseClasses = classes + 1;
        if (used[u])
            classOf[u] = ++classes;
    }
    if (m_denseClasses == 0)
        m_denseClasses = classes + 1;
    m_classBlock.assign(0x100, 0);
    for (std::uint32_t block = 0; block < 0x100; ++block) {
        std::array<std::uint16_t, 0x100> row;
        for (std::uint32_t low = 0; low < 0x100; ++low)
            row[low] = classOf[foldUnit(char16_t(block << 8 | low))];
        std::size_t offset = 0;
        while (offset < m_class.size() && !std::equal(row.begin(), row.end(), m_class.begin() + offset))
            offset += 0x100;
        if (offset == m_class.size())
            m_class.insert(m_class.end(), row.begin(), row.end());
        m_classBlock[block] = std::uint16_t(offset);
    }
    m_class.shrink_to_fit();

    // The trie, children unsorted while it grows.
    std::vector<std::vector<std::pair<std::uint16_t, std::uint32_t>>> children(1);
    std::vector<std::vector<std::uint32_t>> own(1);
    std::vector<std::uint32_t> firstChild(classes + 1, 0); // the start's children, by class
    const auto childOf = [&children, &firstChild](std::uint32_t state, std::uint16_t cls) -> std::uint32_t {
        if (state == 0)
            return firstChild[cls];
        for (const auto &[c, target] : children[state])
            if (c == cls)
                return target;
        return 0;
    };
    for (qsizetype k = 0; k < keywords.size(); ++k) {
        if (m_length[k] == 0)
            continue;
        std::uint32_t state = 0;
        for (const QChar c : keywords[k]) {
            const std::uint16_t cls = classOf[c.unicode()];
            std::uint32_t target = childOf(state, cls);
            if (target == 0) {
                target = std::uint32_t(children.size());
                children.emplace_back();
                own.emplace_back();
                children[state].emplace_back(cls, target);
                if (state == 0)
                    firstChild[cls] = target;
            }
            state = target;
        }
        own[state].push_back(std::uint32_t(k));
    }

    // Numbered breadth first, so that the shallow states come first.
    const std::size_t count = children.size();
    std::vector<std::uint32_t> order; // new number -> trie state
    std::vector<std::uint32_t> number(count, 0);
    std::vector<std::uint32_t> depth(count, 0);
    order.reserve(count);
    order.push_back(0);
    std::vector<std::uint32_t> childBegin(count + 1, std::uint32_t(count));
    m_label.assign(count, 0);
    for (std::size_t at = 0; at < order.size(); ++at) {
        auto &edges = children[order[at]];
        std::sort(edges.begin(), edges.end());
        childBegin[at] = std::uint32_t(order.size());
        for (const auto &[cls, target] : edges) {
            number[target] = std::uint32_t(order.size());
            depth[target] = depth[order[at]] + 1;
            m_label[order.size()] = cls;
            order.push_back(target);
        }
    }
    // The start's children are the first states after it, one a class at most.
    m_root.assign(classes + 1, 0);
    for (const auto &[cls, target] : children[0])
        m_root[cls] = std::uint16_t(number[target]);

    // Failure links and outputs in that order: each state's outputs with
    // those of the longest suffix that is also a state.
    std::vector<std::uint32_t> fail(count, 0); // by new number
    std::vector<std::vector<std::uint32_t>> outputs(count);
    const auto edgeOf = [&](std::uint32_t n, std::uint16_t cls) -> std::uint32_t {
        if (n == 0)
            return m_root[cls];
        const std::uint32_t t = childOf(order[n], cls);
        return t == 0 ? 0 : number[t];
    };
    for (std::uint32_t n = 0; n < count; ++n) {
        outputs[n] = own[order[n]];
        if (n != 0) {
            const auto &inherited = outputs[fail[n]];
            outputs[n].insert(outputs[n].end(), inherited.begin(), inherited.end());
        }
        for (const auto &[cls, target] : children[order[n]]) {
            const std::uint32_t t = number[target];
            if (n == 0)
                continue; // a first character fails to the start
            std::uint32_t f = fail[n];
            while (true) {
                const std::uint32_t to = edgeOf(f, cls);
                if (to != 0 || f == 0) {
                    fail[t] = to;
                    break;
                }
                f = fail[f];
            }
        }
    }

    m_states.resize(count + 1);
    for (std::uint32_t n = 0; n <= count; ++n)
        m_states[n] = {childBegin[n], n < count ? fail[n] : 0};
    m_ends.assign(count / 64 + 1, 0);
    m_endsBefore.assign(m_ends.size(), 0);
    m_outBegin.push_back(0);
    for (std::uint32_t n = 0; n < count; ++n) {
        if (outputs[n].empty())
            continue;
        m_ends[n >> 6] |= std::uint64_t(1) << (n & 63);
        m_outputs.insert(m_outputs.end(), outputs[n].begin(), outputs[n].end());
        m_outBegin.push_back(std::uint32_t(m_outputs.size()));
    }
    for (std::size_t w = 1; w < m_ends.size(); ++w)
        m_endsBefore[w] = m_endsBefore[w - 1] + std::uint32_t(std::popcount(m_ends[w - 1]));
    m_outBegin.shrink_to_fit();
    m_outputs.shrink_to_fit();

    // Full rows for the shallow states, each from its failure state's row
    // (shallower, so made before it). A row leads one level deeper at most,
    // so the rows stop where the next level's numbers would not fit.
    std::uint32_t denseDepth = DenseDepth;
    const auto statesTo = [&](std::uint32_t d) {
        std::uint32_t n = 0;
        while (n < count && depth[order[n]] <= d)
            ++n;
        return n;
    };
    while (denseDepth > 0 && statesTo(denseDepth + 1) > 0xffff)
        --denseDepth;
    m_denseStates = denseDepth == 0 ? 0 : statesTo(denseDepth);
    m_dense.assign(std::size_t(m_denseStates) * m_denseClasses, 0);
    for (std::uint32_t n = 0; n < m_denseStates; ++n) {
        std::uint16_t *row = m_dense.data() + std::size_t(n) * m_denseClasses;
        if (n == 0)
            std::copy_n(m_root.data(), m_denseClasses, row);
        else
            std::copy_n(m_dense.data() + std::size_t(m_states[n].fail) * m_denseClasses, m_denseClasses, row);
        for (const auto &[cls, target] : children[order[n]])
            if (cls < m_denseClasses)
                row[cls] = std::uint16_t(number[target]);
    }
}

PhraseMatcher::Footprint PhraseMatcher::footprint() const
{
    Footprint f;
    f.tables = heapBytes(m_classBlock) + heapBytes(m_class) + heapBytes(m_space) + heapBytes(m_root)
        + heapBytes(m_dense);
    f.states = heapBytes(m_states);
    f.edges = heapBytes(m_label);
    f.outputs = heapBytes(m_ends) + heapBytes(m_endsBefore) + heapBytes(m_outBegin) + heapBytes(m_outputs)
        + heapBytes(m_length);
    return f;
}
