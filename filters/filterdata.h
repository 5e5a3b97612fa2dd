#pragma once

// The filter engine's data, shared by its parts and no one else: the
// parsed filters and their text, the hash tables that index them, and the
// store that holds both. Filters and tables are written to the index file
// as they lie in memory and read back in place, so their layout is the
// file's.

#include "filters/filterengine.h"

#include <QRegularExpression>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace binaryio {
class Bytes;
}

namespace filtering {

inline constexpr std::uint32_t AllTypes = (1u << 13) - 1;
// What a filter without type options applies to: not a page's own load,
// not a popup (as in Adblock Plus).
inline constexpr std::uint32_t DefaultTypes =
    AllTypes & ~std::uint32_t(RequestType::Document) & ~std::uint32_t(RequestType::Popup);

enum Anchor : std::uint8_t { NoAnchor, StartAnchor, HostAnchor };
enum Party : std::uint8_t { AnyParty, ThirdPartyOnly, FirstPartyOnly };
inline constexpr std::uint16_t NoKeyAt = 0xffff;

struct Filter {
    // In the arena: the line as listed, its lower-case copy (the same place
    // when it has no capitals), and in that copy the pattern (or regex) and
    // the domain= value.
    std::uint32_t lineOff = 0, lineLen = 0, lowerOff = 0;
    std::uint32_t patOff = 0, patLen = 0;
    std::uint32_t domOff = 0, domLen = 0;
    std::int32_t regex = -1;
    std::uint16_t types = DefaultTypes;
    std::uint8_t anchor = NoAnchor;
    std::uint8_t party = AnyParty;
    std::uint8_t pageFlags = 0;
    bool anchorEnd = false, separatorEnd = false, exception = false, important = false, matchCase = false;
    // Where in the pattern the token that keys it starts, when nothing
    // before it can match more than one character: a URL that has the
    // token at i can match only from i - keyAt on. NoKeyAt: not so.
    std::uint16_t keyAt = NoKeyAt;
};
// Index files on users' machines hold filters byte for byte: a change of
// layout needs a new index file version (BlockLists).
static_assert(std::is_trivially_copyable_v<Filter> && sizeof(Filter) == 44 && alignof(Filter) == 4);

// An open-addressing table from a hash to a run of filter numbers. Keys are
// cut to 32 bits: a collision only adds candidates, which are checked anyway.
// Its arrays are its own when built, or lie in an index file's bytes.
struct HashTable {
    struct Slot {
        std::uint32_t key = 0;
        std::uint32_t at = 0; // in items: the run's length, then the run
    };
    std::span<const Slot> buckets;
    std::span<const std::uint32_t> items;
    std::uint32_t mask = 0;
    // One bit per key, eight times as many bits as keys: most lookups are
    // misses, and this answers them from the cache, not from the table.
    std::span<const std::uint64_t> bits;
    std::uint32_t bitMask = 0;

    std::vector<Slot> ownBuckets;
    std::vector<std::uint32_t> ownItems;
    std::vector<std::uint64_t> ownBits;

    HashTable() = default;
    HashTable(const HashTable &) = delete;
    HashTable &operator=(const HashTable &) = delete;

    static std::uint32_t cut(std::uint64_t hash)
    {
        const auto k = std::uint32_t(hash ^ (hash >> 32));
        return k ? k : 1; // 0 marks an empty slot
    }
    // From (hash, filter number) pairs, which it empties (indexbuilder.cpp).
    void build(std::vector<std::pair<std::uint64_t, std::uint32_t>> &pairs);
    // In the index file (indexfile.cpp).
    void write(binaryio::Writer &out) const;
    bool read(binaryio::Reader &in);

    // Here, to be inlined into the matcher: it is asked for every token of
    // every request.
    std::span<const std::uint32_t> find(std::uint64_t hash) const
    {
        if (items.empty())
            return {};
        const std::uint32_t key = cut(hash);
        if (!(bits[(key & bitMask) / 64] & (std::uint64_t(1) << (key & 63))))
            return {};
        for (std::size_t s = key & mask, probes = 0; probes < buckets.size(); s = (s + 1) & mask, ++probes) {
            const Slot &slot = buckets[s];
            if (slot.key == key) {
                // A run that would leave items (a damaged index) is none.
                if (slot.at >= items.size() || items[slot.at] > items.size() - slot.at - 1)
                    return {};
                return items.subspan(slot.at + 1, items[slot.at]);
            }
            if (!slot.key)
                return {};
        }
        return {};
    }
};
static_assert(sizeof(HashTable::Slot) == 8);

struct Index {
    HashTable hosts;   // "||host^" filters by host
    HashTable tokens;  // by a whole token
    HashTable domains; // by the domains of their domain= option
    std::span<const std::uint32_t> rest;
    std::vector<std::uint32_t> ownRest;
};

// The text arenas, the filters and the lazily built state.
struct Store {
    // Every filter's line, and after it a lower-case copy when the line has
    // capitals (few do, so one arena holds both); the filters. What matching
    // reads: the engine's own below, or an index file's bytes, kept alive
    // by `bytes`.
    std::string_view text;
    std::span<const Filter> filters;
    std::string ownText;
    std::vector<Filter> ownFilters;
    std::shared_ptr<const binaryio::Bytes> bytes;
    bool inPlace = false;
    // By Filter::regex; made from the lines, never kept in the index file.
    std::vector<std::unique_ptr<QRegularExpression>> regexes;
    // Blocking, important blocking, request exceptions, page exceptions.
    std::unique_ptr<Index> block = std::make_unique<Index>(), important = std::make_unique<Index>(),
                           allow = std::make_unique<Index>(), page = std::make_unique<Index>();
    std::atomic<bool> dirty{false};
    std::mutex building;
    std::uint64_t buildId = 0; // tells cached page exceptions apart

    // The four in the index file's order.
    std::array<Index *, 4> indexes() const { return {block.get(), important.get(), allow.get(), page.get()}; }
};

} // namespace filtering
