#include "filters/indexfile.h"

#include "filters/binaryio.h"
#include "filters/filterparser.h"
#include "filters/filtertext.h"

#include <cstring>

namespace filtering {

void HashTable::write(binaryio::Writer &out) const
{
    out.array(buckets);
    out.array(items);
    out.value(mask);
    out.array(bits);
    out.value(bitMask);
}

// Checks the table's shape. The slots are checked by find() as it meets
// them, which costs a request next to nothing, where checking them all here
// would cost every start a pass over megabytes.
bool HashTable::read(binaryio::Reader &in)
{
    buckets = in.span<Slot>();
    items = in.span<std::uint32_t>();
    mask = in.value<std::uint32_t>();
    bits = in.span<std::uint64_t>();
    bitMask = in.value<std::uint32_t>();
    if (!in.ok())
        return false;
    if (items.empty())
        return true;
    return buckets.size() == std::size_t(mask) + 1 && (buckets.size() & mask) == 0
           && bits.size() * 64 == std::size_t(bitMask) + 1 && ((std::size_t(bitMask) + 1) & bitMask) == 0;
}

void writeStore(const Store &store, binaryio::Writer &out)
{
    out.text(store.text);
    out.array(store.filters);
    out.value(std::uint64_t(store.regexes.size()));
    for (const Index *index : store.indexes()) {
        index->hosts.write(out);
        index->tokens.write(out);
        index->domains.write(out);
        out.array(index->rest);
    }
}

namespace {

// Every offset of a filter within the arena, every enum and bool in range,
// and its regex number one of regexCount.
bool filterFits(const Filter &f, std::uint64_t size, std::uint64_t regexCount)
{
    auto byte = [](const bool &b) {
        unsigned char c;
        std::memcpy(&c, &b, 1);
        return c;
    };
    const std::uint64_t lower = f.lowerOff, end = lower + f.lineLen;
    if (std::uint64_t(f.lineOff) + f.lineLen > size || end > size || f.patOff < lower
        || std::uint64_t(f.patOff) + f.patLen > end
        || (f.domLen && (f.domOff < lower || std::uint64_t(f.domOff) + f.domLen > end)) || f.anchor > HostAnchor
        || f.party > FirstPartyOnly || f.regex < -1 || f.regex >= std::int64_t(regexCount))
        return false;
    for (const bool *b : {&f.anchorEnd, &f.separatorEnd, &f.exception, &f.important, &f.matchCase})
        if (byte(*b) > 1)
            return false;
    return true;
}

} // namespace

bool readStore(binaryio::Reader &in, Store &store)
{
    // Read in place: the store keeps the reader's bytes.
    const std::string_view text = in.text();
    const std::span<const Filter> filters = in.span<Filter>();
    const auto regexCount = in.value<std::uint64_t>();
    if (!in.ok() || regexCount > filters.size())
        return false;
    store.text = text;
    store.filters = filters;
    store.bytes = in.owner();
    store.inPlace = true;

    store.regexes.resize(std::size_t(regexCount));
    for (const Filter &f : filters) {
        if (!filterFits(f, text.size(), regexCount))
            return false;
        if (f.regex < 0)
            continue;
        // Made again from the line as listed, in its own case.
        auto &re = store.regexes[std::size_t(f.regex)];
        if (re || f.patLen < 2)
            return false;
        re = makeRegex(slice(text, f.patOff - f.lowerOff + f.lineOff + 1, f.patLen - 2), f.matchCase);
    }
    const auto count = std::uint32_t(filters.size());
    for (Index *index : store.indexes()) {
        if (!index->hosts.read(in) || !index->tokens.read(in) || !index->domains.read(in))
            return false;
        index->rest = in.span<std::uint32_t>();
        if (!in.ok())
            return false;
        for (std::uint32_t id : index->rest)
            if (id >= count)
                return false;
    }
    return true;
}

} // namespace filtering
