#pragma once

// Finds every occurrence of many keywords in one pass over a text: an
// Aho-Corasick automaton over UTF-16 code units, folding the text as it
// goes (TextFold: case, runs of white space as one space), so that a page
// is never copied. The states nearest the start, where a scan spends most
// of its time, have a full row of next states for the Latin letters and
// signs; deeper ones keep their few edges and a failure link. Code units
// that no keyword holds lead straight back to the start.

#include <QList>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

class PhraseMatcher
{
public:
    // Keywords as TextFold::folded() makes them; keyword i is reported as i.
    // Empty keywords are never reported.
    explicit PhraseMatcher(const QList<QString> &keywords);

    // found(keyword, start, end) for each occurrence, start and end (just
    // past it) as indexes into text, in the order the occurrences end.
    template <typename Found>
    void scan(QStringView text, Found &&found) const
    {
        // The tables in locals: found() may write memory, and the compiler
        // would read every member again after each call.
        const std::uint64_t *const spaces = m_space.data();
        const std::uint16_t *const classes = m_class.data();
        const char16_t *units = text.utf16();
        const qsizetype size = text.size();
        std::array<qsizetype, RingSize> ring; // where each folded unit came from
        std::uint32_t folded = 0;
        bool space = true;
        std::uint32_t state = 0;
        for (qsizetype i = 0; i < size; ++i) {
            const char16_t unit = units[i];
            const bool isSpace = (spaces[unit >> 6] >> (unit & 63)) & 1;
            if (isSpace && space)
                continue;
            space = isSpace;
            ring[folded++ & (RingSize - 1)] = i;
            const std::uint16_t cls = classes[unit];
            if (cls == 0) {
                state = 0;
                continue;
            }
            const std::uint32_t to = next(state, cls);
            state = to >> 1;
            if ((to & 1) == 0)
                continue;
            const State &s = m_states[state];
            for (std::uint32_t o = 0; o < s.outCount; ++o) {
                const std::uint32_t keyword = m_outputs[s.outBegin + o];
                found(keyword, ring[(folded - m_length[keyword]) & (RingSize - 1)], i + 1);
            }
        }
    }

    std::size_t stateCount() const { return m_states.size(); }

    // The bytes it holds on the heap, by what they are for.
    struct Footprint
    {
        std::size_t tables = 0;  // code unit classes, space bits, full rows
        std::size_t states = 0;
        std::size_t edges = 0;
        std::size_t outputs = 0; // the keywords each state ends, their lengths
    };
    Footprint footprint() const;
    // The longest keyword it takes; longer ones are left out.
    static constexpr std::uint32_t RingSize = 1024;

private:
    struct State
    {
        std::uint32_t edgeBegin = 0;
        std::uint32_t fail = 0;
        std::uint32_t outBegin = 0;
        std::uint16_t edgeCount = 0;
        std::uint16_t outCount = 0;
    };
    struct Edge
    {
        std::uint16_t cls;
        std::uint32_t target; // as next() gives it
    };

    // The next state shifted left by one, its lowest bit set when it ends
    // a keyword: most states do not, and their State is then not read.
    std::uint32_t next(std::uint32_t state, std::uint16_t cls) const
    {
        while (true) {
            if (state < m_denseStates && cls < m_denseClasses)
                return m_dense[std::size_t(state) * m_denseClasses + cls];
            if (state == 0)
                return m_root[cls];
            const State &s = m_states[state];
            const Edge *begin = m_edges.data() + s.edgeBegin;
            const Edge *end = begin + s.edgeCount;
            if (s.edgeCount <= 8) {
                for (const Edge *e = begin; e != end; ++e)
                    if (e->cls == cls)
                        return e->target;
            } else {
                const Edge *e = std::lower_bound(begin, end, cls,
                                                 [](const Edge &a, std::uint16_t c) { return a.cls < c; });
                if (e != end && e->cls == cls)
                    return e->target;
            }
            state = s.fail;
        }
    }

    std::vector<std::uint16_t> m_class;  // code unit, folded -> class; 0: in no keyword
    std::vector<std::uint64_t> m_space;  // code units that fold to a space, a bit each
    std::vector<std::uint32_t> m_root;   // class -> state from the start, as next() gives it
    std::vector<State> m_states;         // breadth first: the shallow ones first
    std::vector<Edge> m_edges;
    std::vector<std::uint32_t> m_outputs;
    std::vector<std::uint32_t> m_length; // keyword -> its length in folded units
    std::vector<std::uint32_t> m_dense;  // full rows of the first states, as next() gives them
    std::uint32_t m_denseStates = 0;
    std::uint16_t m_denseClasses = 0;
};
