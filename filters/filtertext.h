#pragma once

// The characters and keys of filter patterns and URLs, shared by the
// parser, the index builder and the matcher. Inline: the matcher asks for
// them for every character of every URL.

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace filtering {

// The first position in s from `from` on where pred holds, or npos. The
// library's find_first_of calls memchr once per character.
template <typename Pred>
std::size_t findIf(std::string_view s, Pred pred, std::size_t from = 0)
{
    for (std::size_t i = from; i < s.size(); ++i)
        if (pred(static_cast<unsigned char>(s[i])))
            return i;
    return std::string_view::npos;
}

inline bool isHostChar(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// Not "%": "%2Fevent.gif%3F" then has whole tokens ("2fevent", "gif").
// A table: the matcher asks for every character of every URL.
inline constexpr auto TokenChars = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[std::size_t(c)] = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    return t;
}();
inline bool isTokenChar(unsigned char c)
{
    return TokenChars[c];
}

// Keys of tokens and hosts: a shift and an add per character, where a
// multiplication would make each character wait longer on the one before;
// mixed once at the end, so that all of the key's bits count. The index
// file holds them: changing them needs a new index file version.
inline constexpr std::uint64_t KeySeed = 5381;
inline std::uint64_t keyStep(std::uint64_t h, unsigned char c)
{
    return (h << 5) + h + c;
}
inline std::uint64_t keyOf(std::uint64_t h)
{
    h ^= h >> 31;
    h *= 0x9e3779b97f4a7c15ull;
    h ^= h >> 29;
    return h ? h : 1; // 0 marks an empty slot
}

inline std::uint64_t hashOf(std::string_view s)
{
    std::uint64_t h = KeySeed;
    for (unsigned char c : s)
        h = keyStep(h, c);
    return keyOf(h);
}

// A host's key: hashed from its end, so that one pass over a host gives
// the keys of the host and of all its parent domains (the matcher's
// suffixHashes()).
inline std::uint64_t hostHash(std::string_view host)
{
    std::uint64_t h = KeySeed;
    for (std::size_t i = host.size(); i-- > 0;)
        h = keyStep(h, static_cast<unsigned char>(host[i]));
    return keyOf(h);
}

// Copies n bytes from `from` to `to` in lower case (ASCII only; other bytes
// as they are): eight at a time, as every request's URL goes through here.
inline void copyLowered(char *to, const char *from, std::size_t n)
{
    constexpr std::uint64_t Ones = 0x0101010101010101ull, High = 0x8080808080808080ull;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, from + i, 8);
        // In each byte's top bit: at least 'A', above 'Z', and not ASCII.
        const std::uint64_t low = w & ~High;
        const std::uint64_t atLeastA = low + Ones * (0x80 - 'A');
        const std::uint64_t aboveZ = low + Ones * (0x80 - 'Z' - 1);
        w |= ((atLeastA & ~aboveZ & ~w & High) >> 2); // 0x20 where a capital
        std::memcpy(to + i, &w, 8);
    }
    for (; i < n; ++i) {
        const char c = from[i];
        to[i] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
}

inline void lowerInPlace(std::string &s)
{
    copyLowered(s.data(), s.data(), s.size());
}

inline std::string_view slice(std::string_view arena, std::uint32_t off, std::uint32_t len)
{
    return arena.substr(off, len);
}

} // namespace filtering
