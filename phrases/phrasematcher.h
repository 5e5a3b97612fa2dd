#pragma once

// Finds every occurrence of many keywords in one pass over a text: an
// Aho-Corasick automaton over UTF-16 code units, folding the text as it
// goes (TextFold: case, runs of white space as one space), so that a page
// is never copied. The states nearest the start, where a scan spends most
// of its time, have a full row of next states for the Latin letters and
// signs; deeper ones keep their few edges and a failure link. Code units
// that no keyword holds lead straight back to the start.
//
// Its arrays are laid out to be small, the lists being held for as long as
// the browser runs: states are numbered breadth first, so a state's
// children are consecutive and an edge is only its class, and the full
// rows reach only states whose numbers fit 16 bits.

#include <QList>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <array>
#include <bit>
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
        const std::uint16_t *const blocks = m_classBlock.data();
        const std::uint16_t *const classes = m_class.data();
        const std::uint64_t *const ends = m_ends.data();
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
            const std::uint16_t cls = classes[blocks[unit >> 8] + (unit & 0xff)];
            if (cls == 0) {
                state = 0;
                continue;
            }
            state = next(state, cls);
            if (((ends[state >> 6] >> (state & 63)) & 1) == 0)
                continue;
            const std::uint32_t at = outputsAt(state);
            for (std::uint32_t o = m_outBegin[at]; o < m_outBegin[at + 1]; ++o) {
                const std::uint32_t keyword = m_outputs[o];
                found(keyword, ring[(folded - m_length[keyword]) & (RingSize - 1)], i + 1);
            }
        }
    }

    std::size_t stateCount() const { return m_states.size() - 1; }
    // The longest keyword it takes; longer ones are left out.
    static constexpr std::uint32_t RingSize = 1024;

    // The bytes it holds on the heap, by what they are for.
    struct Footprint
    {
        std::size_t tables = 0;  // code unit classes, space bits, full rows
        std::size_t states = 0;  // failure links, where each state's children begin
        std::size_t edges = 0;   // each state's class from its parent
        std::size_t outputs = 0; // the keywords each state ends, their lengths
    };
    Footprint footprint() const;

private:
    std::uint32_t next(std::uint32_t state, std::uint16_t cls) const
    {
        while (true) {
            if (state < m_denseStates && cls < m_denseClasses)
                return m_dense[std::size_t(state) * m_denseClasses + cls];
            if (state == 0)
                return m_root[cls];
            // Children in order of class, consecutive from its childBegin.
            const std::uint16_t *const labels = m_label.data();
            const std::uint32_t begin = m_states[state].childBegin;
            const std::uint32_t end = m_states[state + 1].childBegin;
            if (end - begin <= 8) {
                for (std::uint32_t c = begin; c != end; ++c)
                    if (labels[c] == cls)
                        return c;
            } else {
                const std::uint16_t *const c = std::lower_bound(labels + begin, labels + end, cls);
                if (c != labels + end && *c == cls)
                    return std::uint32_t(c - labels);
            }
            state = m_states[state].fail;
        }
    }

    // Where the keywords a state ends are listed: the rank of its bit.
    std::uint32_t outputsAt(std::uint32_t state) const
    {
        const std::uint64_t below = m_ends[state >> 6] & ((std::uint64_t(1) << (state & 63)) - 1);
        return m_endsBefore[state >> 6] + std::uint32_t(std::popcount(below));
    }

    // code unit -> class, folded; 0: in no keyword. Two levels: the high
    // byte picks a block of 256 (its offset in m_class), blocks alike shared.
    std::vector<std::uint16_t> m_classBlock;
    std::vector<std::uint16_t> m_class;
    std::vector<std::uint64_t> m_space;      // code units that fold to a space, a bit each
    std::vector<std::uint16_t> m_root;       // class -> state from the start
    std::vector<std::uint16_t> m_dense;      // full rows of the first states
    struct State
    {
        std::uint32_t childBegin; // its children are the states from here to the next state's
        std::uint32_t fail;
    };
    std::vector<State> m_states;             // one more at the end, where the last children end
    std::vector<std::uint16_t> m_label;      // state -> the class that leads to it
    std::vector<std::uint64_t> m_ends;       // states that end a keyword, a bit each
    std::vector<std::uint32_t> m_endsBefore; // per 64 states: how many before them end one
    std::vector<std::uint32_t> m_outBegin;   // ending state's rank -> its first output; one more at the end
    std::vector<std::uint32_t> m_outputs;
    std::vector<std::uint16_t> m_length;     // keyword -> its length in folded units
    std::uint32_t m_denseStates = 0;
    std::uint16_t m_denseClasses = 0;
};
