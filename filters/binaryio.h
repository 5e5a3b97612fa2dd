#pragma once

// The index file's plain binary form: values in this machine's byte order
// (the file is made and read on the same machine), every read checked
// against what is left, so that a damaged file fails to read rather than
// reads out of bounds. Arrays are aligned for their type, so that a reader
// can use them where they lie instead of copying them.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace binaryio {

// Bytes that engines read in place and keep alive: aligned for any array
// the Writer writes. Big ones are asked for in huge pages, where the system
// has them: first touches of memory are most of the cost of reading an
// index, and a huge page takes one for 2 MB.
class Bytes
{
public:
    // Room for size bytes, to be filled by the caller; null when there is
    // no memory for them.
    static std::shared_ptr<Bytes> allocate(std::size_t size);
    static std::shared_ptr<const Bytes> copyOf(std::string_view data);
    ~Bytes();
    Bytes(const Bytes &) = delete;
    Bytes &operator=(const Bytes &) = delete;

    char *data() { return m_data; }
    std::string_view view() const { return std::string_view(m_data, m_size); }

private:
    Bytes() = default;
    char *m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_mapped = 0; // bytes mapped at m_base; 0: from the heap
    void *m_base = nullptr;
};

class Writer
{
public:
    explicit Writer(std::string &out) : m_out(out), m_start(out.size()) {}

    template <typename T>
    void value(const T &v)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        m_out.append(reinterpret_cast<const char *>(&v), sizeof v);
    }
    void text(std::string_view s)
    {
        value(std::uint64_t(s.size()));
        m_out.append(s);
    }
    // A count, then the items at the next multiple of their alignment
    // (counted from the writer's start).
    template <typename T>
    void array(std::span<const T> v)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        value(std::uint64_t(v.size()));
        m_out.append((alignof(T) - (m_out.size() - m_start) % alignof(T)) % alignof(T), '\0');
        if (!v.empty())
            m_out.append(reinterpret_cast<const char *>(v.data()), v.size() * sizeof(T));
    }
    template <typename T>
    void array(const std::vector<T> &v)
    {
        array(std::span<const T>(v));
    }

private:
    std::string &m_out;
    std::size_t m_start;
};

// Reads what a Writer wrote. span() and text() give views into the bytes
// read: they must outlive what keeps those views. A reader made from Bytes
// hands them on through owner() to whoever keeps views.
class Reader
{
public:
    explicit Reader(std::string_view in) : m_in(in), m_begin(in.data()) {}
    explicit Reader(std::shared_ptr<const Bytes> bytes)
        : m_in(bytes ? bytes->view() : std::string_view()), m_begin(m_in.data()), m_owner(std::move(bytes))
    {
    }
    // A part of owner's bytes.
    Reader(std::string_view in, std::shared_ptr<const Bytes> owner)
        : m_in(in), m_begin(in.data()), m_owner(std::move(owner))
    {
    }

    const std::shared_ptr<const Bytes> &owner() const { return m_owner; }

    bool ok() const { return m_ok; }
    bool atEnd() const { return m_in.empty(); }
    void fail() { m_ok = false; }

    template <typename T>
    T value()
    {
        static_assert(std::is_trivially_copyable_v<T>);
        T v{};
        if (!take(sizeof v))
            return v;
        std::memcpy(&v, m_in.data() - sizeof v, sizeof v);
        return v;
    }
    std::string_view text()
    {
        const auto n = value<std::uint64_t>();
        if (!m_ok || n > m_in.size()) {
            m_ok = false;
            return {};
        }
        take(std::size_t(n));
        return std::string_view(m_in.data() - n, std::size_t(n));
    }
    // An array in place: fails when the bytes do not lie aligned for T.
    template <typename T>
    std::span<const T> span()
    {
        static_assert(std::is_trivially_copyable_v<T>);
        const std::string_view bytes = arrayBytes(sizeof(T), alignof(T));
        if (reinterpret_cast<std::uintptr_t>(bytes.data()) % alignof(T) != 0) {
            m_ok = false;
            return {};
        }
        return std::span<const T>(reinterpret_cast<const T *>(bytes.data()), bytes.size() / sizeof(T));
    }
    // An array copied out.
    template <typename T>
    std::vector<T> array()
    {
        static_assert(std::is_trivially_copyable_v<T>);
        const std::string_view bytes = arrayBytes(sizeof(T), alignof(T));
        std::vector<T> v(bytes.size() / sizeof(T));
        if (!v.empty())
            std::memcpy(v.data(), bytes.data(), bytes.size());
        return v;
    }
    // A count of items that each take at least minBytes: never more than
    // what is left could hold.
    std::size_t count(std::size_t minBytes)
    {
        const auto n = value<std::uint64_t>();
        if (!m_ok || n > m_in.size() / (minBytes ? minBytes : 1)) {
            m_ok = false;
            return 0;
        }
        return std::size_t(n);
    }

private:
    std::string_view arrayBytes(std::size_t size, std::size_t align)
    {
        const auto n = value<std::uint64_t>();
        take((align - std::size_t(m_in.data() - m_begin) % align) % align);
        if (!m_ok || n > m_in.size() / size) {
            m_ok = false;
            return {};
        }
        take(std::size_t(n) * size);
        return std::string_view(m_in.data() - n * size, std::size_t(n) * size);
    }
    bool take(std::size_t n)
    {
        if (!m_ok || n > m_in.size()) {
            m_ok = false;
            m_in = {};
            return false;
        }
        m_in.remove_prefix(n);
        return true;
    }

    std::string_view m_in;
    const char *m_begin;
    std::shared_ptr<const Bytes> m_owner;
    bool m_ok = true;
};

// A fast 64-bit checksum of a file's contents, eight bytes at a step: it
// tells a damaged or cut file from a whole one, not a forged one. Taken
// piece by piece, so that a file can be summed while it is read, each
// piece while it is still in the cache.
class Checksum
{
public:
    explicit Checksum(std::uint64_t totalSize)
        : m_h{0x9e3779b97f4a7c15ull ^ totalSize, 0xc2b2ae3d27d4eb4full, 0x165667b19e3779f9ull, 0x27d4eb2f165667c5ull}
    {
    }
    void add(std::string_view piece)
    {
        if (m_pending) {
            const std::size_t n = std::min(piece.size(), sizeof m_tail - m_pending);
            std::memcpy(m_tail + m_pending, piece.data(), n);
            m_pending += n;
            piece.remove_prefix(n);
            if (m_pending < sizeof m_tail)
                return;
            blocks(m_tail, sizeof m_tail);
            m_pending = 0;
        }
        const std::size_t whole = piece.size() / Block * Block;
        blocks(piece.data(), whole);
        std::memcpy(m_tail, piece.data() + whole, piece.size() - whole);
        m_pending = piece.size() - whole;
    }
    std::uint64_t value() const
    {
        std::uint64_t out = m_h[0] ^ (m_h[1] * 3) ^ (m_h[2] * 5) ^ (m_h[3] * 7);
        for (std::size_t i = 0; i < m_pending; ++i)
            out = (out ^ static_cast<unsigned char>(m_tail[i])) * 0xc4ceb9fe1a85ec53ull;
        return out ^ (out >> 29);
    }

private:
    static constexpr std::size_t Block = 32;
    void blocks(const char *data, std::size_t size)
    {
        // Four lanes, so that the multiplications do not wait on each other.
        for (std::size_t i = 0; i + Block <= size; i += Block) {
            for (int lane = 0; lane < 4; ++lane) {
                std::uint64_t w;
                std::memcpy(&w, data + i + 8 * lane, 8);
                m_h[lane] = (m_h[lane] ^ w) * 0xff51afd7ed558ccdull;
                m_h[lane] ^= m_h[lane] >> 32;
            }
        }
    }
    std::uint64_t m_h[4];
    char m_tail[Block];
    std::size_t m_pending = 0;
};

inline std::uint64_t checksum(std::string_view data)
{
    Checksum sum(data.size());
    sum.add(data);
    return sum.value();
}

} // namespace binaryio
