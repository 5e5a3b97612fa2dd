#include "filters/filterengine.h"

#include "filters/binaryio.h"

#include <QFile>
#include <QRegularExpression>

#include <libpsl.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <span>
#include <unordered_map>

namespace {

constexpr std::uint32_t AllTypes = (1u << 13) - 1;
// What a filter without type options applies to: not a page's own load,
// not a popup (as in Adblock Plus).
constexpr std::uint32_t DefaultTypes =
    AllTypes & ~std::uint32_t(RequestType::Document) & ~std::uint32_t(RequestType::Popup);
// Tokens are looked for in this much of a URL; data: URLs can be megabytes.
constexpr std::size_t TokenScanLimit = 4096;
constexpr std::size_t MaxRegexLength = 1000;

enum Anchor : std::uint8_t { NoAnchor, StartAnchor, HostAnchor };
constexpr std::uint16_t NoKeyAt = 0xffff;
// A token of a URL: its key and where it starts.
struct Token {
    std::uint64_t hash;
    std::uint32_t at;
};
constexpr std::uint32_t NoToken = UINT32_MAX;
enum Party : std::uint8_t { AnyParty, ThirdPartyOnly, FirstPartyOnly };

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

bool isHostChar(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// Not "%": "%2Fevent.gif%3F" then has whole tokens ("2fevent", "gif").
// A table: the matcher asks for every character of every URL.
constexpr auto TokenChars = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[std::size_t(c)] = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    return t;
}();
bool isTokenChar(unsigned char c)
{
    return TokenChars[c];
}

// A "^" in a pattern: anything but a letter, digit or one of _-.%
bool isSeparator(unsigned char c)
{
    return !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
             || c == '.' || c == '%');
}

// Keys of tokens and hosts: a shift and an add per character, where a
// multiplication would make each character wait longer on the one before;
// mixed once at the end, so that all of the key's bits count.
constexpr std::uint64_t KeySeed = 5381;
std::uint64_t keyStep(std::uint64_t h, unsigned char c)
{
    return (h << 5) + h + c;
}
std::uint64_t keyOf(std::uint64_t h)
{
    h ^= h >> 31;
    h *= 0x9e3779b97f4a7c15ull;
    h ^= h >> 29;
    return h ? h : 1; // 0 marks an empty slot
}

std::uint64_t hashOf(std::string_view s)
{
    std::uint64_t h = KeySeed;
    for (unsigned char c : s)
        h = keyStep(h, c);
    return keyOf(h);
}

// A host's key: hashed from its end, so that one pass over a host gives
// the keys of the host and of all its parent domains (suffixHashes).
std::uint64_t hostHash(std::string_view host)
{
    std::uint64_t h = KeySeed;
    for (std::size_t i = host.size(); i-- > 0;)
        h = keyStep(h, static_cast<unsigned char>(host[i]));
    return keyOf(h);
}

constexpr int MaxLabels = 32;

// The keys of a host's parent domains and of itself, shortest first.
// Labels past MaxLabels from the right are left out.
int suffixHashes(std::string_view host, std::uint64_t *out)
{
    if (host.empty())
        return 0;
    int n = 0;
    std::uint64_t h = KeySeed;
    for (std::size_t i = host.size(); i-- > 0;) {
        if (host[i] == '.') {
            out[n++] = keyOf(h);
            if (n == MaxLabels)
                return n;
        }
        h = keyStep(h, static_cast<unsigned char>(host[i]));
    }
    out[n++] = keyOf(h);
    return n;
}

// Copies n bytes from `from` to `to` in lower case (ASCII only; other bytes
// as they are): eight at a time, as every request's URL goes through here.
void copyLowered(char *to, const char *from, std::size_t n)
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

void lowerInPlace(std::string &s)
{
    copyLowered(s.data(), s.data(), s.size());
}

bool underDomain(std::string_view host, std::string_view domain)
{
    if (domain.empty() || host.size() < domain.size() || host.substr(host.size() - domain.size()) != domain)
        return false;
    return host.size() == domain.size() || host[host.size() - domain.size() - 1] == '.';
}

// What hostOf() looks for in an authority, one table look-up a character.
enum : std::uint8_t { AuthorityChar, AuthorityEnd, AuthorityAt, AuthorityColon };
constexpr auto AuthorityChars = [] {
    std::array<std::uint8_t, 256> t{};
    t['/'] = t['?'] = t['#'] = AuthorityEnd;
    t['@'] = AuthorityAt;
    t[':'] = AuthorityColon;
    return t;
}();

// The host of a URL (lowercased, or the host comes as it is written),
// without user info or port.
std::string_view hostOf(std::string_view url, std::size_t *begin = nullptr)
{
    // The first "://" (a blob: URL's inner one too).
    std::size_t b = 0;
    for (;; ++b) {
        const void *colon = b < url.size() ? std::memchr(url.data() + b, ':', url.size() - b) : nullptr;
        if (!colon)
            return {};
        b = std::size_t(static_cast<const char *>(colon) - url.data());
        if (url.size() - b >= 3 && url[b + 1] == '/' && url[b + 2] == '/')
            break;
    }
    b += 3;
    // Up to the path, query or fragment: after the last "@", before the
    // first ":" that follows it.
    std::size_t e = b, colon = std::string_view::npos;
    for (; e < url.size(); ++e) {
        const std::uint8_t kind = AuthorityChars[static_cast<unsigned char>(url[e])];
        if (kind == AuthorityChar)
            continue;
        if (kind == AuthorityEnd)
            break;
        if (kind == AuthorityAt) {
            b = e + 1;
            colon = std::string_view::npos;
        } else if (colon == std::string_view::npos) {
            colon = e;
        }
    }
    std::string_view host = url.substr(b, e - b);
    if (host.starts_with('[')) {
        const auto close = host.find(']');
        host = host.substr(0, close == std::string_view::npos ? host.size() : close + 1);
    } else if (colon != std::string_view::npos) {
        host = host.substr(0, colon - b);
    }
    if (begin)
        *begin = b;
    return host;
}

// Matches a filter pattern at the start of s: "*" is any run, "^" a
// separator or the end. leadingStar lets the match start anywhere;
// anchoredEnd makes it reach the end of s; separatorEnd wants a separator
// (or the end) right after it.
bool globMatch(std::string_view p, std::string_view s, bool leadingStar, bool anchoredEnd, bool separatorEnd)
{
    if (leadingStar) {
        // A match starts where the pattern's leading literal does: let
        // find() jump there instead of trying each position.
        const std::string_view literal = p.substr(0, findIf(p, [](unsigned char c) { return c == '*' || c == '^'; }));
        if (!literal.empty()) {
            for (auto at = s.find(literal); at != std::string_view::npos; at = s.find(literal, at + 1))
                if (globMatch(p, s.substr(at), false, anchoredEnd, separatorEnd))
                    return true;
            return false;
        }
    }
    std::size_t pi = 0, si = 0;
    std::size_t starP = std::string_view::npos, starS = 0;
    if (leadingStar)
        starP = 0;
    for (;;) {
        if (pi == p.size()) {
            if (anchoredEnd ? si == s.size() : (!separatorEnd || si == s.size() || isSeparator(s[si])))
                return true;
        } else if (p[pi] == '*') {
            starP = ++pi;
            starS = si;
            continue;
        } else if (si < s.size() && (p[pi] == '^' ? isSeparator(s[si]) : p[pi] == s[si])) {
            ++pi;
            ++si;
            continue;
        } else if (p[pi] == '^' && si == s.size()) {
            ++pi;
            continue;
        }
        if (starP == std::string_view::npos || starS >= s.size())
            return false;
        pi = starP;
        si = ++starS;
    }
}

// True for a regular expression that could take exponential time: a
// quantified group that itself holds a quantifier, or a back-reference.
bool looksCatastrophic(std::string_view re)
{
    std::vector<bool> quantified{false}; // per open group: holds a quantifier
    bool inClass = false;
    for (std::size_t i = 0; i < re.size(); ++i) {
        const char c = re[i];
        if (c == '\\') {
            if (i + 1 < re.size() && re[i + 1] >= '1' && re[i + 1] <= '9' && !inClass)
                return true;
            ++i;
            continue;
        }
        if (inClass) {
            inClass = c != ']';
            continue;
        }
        const bool quantifierNext = i + 1 < re.size() && (re[i + 1] == '*' || re[i + 1] == '+' || re[i + 1] == '{');
        switch (c) {
        case '[':
            inClass = true;
            break;
        case '(':
            quantified.push_back(false);
            break;
        case ')': {
            if (quantified.size() < 2)
                return true; // unbalanced: let it be skipped
            const bool inner = quantified.back();
            quantified.pop_back();
            if (inner && quantifierNext)
                return true;
            if (inner || quantifierNext)
                quantified.back() = true;
            break;
        }
        case '*':
        case '+':
        case '{':
            quantified.back() = true;
            break;
        default:
            break;
        }
    }
    return false;
}

// Tokens that every URL a pattern matches has whole: runs of token
// characters bounded by a literal separator, "^" or an anchor, never by "*".
void patternTokens(std::string_view p, bool anchoredStart, bool anchoredEnd, std::vector<std::string_view> &out)
{
    std::size_t i = 0;
    while (i < p.size()) {
        if (!isTokenChar(static_cast<unsigned char>(p[i]))) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < p.size() && isTokenChar(static_cast<unsigned char>(p[j])))
            ++j;
        const bool leftOk = i == 0 ? anchoredStart : p[i - 1] != '*';
        const bool rightOk = j == p.size() ? anchoredEnd : p[j] != '*';
        if (leftOk && rightOk)
            out.push_back(p.substr(i, j - i));
        i = j;
    }
}

// Tokens that a great many URLs have (top-level domains, file types, the
// usual words of paths), numbers and single letters: a filter keyed by one
// of them would be tried for most requests, so any other token of it keys
// it first.
bool commonInUrls(std::string_view token)
{
    static constexpr std::string_view Common[] = {
        "ajax", "api", "app", "asp", "aspx", "assets", "bin", "br", "cdn", "cgi", "co", "com", "content",
        "css", "de", "default", "dist", "en", "files", "fonts", "fr", "gif", "htm", "html", "http", "https",
        "ico", "id", "image", "images", "img", "index", "info", "io", "it", "jp", "jpeg", "jpg", "js", "json",
        "lib", "main", "media", "min", "net", "nl", "org", "page", "php", "png", "public", "ru", "script",
        "scripts", "search", "site", "static", "style", "styles", "svg", "ttf", "uk", "uploads", "v1", "v2",
        "v3", "webp", "woff", "woff2", "wp", "www", "xml"};
    static_assert(std::is_sorted(std::begin(Common), std::end(Common)));
    return token.size() < 2 || std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; })
           || std::binary_search(std::begin(Common), std::end(Common), token);
}

// The same for a regular expression, conservatively: only literal runs at
// the top level, between escaped or plain punctuation, and none at all when
// the top level has an alternative.
void regexTokens(std::string_view re, std::vector<std::string_view> &out)
{
    int depth = 0;
    bool inClass = false;
    for (std::size_t i = 0; i < re.size(); ++i) {
        const char c = re[i];
        if (c == '\\') {
            ++i;
            continue;
        }
        if (inClass) {
            inClass = c != ']';
            continue;
        }
        if (c == '[')
            inClass = true;
        else if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        else if (c == '|' && depth == 0)
            return;
    }
    // A literal separator: an escaped punctuation character or "/", "-", ...
    auto separatorAt = [&](std::size_t pos, bool before) {
        if (before) {
            if (pos == 0)
                return false;
            if (pos >= 2 && re[pos - 2] == '\\')
                return !std::isalnum(static_cast<unsigned char>(re[pos - 1]));
            return std::string_view("/-=&,;:_~!").find(re[pos - 1]) != std::string_view::npos;
        }
        if (pos >= re.size())
            return false;
        if (re[pos] == '\\')
            return pos + 1 < re.size() && !std::isalnum(static_cast<unsigned char>(re[pos + 1]))
                   && !(pos + 2 < re.size() && std::string_view("*+?{").find(re[pos + 2]) != std::string_view::npos);
        return std::string_view("/-=&,;:_~!").find(re[pos]) != std::string_view::npos
               && !(pos + 1 < re.size() && std::string_view("*+?{").find(re[pos + 1]) != std::string_view::npos);
    };
    depth = 0;
    for (std::size_t i = 0; i < re.size();) {
        const char c = re[i];
        if (c == '\\') {
            i += 2;
            continue;
        }
        if (c == '[') {
            while (i < re.size() && re[i] != ']')
                i += re[i] == '\\' ? 2 : 1;
            ++i;
            continue;
        }
        if (c == '(' || c == ')') {
            depth += c == '(' ? 1 : -1;
            ++i;
            continue;
        }
        if (depth != 0 || !isTokenChar(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < re.size() && isTokenChar(static_cast<unsigned char>(re[j])))
            ++j;
        if (separatorAt(i, true) && separatorAt(j, false))
            out.push_back(re.substr(i, j - i));
        i = j;
    }
}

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
    void build(std::vector<std::pair<std::uint64_t, std::uint32_t>> &pairs)
    {
        for (auto &p : pairs)
            p.first = cut(p.first);
        std::sort(pairs.begin(), pairs.end());
        std::size_t distinct = 0;
        for (std::size_t i = 0; i < pairs.size(); ++i)
            distinct += i == 0 || pairs[i].first != pairs[i - 1].first;
        std::size_t size = 16;
        while (size < distinct * 2)
            size *= 2;
        std::vector<Slot> table(size);
        mask = std::uint32_t(size - 1);
        std::vector<std::uint32_t> runs;
        runs.reserve(pairs.size() + distinct);
        for (std::size_t i = 0; i < pairs.size();) {
            const auto key = std::uint32_t(pairs[i].first);
            std::uint32_t s = key & mask;
            while (table[s].key)
                s = (s + 1) & mask;
            table[s] = {key, std::uint32_t(runs.size())};
            runs.push_back(0);
            std::size_t j = i;
            while (j < pairs.size() && pairs[j].first == key)
                runs.push_back(pairs[j++].second);
            runs[table[s].at] = std::uint32_t(j - i);
            i = j;
        }
        std::size_t bitCount = 512;
        while (bitCount < distinct * 8)
            bitCount *= 2;
        std::vector<std::uint64_t> keyBits(bitCount / 64, 0);
        bitMask = std::uint32_t(bitCount - 1);
        for (const Slot &slot : table)
            if (slot.key)
                keyBits[(slot.key & bitMask) / 64] |= std::uint64_t(1) << (slot.key & 63);
        ownBuckets = std::move(table);
        ownItems = std::move(runs);
        ownBits = std::move(keyBits);
        buckets = ownBuckets;
        items = ownItems;
        bits = ownBits;
        pairs = {};
    }
    void write(binaryio::Writer &out) const
    {
        out.array(buckets);
        out.array(items);
        out.value(mask);
        out.array(bits);
        out.value(bitMask);
    }
    // Checks the table's shape. The slots are checked by find() as it
    // meets them, which costs a request next to nothing, where checking
    // them all here would cost every start a pass over megabytes.
    bool read(binaryio::Reader &in)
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

} // namespace

std::optional<RequestType> requestTypeNamed(std::string_view name)
{
    static const std::unordered_map<std::string_view, RequestType> types = {
        {"script", RequestType::Script},
        {"image", RequestType::Image},
        {"stylesheet", RequestType::Stylesheet},
        {"object", RequestType::Object},
        {"xmlhttprequest", RequestType::XmlHttpRequest},
        {"xhr", RequestType::XmlHttpRequest},
        {"subdocument", RequestType::Subdocument},
        {"media", RequestType::Media},
        {"font", RequestType::Font},
        {"websocket", RequestType::WebSocket},
        {"ping", RequestType::Ping},
        {"other", RequestType::Other},
        {"document", RequestType::Document},
        {"popup", RequestType::Popup},
    };
    const auto t = types.find(name);
    return t == types.end() ? std::nullopt : std::optional<RequestType>(t->second);
}

struct FilterEngine::Filter {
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

struct FilterEngine::Index {
    HashTable hosts;   // "||host^" filters by host
    HashTable tokens;  // by a whole token
    HashTable domains; // by the domains of their domain= option
    std::span<const std::uint32_t> rest;
    std::vector<std::uint32_t> ownRest;
};

// One request being matched. The strings live in per-thread buffers, so
// that matching allocates nothing once a thread has warmed up.
struct FilterEngine::Request {
    std::string_view url;      // as given, for match-case filters
    std::string_view lowerUrl; // the same in lower case
    std::string_view host;     // within lowerUrl
    std::string_view pageHost;
    std::uint32_t type = 0;
    int third = -1; // computed when a filter asks
    bool tokenized = false;
    std::vector<Token> *tokens = nullptr;
    std::uint64_t hostKeys[MaxLabels], pageKeys[MaxLabels]; // see suffixHashes()
    int hostKeyCount = 0, pageKeyCount = 0;
    QString qurl; // for regular expressions, made when one is tried
};

// The text arenas and the lazily built state.
struct FilterEngine::Store {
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
    std::atomic<bool> dirty{false};
    std::mutex building;
    std::uint64_t buildId = 0; // tells cached page exceptions apart
};

namespace {

std::string_view slice(std::string_view arena, std::uint32_t off, std::uint32_t len)
{
    return arena.substr(off, len);
}

std::string_view lowered(std::string &buffer, std::string_view s)
{
    buffer.resize(s.size());
    copyLowered(buffer.data(), s.data(), s.size());
    return buffer;
}

void tokenize(std::string_view url, std::vector<Token> &out)
{
    out.clear();
    url = url.substr(0, TokenScanLimit);
    for (std::size_t i = 0; i < url.size();) {
        if (!isTokenChar(static_cast<unsigned char>(url[i]))) {
            ++i;
            continue;
        }
        // hashOf(), taken as the token is read.
        const auto at = std::uint32_t(i);
        std::uint64_t h = KeySeed;
        for (; i < url.size() && isTokenChar(static_cast<unsigned char>(url[i])); ++i)
            h = keyStep(h, static_cast<unsigned char>(url[i]));
        out.push_back({keyOf(h), at});
    }
}

// Counts hashes; open addressing, as the index's table.
class CountTable
{
public:
    explicit CountTable(std::size_t expected)
    {
        std::size_t size = 16;
        while (size < expected * 2)
            size *= 2;
        m_keys.assign(size, 0);
        m_counts.assign(size, 0);
        m_mask = size - 1;
    }
    std::uint32_t &operator[](std::uint64_t key)
    {
        std::uint64_t s = key & m_mask;
        while (m_keys[s] && m_keys[s] != key)
            s = (s + 1) & m_mask;
        m_keys[s] = key;
        return m_counts[s];
    }

private:
    std::vector<std::uint64_t> m_keys;
    std::vector<std::uint32_t> m_counts;
    std::uint64_t m_mask = 0;
};

std::atomic<std::uint64_t> nextBuildId{1};

} // namespace

FilterEngine::FilterEngine()
    : m_block(std::make_unique<Index>()), m_important(std::make_unique<Index>()),
      m_allow(std::make_unique<Index>()), m_page(std::make_unique<Index>()), m_store(std::make_unique<Store>())
{
    m_psl = psl_latest(nullptr);
    m_ownsPsl = m_psl != nullptr;
    if (!m_psl)
        m_psl = const_cast<psl_ctx_t *>(psl_builtin());
}

FilterEngine::~FilterEngine()
{
    if (m_ownsPsl)
        psl_free(m_psl);
}

int FilterEngine::filterCount() const
{
    return int(m_store->filters.size());
}

QStringList FilterEngine::standardListPaths()
{
    const QString base = QStringLiteral("/usr/share/chromium/extensions/ublock-origin/assets/thirdparties/");
    return {base + QStringLiteral("easylist/easylist.txt"), base + QStringLiteral("easylist/easyprivacy.txt"),
            base + QStringLiteral("urlhaus-filter/urlhaus-filter-online.txt")};
}

ListStats FilterEngine::addListFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ListStats stats;
        stats.name = path;
        stats.skippedWhy[QStringLiteral("unreadable")] = 1;
        return stats;
    }
    const QByteArray data = file.readAll();
    return addList(path, std::string_view(data.constData(), std::size_t(data.size())));
}

ListStats FilterEngine::addList(const QString &name, std::string_view text)
{
    ListStats stats;
    stats.name = name;
    auto skip = [&](const QString &why) {
        ++stats.skipped;
        ++stats.skippedWhy[why];
    };
    ownStorage();
    m_store->ownText.reserve(m_store->ownText.size() + text.size());

    while (!text.empty()) {
        const auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (line.empty() || line.starts_with('!') || line.starts_with('['))
            continue;

        if (const auto hash = line.find('#'); hash != std::string_view::npos) {
            const std::string_view at = line.substr(hash);
            if (at.starts_with("##") || at.starts_with("#@") || at.starts_with("#?#") || at.starts_with("#$#")
                || at.starts_with("#%#")) {
                QString why;
                if (m_hiding.add(line, &why))
                    ++stats.hidingRules;
                else
                    skip(why);
                continue;
            }
        }
        QString why;
        if (addFilter(line, &why))
            ++stats.requestFilters;
        else
            skip(why);
    }
    m_store->ownFilters.shrink_to_fit();
    m_store->ownText.shrink_to_fit();
    m_hiding.finish();
    m_store->text = m_store->ownText;
    m_store->filters = m_store->ownFilters;
    m_store->dirty = true;
    return stats;
}

bool FilterEngine::addFilter(std::string_view line, QString *why)
{
    Filter f;
    std::string_view body = line;
    if (body.starts_with("@@")) {
        f.exception = true;
        body.remove_prefix(2);
    }

    // Split off the options: a regex ends at its closing "/", anything else
    // at the last "$".
    std::string_view pattern = body, options;
    bool isRegex = false;
    if (body.size() > 2 && body.front() == '/') {
        if (body.back() == '/') {
            isRegex = true;
        } else if (const auto end = body.rfind("/$"); end != std::string_view::npos && end > 0) {
            isRegex = true;
            pattern = body.substr(0, end + 1);
            options = body.substr(end + 2);
        }
    }
    if (!isRegex) {
        if (const auto dollar = body.rfind('$'); dollar != std::string_view::npos) {
            pattern = body.substr(0, dollar);
            options = body.substr(dollar + 1);
        }
    }

    const bool noOptions = options.empty();
    // Options first: an unknown one drops the whole filter.
    std::uint32_t positive = 0, negative = 0;
    bool all = false;
    std::string_view domains;
    while (!options.empty()) {
        const auto comma = options.find(',');
        std::string_view opt = options.substr(0, comma);
        options = comma == std::string_view::npos ? std::string_view() : options.substr(comma + 1);
        std::string name(opt.substr(0, opt.find('=')));
        lowerInPlace(name);
        const bool negated = name.starts_with('~');
        const std::string bare = negated ? name.substr(1) : name;

        if (const auto t = requestTypeNamed(bare)) {
            (negated ? negative : positive) |= std::uint32_t(*t);
            if (bare == "document" && !negated && f.exception)
                f.pageFlags |= PageAllowed;
        } else if (bare == "third-party") {
            f.party = negated ? FirstPartyOnly : ThirdPartyOnly;
        } else if (name == "match-case") {
            f.matchCase = true;
        } else if (name == "important") {
            f.important = true;
        } else if (name == "all") {
            all = true; // every type, page loads and popups too
        } else if ((name == "elemhide" || name == "generichide") && f.exception) {
            f.pageFlags |= name == "elemhide" ? ElemHideOff : GenericHideOff;
        } else if (name == "domain" && opt.size() > 7) {
            domains = opt.substr(7);
            if (domains.find_first_of("*/") != std::string_view::npos) {
                *why = QStringLiteral("domain wildcard");
                return false;
            }
        } else {
            *why = QStringLiteral("unknown option ") + QString::fromUtf8(name.data(), qsizetype(name.size()));
            return false;
        }
    }
    if (all)
        positive |= AllTypes;
    if (positive)
        f.types = std::uint16_t(positive & ~negative);
    else if (f.pageFlags & (ElemHideOff | GenericHideOff))
        f.types = 0; // only says something about the page
    else
        f.types = std::uint16_t(DefaultTypes & ~negative);
    if (!f.types && !f.pageFlags) {
        *why = QStringLiteral("no request type left");
        return false;
    }

    if (isRegex) {
        const std::string_view source = pattern.substr(1, pattern.size() - 2);
        if (source.size() > MaxRegexLength || looksCatastrophic(source)) {
            *why = QStringLiteral("regular expression too costly");
            return false;
        }
        auto re = std::make_unique<QRegularExpression>(
            QString::fromUtf8(source.data(), qsizetype(source.size())),
            f.matchCase ? QRegularExpression::NoPatternOption : QRegularExpression::CaseInsensitiveOption);
        if (!re->isValid()) {
            *why = QStringLiteral("invalid regular expression");
            return false;
        }
        f.regex = std::int32_t(m_regexes.size());
        m_regexes.push_back(std::move(re));
    } else {
        if (pattern.starts_with("||")) {
            f.anchor = HostAnchor;
            pattern.remove_prefix(2);
        } else if (pattern.starts_with('|')) {
            f.anchor = StartAnchor;
            pattern.remove_prefix(1);
        }
        if (pattern.ends_with('|')) {
            f.anchorEnd = true;
            pattern.remove_suffix(1);
        }
        if (f.anchor == NoAnchor && !f.anchorEnd && !pattern.empty()
            && findIf(pattern, [](unsigned char c) { return !isHostChar(c); }) == std::string_view::npos
            && pattern.find('.') != std::string_view::npos && pattern.front() != '.' && pattern.back() != '.'
            && pattern.front() != '-') {
            // A bare host name ("evil.example"), as the malware list writes
            // them: that host and its subdomains, its pages and popups too.
            f.anchor = HostAnchor;
            f.separatorEnd = true;
            if (line.size() == pattern.size())
                f.types = AllTypes;
        }
        // Stars at an open end say nothing.
        if (f.anchor == NoAnchor)
            while (pattern.starts_with('*'))
                pattern.remove_prefix(1);
        if (!f.anchorEnd)
            while (pattern.ends_with('*'))
                pattern.remove_suffix(1);
        if (pattern.empty() && noOptions) {
            *why = QStringLiteral("matches everything");
            return false;
        }
    }

    std::string &arena = m_store->ownText;
    f.lineOff = std::uint32_t(arena.size());
    f.lineLen = std::uint32_t(line.size());
    arena.append(line);
    std::uint32_t off = f.lineOff;
    if (std::any_of(line.begin(), line.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) {
        off = std::uint32_t(arena.size());
        arena.append(line);
        std::transform(arena.begin() + off, arena.end(), arena.begin() + off,
                       [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    }
    f.lowerOff = off;
    f.patOff = off + std::uint32_t(pattern.data() - line.data());
    f.patLen = std::uint32_t(pattern.size());
    if (!domains.empty()) {
        f.domOff = off + std::uint32_t(domains.data() - line.data());
        f.domLen = std::uint32_t(domains.size());
    }
    m_store->ownFilters.push_back(f);
    return true;
}

namespace {

// "||host^", "||host/..." or a bare host line: the whole host, else empty.
std::string_view wholeHost(std::string_view p, bool hostAnchor, bool closedEnd)
{
    if (!hostAnchor)
        return {};
    const auto end = findIf(p, [](unsigned char c) { return !isHostChar(c); });
    if (end == std::string_view::npos ? closedEnd : (p[end] == '^' || p[end] == '/' || p[end] == ':'))
        return p.substr(0, end);
    return {};
}

} // namespace

void FilterEngine::buildIndexes() const
{
    std::lock_guard lock(m_store->building);
    if (!m_store->dirty)
        return;
    fillIndexes();
    m_store->buildId = nextBuildId++;
    m_store->dirty = false;
    // Building leaves megabytes of freed temporaries that malloc would
    // otherwise keep.
    malloc_trim(0);
}

void FilterEngine::fillIndexes() const
{
    const std::string_view lower = m_store->text;
    const std::span<const Filter> filters = m_store->filters;

    // Each filter is keyed by its rarest key across all filters: its whole
    // host when it has one ("||host^"), or a whole token. So common tokens
    // ("com", "js") and crowded hosts (a code host with a thousand paths in
    // the malware list) key few.
    struct Candidate {
        std::uint32_t filter;
        std::uint32_t length;
        std::uint64_t hash;
        std::uint16_t at; // see Filter::keyAt
        bool common;      // see commonInUrls()
    };
    std::vector<Candidate> candidates;
    std::vector<std::string_view> tokens;
    std::vector<std::string_view> hosts(filters.size());
    for (std::uint32_t i = 0; i < filters.size(); ++i) {
        const Filter &f = filters[i];
        const std::string_view p = slice(lower, f.patOff, f.patLen);
        if (f.regex < 0)
            hosts[i] = wholeHost(p, f.anchor == HostAnchor, f.anchorEnd || f.separatorEnd);
        tokens.clear();
        if (f.regex >= 0)
            regexTokens(p.substr(1, p.size() - 2), tokens);
        else if (!hosts[i].empty())
            patternTokens(p.substr(hosts[i].size()), true, f.anchorEnd || f.separatorEnd, tokens);
        else
            patternTokens(p, f.anchor != NoAnchor, f.anchorEnd || f.separatorEnd, tokens);
        // Before the first "*" of an unanchored pattern, each character
        // matches one of the URL's.
        const std::size_t fixed = f.regex < 0 && f.anchor == NoAnchor ? std::min(p.find('*'), p.size()) : 0;
        for (std::string_view t : tokens) {
            const std::size_t at = std::size_t(t.data() - p.data());
            candidates.push_back({i, std::uint32_t(t.size()), hashOf(t),
                                  at < fixed && at < NoKeyAt ? std::uint16_t(at) : NoKeyAt, commonInUrls(t)});
        }
    }
    CountTable frequency(candidates.size()), hostFrequency(filters.size());
    for (const Candidate &c : candidates)
        ++frequency[c.hash];
    for (std::string_view h : hosts)
        if (!h.empty())
            ++hostFrequency[hostHash(h)];
    // A page must lie under one of a filter's included domains (any
    // exclusions only narrow that), so those can key it too.
    std::vector<std::string_view> included;
    auto includedDomains = [&](const Filter &f, std::vector<std::string_view> &out) {
        out.clear();
        std::string_view d = slice(lower, f.domOff, f.domLen);
        while (!d.empty()) {
            const auto bar = d.find('|');
            const std::string_view entry = d.substr(0, bar);
            d = bar == std::string_view::npos ? std::string_view() : d.substr(bar + 1);
            if (!entry.empty() && !entry.starts_with('~'))
                out.push_back(entry);
        }
    };
    std::size_t domainEntries = 0;
    for (const Filter &f : filters)
        domainEntries += f.domLen ? 1 + std::size_t(std::count(lower.begin() + f.domOff, lower.begin() + f.domOff + f.domLen, '|')) : 0;
    CountTable domainFrequency(domainEntries);
    for (const Filter &f : filters) {
        if (!f.domLen)
            continue;
        includedDomains(f, included);
        for (std::string_view d : included)
            ++domainFrequency[hostHash(d)];
    }

    struct Pairs {
        std::vector<std::pair<std::uint64_t, std::uint32_t>> hosts, tokens, domains;
        std::vector<std::uint32_t> rest;
    } pairs[4];
    Index *indexes[4] = {m_block.get(), m_important.get(), m_allow.get(), m_page.get()};

    std::size_t next = 0; // the first candidate of the filter at hand
    for (std::uint32_t i = 0; i < filters.size(); ++i) {
        const Filter &f = filters[i];
        Pairs *targets[2] = {nullptr, nullptr};
        if (!f.exception)
            targets[0] = &pairs[f.important ? 1 : 0];
        else {
            if (f.types)
                targets[0] = &pairs[2];
            if (f.pageFlags)
                targets[1] = &pairs[3];
        }
        // A token that few URLs have, then few filters, then a long one.
        std::uint64_t best = 0;
        std::uint32_t bestCount = UINT32_MAX, bestLength = 0;
        std::uint16_t bestAt = NoKeyAt;
        bool bestCommon = true;
        for (; next < candidates.size() && candidates[next].filter == i; ++next) {
            const Candidate &c = candidates[next];
            const std::uint32_t n = frequency[c.hash];
            if (best == 0 || (c.common != bestCommon ? bestCommon
                                                     : n < bestCount || (n == bestCount && c.length > bestLength))) {
                best = c.hash;
                bestCount = n;
                bestLength = c.length;
                bestAt = c.at;
                bestCommon = c.common;
            }
        }
        // The cheapest of host, domains and token keys it; on a tie the host
        // or the domains, which are looked up whole.
        std::string_view host = hosts[i];
        const std::uint32_t hostCost = host.empty() ? UINT32_MAX : hostFrequency[hostHash(host)];
        includedDomains(f, included);
        std::uint32_t domainCost = included.empty() ? UINT32_MAX : 0;
        for (std::string_view d : included)
            domainCost = std::max(domainCost, domainFrequency[hostHash(d)]);
        if (hostCost > bestCount || hostCost > domainCost)
            host = {};
        if (!host.empty() || domainCost > bestCount)
            included.clear();
        if (!host.empty() || !included.empty())
            best = 0;
        m_store->ownFilters[i].keyAt = best ? bestAt : NoKeyAt;
        for (Pairs *t : targets) {
            if (!t)
                continue;
            if (!host.empty())
                t->hosts.emplace_back(hostHash(host), i);
            else if (best)
                t->tokens.emplace_back(best, i);
            else if (!included.empty())
                for (std::string_view d : included)
                    t->domains.emplace_back(hostHash(d), i);
            else
                t->rest.push_back(i);
        }
    }
    for (int k = 0; k < 4; ++k) {
        indexes[k]->hosts.build(pairs[k].hosts);
        indexes[k]->tokens.build(pairs[k].tokens);
        indexes[k]->domains.build(pairs[k].domains);
        indexes[k]->ownRest = std::move(pairs[k].rest);
        indexes[k]->rest = indexes[k]->ownRest;
    }
}

bool FilterEngine::thirdParty(Request &r) const
{
    if (r.third < 0) {
        if (r.host.empty() || r.pageHost.empty()) {
            r.third = 0;
        } else {
            r.third = r.host.substr(registrableStart(r.host)) != r.pageHost.substr(registrableStart(r.pageHost));
        }
    }
    return r.third == 1;
}

std::size_t FilterEngine::registrableStart(std::string_view host) const
{
    // The list's look-up costs more than matching a whole request, and a
    // page's requests name few hosts: the last answers are kept, per
    // thread, by the host's hash.
    struct Known {
        std::uint64_t buildId = 0; // of the engine that asked
        std::string host;
        std::size_t start = 0;
    };
    thread_local std::array<Known, 64> known;
    Known &k = known[hostHash(host) % known.size()];
    if (k.buildId == m_store->buildId && k.host == host)
        return k.start;
    k.host.assign(host);
    const char *domain = m_psl ? psl_registrable_domain(m_psl, k.host.c_str()) : nullptr;
    // The domain is the host's end; none (a public suffix itself, an
    // address): the whole host.
    k.start = domain ? std::size_t(domain - k.host.c_str()) : 0;
    k.buildId = m_store->buildId;
    return k.start;
}

bool FilterEngine::filterMatches(const Filter &f, Request &r, bool pageCheck, std::uint32_t tokenAt) const
{
    if (!pageCheck && !(f.types & r.type))
        return false;
    // A regular expression costs more than the other checks: it goes last.
    if (f.regex < 0 && !patternMatches(f, r, tokenAt))
        return false;
    if (f.domLen) {
        // The longest entry that the page's host lies under decides.
        std::string_view d = slice(m_store->text, f.domOff, f.domLen);
        std::size_t longest = 0;
        bool negated = false, anyIncluded = false;
        while (!d.empty()) {
            const auto bar = d.find('|');
            std::string_view entry = d.substr(0, bar);
            d = bar == std::string_view::npos ? std::string_view() : d.substr(bar + 1);
            const bool neg = entry.starts_with('~');
            if (neg)
                entry.remove_prefix(1);
            anyIncluded |= !neg;
            if (entry.size() > longest && underDomain(r.pageHost, entry)) {
                longest = entry.size();
                negated = neg;
            }
        }
        if (longest ? negated : anyIncluded)
            return false;
    }
    if (f.party != AnyParty && thirdParty(r) != (f.party == ThirdPartyOnly))
        return false;
    return f.regex < 0 || patternMatches(f, r, NoToken);
}

bool FilterEngine::patternMatches(const Filter &f, Request &r, std::uint32_t tokenAt) const
{
    if (f.regex >= 0) {
        if (r.qurl.isNull())
            r.qurl = QString::fromUtf8(r.url.data(), qsizetype(r.url.size()));
        return m_regexes[std::size_t(f.regex)]->match(r.qurl).hasMatch();
    }
    const std::string_view p =
        slice(m_store->text, f.matchCase ? f.patOff - f.lowerOff + f.lineOff : f.patOff, f.patLen);
    const std::string_view url = f.matchCase ? r.url : r.lowerUrl;
    switch (f.anchor) {
    case StartAnchor:
        return globMatch(p, url, false, f.anchorEnd, f.separatorEnd);
    case HostAnchor: {
        // At the host's start or after any of its dots.
        if (r.host.empty())
            return false;
        const std::size_t begin = std::size_t(r.host.data() - r.lowerUrl.data());
        for (std::size_t at = begin; at < begin + r.host.size(); ++at) {
            if ((at == begin || url[at - 1] == '.')
                && globMatch(p, url.substr(at), false, f.anchorEnd, f.separatorEnd))
                return true;
        }
        return false;
    }
    default:
        // Found by its key token at tokenAt: it can start only keyAt before.
        if (tokenAt != NoToken && f.keyAt != NoKeyAt)
            return tokenAt >= f.keyAt && globMatch(p, url.substr(tokenAt - f.keyAt), false, f.anchorEnd, f.separatorEnd);
        return globMatch(p, url, true, f.anchorEnd, f.separatorEnd);
    }
}

const FilterEngine::Filter *FilterEngine::findIn(const Index &index, Request &r, bool pageCheck) const
{
    const std::span<const Filter> filters = m_store->filters;
    auto test = [&](std::span<const std::uint32_t> ids, std::uint32_t tokenAt = NoToken) -> const Filter * {
        // Numbers from an index were not all checked when it was read.
        for (std::uint32_t id : ids)
            if (id < filters.size() && filterMatches(filters[id], r, pageCheck, tokenAt))
                return &filters[id];
        return nullptr;
    };
    const Filter *found = nullptr;
    if (!index.hosts.items.empty())
        for (int i = 0; i < r.hostKeyCount; ++i)
            if ((found = test(index.hosts.find(r.hostKeys[i]))))
                return found;
    if (!index.tokens.items.empty()) {
        if (!r.tokenized) {
            tokenize(r.lowerUrl, *r.tokens);
            r.tokenized = true;
        }
        for (const Token &t : *r.tokens)
            if ((found = test(index.tokens.find(t.hash), t.at)))
                return found;
    }
    if (!index.domains.items.empty())
        for (int i = 0; i < r.pageKeyCount; ++i)
            if ((found = test(index.domains.find(r.pageKeys[i]))))
                return found;
    return test(index.rest);
}

std::uint8_t FilterEngine::pageExceptions(std::string_view pageUrl) const
{
    return pageExceptions(pageUrl, nullptr);
}

std::uint8_t FilterEngine::pageExceptions(std::string_view pageUrl, const Filter **allowedBy) const
{
    if (m_store->dirty)
        buildIndexes();
    // A page's requests come together: its answer is kept until another
    // page (or another engine) asks.
    thread_local struct {
        std::uint64_t buildId = 0;
        std::string url;
        std::uint8_t flags = 0;
        const Filter *allowedBy = nullptr;
    } last;
    if (last.buildId == m_store->buildId && last.url == pageUrl) {
        if (allowedBy)
            *allowedBy = last.allowedBy;
        return last.flags;
    }

    thread_local std::string buffer;
    thread_local std::vector<Token> tokens;
    Request r;
    r.url = pageUrl;
    r.lowerUrl = lowered(buffer, pageUrl);
    r.host = hostOf(r.lowerUrl);
    r.pageHost = r.host;
    r.type = std::uint32_t(RequestType::Document);
    // Every matching page exception counts, not just the first.
    std::uint8_t flags = 0;
    const Filter *allowing = nullptr;
    const Index &index = *m_page;
    auto take = [&](std::span<const std::uint32_t> ids, std::uint32_t tokenAt = NoToken) {
        for (std::uint32_t id : ids) {
            if (id >= m_store->filters.size())
                continue;
            const Filter &f = m_store->filters[id];
            if ((f.pageFlags & ~flags) && filterMatches(f, r, true, tokenAt)) {
                if (f.pageFlags & ~flags & PageAllowed)
                    allowing = &f;
                flags |= f.pageFlags;
            }
        }
        return false;
    };
    r.hostKeyCount = suffixHashes(r.host, r.hostKeys);
    for (int i = 0; i < r.hostKeyCount; ++i)
        take(index.hosts.find(r.hostKeys[i]));
    tokenize(r.lowerUrl, tokens);
    for (const Token &t : tokens)
        take(index.tokens.find(t.hash), t.at);
    for (int i = 0; i < r.hostKeyCount; ++i)
        take(index.domains.find(r.hostKeys[i]));
    take(index.rest);

    last.buildId = m_store->buildId;
    last.url.assign(pageUrl);
    last.flags = flags;
    last.allowedBy = allowing;
    if (allowedBy)
        *allowedBy = allowing;
    return flags;
}

MatchResult FilterEngine::match(std::string_view pageUrl, std::string_view requestUrl, RequestType type) const
{
    if (m_store->dirty)
        buildIndexes();
    thread_local std::string requestBuffer, pageBuffer;
    thread_local std::vector<Token> tokens;
    Request r;
    r.url = requestUrl;
    r.lowerUrl = lowered(requestBuffer, requestUrl);
    r.host = hostOf(r.lowerUrl);
    // Of the page only its host counts here: hostOf() finds it as well
    // in the URL as given.
    r.pageHost = lowered(pageBuffer, hostOf(pageUrl));
    r.type = std::uint32_t(type);
    r.hostKeyCount = suffixHashes(r.host, r.hostKeys);
    r.pageKeyCount = suffixHashes(r.pageHost, r.pageKeys);
    r.tokens = &tokens;

    auto line = [&](const Filter *f) { return slice(m_store->text, f->lineOff, f->lineLen); };
    // An important filter wins over every exception.
    if (const Filter *f = findIn(*m_important, r, false))
        return {true, line(f)};
    const Filter *blocking = findIn(*m_block, r, false);
    if (!blocking)
        return {};
    if (const Filter *e = findIn(*m_allow, r, false))
        return {false, line(e)};
    const Filter *pageAllowed = nullptr;
    if (!pageUrl.empty() && (pageExceptions(pageUrl, &pageAllowed) & PageAllowed))
        return {false, line(pageAllowed)};
    return {true, line(blocking)};
}

MatchResult FilterEngine::match(const QString &pageUrl, const QString &requestUrl, RequestType type) const
{
    const QByteArray page = pageUrl.toUtf8(), request = requestUrl.toUtf8();
    return match(std::string_view(page.constData(), std::size_t(page.size())),
                 std::string_view(request.constData(), std::size_t(request.size())), type);
}

QString FilterEngine::hidingCss(std::string_view pageUrl) const
{
    if (pageExceptions(pageUrl) & ElemHideOff)
        return {};
    std::string buffer;
    return m_hiding.cssFor(hostOf(lowered(buffer, pageUrl)));
}

void FilterEngine::clear()
{
    m_store->text = {};
    m_store->filters = {};
    m_store->ownText.clear();
    m_store->ownFilters.clear();
    m_store->bytes.reset();
    m_store->inPlace = false;
    m_regexes.clear();
    m_block = std::make_unique<Index>();
    m_important = std::make_unique<Index>();
    m_allow = std::make_unique<Index>();
    m_page = std::make_unique<Index>();
    m_store->dirty = false;
    m_store->buildId = nextBuildId++;
    m_hiding.clear();
}

void FilterEngine::ownStorage()
{
    if (!m_store->inPlace)
        return;
    // Read from an index in place: lists added now go into copies, and the
    // indexes are made again from the filters.
    m_store->ownText.assign(m_store->text);
    m_store->ownFilters.assign(m_store->filters.begin(), m_store->filters.end());
    m_store->text = m_store->ownText;
    m_store->filters = m_store->ownFilters;
    m_store->bytes.reset();
    m_store->inPlace = false;
    m_store->dirty = true;
}

void FilterEngine::write(binaryio::Writer &out) const
{
    if (m_store->dirty)
        buildIndexes();
    out.text(m_store->text);
    out.array(m_store->filters);
    out.value(std::uint64_t(m_regexes.size()));
    for (const Index *index : {m_block.get(), m_important.get(), m_allow.get(), m_page.get()}) {
        index->hosts.write(out);
        index->tokens.write(out);
        index->domains.write(out);
        out.array(index->rest);
    }
    m_hiding.write(out);
}

bool FilterEngine::read(binaryio::Reader &in)
{
    clear();
    auto fail = [this] {
        clear();
        return false;
    };
    // Read in place: the engine keeps the reader's bytes.
    const std::string_view text = in.text();
    const std::span<const Filter> filters = in.span<Filter>();
    const auto regexCount = in.value<std::uint64_t>();
    if (!in.ok() || regexCount > filters.size())
        return fail();
    m_store->text = text;
    m_store->filters = filters;
    m_store->bytes = in.owner();
    m_store->inPlace = true;

    auto byte = [](const bool &b) {
        unsigned char c;
        std::memcpy(&c, &b, 1);
        return c;
    };
    const std::uint64_t size = text.size();
    m_regexes.resize(std::size_t(regexCount));
    for (const Filter &f : filters) {
        const std::uint64_t lower = f.lowerOff, end = lower + f.lineLen;
        if (std::uint64_t(f.lineOff) + f.lineLen > size || end > size || f.patOff < lower
            || std::uint64_t(f.patOff) + f.patLen > end
            || (f.domLen && (f.domOff < lower || std::uint64_t(f.domOff) + f.domLen > end)) || f.anchor > HostAnchor
            || f.party > FirstPartyOnly || f.regex < -1 || f.regex >= std::int64_t(regexCount))
            return fail();
        for (const bool *b : {&f.anchorEnd, &f.separatorEnd, &f.exception, &f.important, &f.matchCase})
            if (byte(*b) > 1)
                return fail();
        if (f.regex < 0)
            continue;
        // Made again from the line as listed, in its own case.
        auto &re = m_regexes[std::size_t(f.regex)];
        if (re || f.patLen < 2)
            return fail();
        const std::string_view source = slice(m_store->text, f.patOff - f.lowerOff + f.lineOff + 1, f.patLen - 2);
        re = std::make_unique<QRegularExpression>(
            QString::fromUtf8(source.data(), qsizetype(source.size())),
            f.matchCase ? QRegularExpression::NoPatternOption : QRegularExpression::CaseInsensitiveOption);
    }
    const auto count = std::uint32_t(filters.size());
    for (Index *index : {m_block.get(), m_important.get(), m_allow.get(), m_page.get()}) {
        if (!index->hosts.read(in) || !index->tokens.read(in) || !index->domains.read(in))
            return fail();
        index->rest = in.span<std::uint32_t>();
        if (!in.ok())
            return fail();
        for (std::uint32_t id : index->rest)
            if (id >= count)
                return fail();
    }
    if (!m_hiding.read(in))
        return fail();
    m_store->buildId = nextBuildId++;
    return true;
}
