#pragma once

// The index file's plain binary form: values in this machine's byte order
// (the file is made and read on the same machine), every read checked
// against what is left, so that a damaged file fails to read rather than
// reads out of bounds.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace binaryio {

class Writer
{
public:
    explicit Writer(std::string &out) : m_out(out) {}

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
    template <typename T>
    void array(const std::vector<T> &v)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        value(std::uint64_t(v.size()));
        if (!v.empty())
            m_out.append(reinterpret_cast<const char *>(v.data()), v.size() * sizeof(T));
    }

private:
    std::string &m_out;
};

class Reader
{
public:
    explicit Reader(std::string_view in) : m_in(in) {}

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
    template <typename T>
    std::vector<T> array()
    {
        static_assert(std::is_trivially_copyable_v<T>);
        const auto n = value<std::uint64_t>();
        if (!m_ok || n > m_in.size() / sizeof(T)) {
            m_ok = false;
            return {};
        }
        std::vector<T> v(static_cast<std::size_t>(n));
        take(std::size_t(n) * sizeof(T));
        if (n)
            std::memcpy(v.data(), m_in.data() - n * sizeof(T), std::size_t(n) * sizeof(T));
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
    bool m_ok = true;
};

// A fast 64-bit checksum of a file's contents, eight bytes at a step: it
// tells a damaged or cut file from a whole one, not a forged one.
inline std::uint64_t checksum(std::string_view data)
{
    // Four lanes, so that the multiplications do not wait on each other.
    std::uint64_t h[4] = {0x9e3779b97f4a7c15ull ^ data.size(), 0xc2b2ae3d27d4eb4full, 0x165667b19e3779f9ull,
                          0x27d4eb2f165667c5ull};
    std::size_t i = 0;
    for (; i + 32 <= data.size(); i += 32) {
        for (int lane = 0; lane < 4; ++lane) {
            std::uint64_t w;
            std::memcpy(&w, data.data() + i + 8 * lane, 8);
            h[lane] = (h[lane] ^ w) * 0xff51afd7ed558ccdull;
            h[lane] ^= h[lane] >> 32;
        }
    }
    std::uint64_t out = h[0] ^ (h[1] * 3) ^ (h[2] * 5) ^ (h[3] * 7);
    for (; i < data.size(); ++i)
        out = (out ^ static_cast<unsigned char>(data[i])) * 0xc4ceb9fe1a85ec53ull;
    return out ^ (out >> 29);
}

} // namespace binaryio
