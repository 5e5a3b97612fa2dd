#pragma once

// A list of sites by kind (filters/hostlist.h), kept compactly: the sorted
// 64-bit hashes of the hosts it names, eight bytes a host where a filter
// engine would keep a filter, its text and its keys. The index file holds
// the array, and a set read from it uses it in place.

#include "filters/filterengine.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace binaryio {
class Bytes;
class Reader;
class Writer;
}

class HostSet
{
public:
    HostSet() = default;
    HostSet(const HostSet &) = delete;
    HostSet &operator=(const HostSet &) = delete;

    // Adds the hosts of a list's text in the hosts-file form; the stats
    // count the hosts as requestFilters and say why lines were left out.
    ListStats addList(const QString &name, std::string_view text);
    // An unreadable file gives empty stats with "unreadable" as the reason.
    ListStats addListFile(const QString &path);

    // Whether host, as HostList::normalized() gives it, or one of its
    // parent domains is in the set. An address stands for itself alone.
    bool contains(std::string_view host) const;

    std::size_t size() const { return m_hashes.size(); }
    std::size_t byteSize() const { return m_hashes.size_bytes(); }

    // The set in the index file, and back. read() checks the array and
    // refuses one that is not strictly ascending, which leaves the set
    // empty. It then uses the bytes in place: it keeps the reader's owner()
    // alive, or, when the reader has none, the caller keeps the bytes alive
    // as long as the set.
    void write(binaryio::Writer &out) const;
    bool read(binaryio::Reader &in);
    void clear();

    // A host's hash as the set keeps it.
    static std::uint64_t hashOf(std::string_view host);

private:
    std::vector<std::uint64_t> m_own;
    std::span<const std::uint64_t> m_hashes;
    std::shared_ptr<const binaryio::Bytes> m_bytes;
};
