#include "filters/indexbuilder.h"

#include "filters/filtertext.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string_view>
#include <vector>

namespace filtering {

namespace {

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

// A page must lie under one of a filter's included domains (any
// exclusions only narrow that), so those can key it too.
void includedDomains(std::string_view lower, const Filter &f, std::vector<std::string_view> &out)
{
    out.clear();
    std::string_view d = slice(lower, f.domOff, f.domLen);
    while (!d.empty()) {
        const auto bar = d.find('|');
        const std::string_view entry = d.substr(0, bar);
        d = bar == std::string_view::npos ? std::string_view() : d.substr(bar + 1);
        if (!entry.empty() && !entry.starts_with('~'))
            out.push_back(entry);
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

// A token of a filter that could key it.
struct Candidate {
    std::uint32_t filter;
    std::uint32_t length;
    std::uint64_t hash;
    std::uint16_t at; // see Filter::keyAt
    bool common;      // see commonInUrls()
};

// What the filters could be keyed by: each one's whole host when it has
// one ("||host^"), and its tokens, in the filters' order.
struct Keys {
    std::vector<std::string_view> hosts; // per filter; empty: none
    std::vector<Candidate> tokens;
};

Keys keysOf(std::string_view lower, std::span<const Filter> filters)
{
    Keys keys;
    keys.hosts.resize(filters.size());
    std::vector<std::string_view> tokens;
    for (std::uint32_t i = 0; i < filters.size(); ++i) {
        const Filter &f = filters[i];
        const std::string_view p = slice(lower, f.patOff, f.patLen);
        if (f.regex < 0)
            keys.hosts[i] = wholeHost(p, f.anchor == HostAnchor, f.anchorEnd || f.separatorEnd);
        tokens.clear();
        if (f.regex >= 0)
            regexTokens(p.substr(1, p.size() - 2), tokens);
        else if (!keys.hosts[i].empty())
            patternTokens(p.substr(keys.hosts[i].size()), true, f.anchorEnd || f.separatorEnd, tokens);
        else
            patternTokens(p, f.anchor != NoAnchor, f.anchorEnd || f.separatorEnd, tokens);
        // Before the first "*" of an unanchored pattern, each character
        // matches one of the URL's.
        const std::size_t fixed = f.regex < 0 && f.anchor == NoAnchor ? std::min(p.find('*'), p.size()) : 0;
        for (std::string_view t : tokens) {
            const std::size_t at = std::size_t(t.data() - p.data());
            keys.tokens.push_back({i, std::uint32_t(t.size()), hashOf(t),
                                   at < fixed && at < NoKeyAt ? std::uint16_t(at) : NoKeyAt, commonInUrls(t)});
        }
    }
    return keys;
}

// How many filters share each key.
struct Counts {
    CountTable tokens, hosts, domains;
};

Counts countKeys(std::string_view lower, std::span<const Filter> filters, const Keys &keys)
{
    std::size_t domainEntries = 0;
    for (const Filter &f : filters)
        domainEntries += f.domLen ? 1 + std::size_t(std::count(lower.begin() + f.domOff, lower.begin() + f.domOff + f.domLen, '|')) : 0;
    Counts counts{CountTable(keys.tokens.size()), CountTable(filters.size()), CountTable(domainEntries)};
    for (const Candidate &c : keys.tokens)
        ++counts.tokens[c.hash];
    for (std::string_view h : keys.hosts)
        if (!h.empty())
            ++counts.hosts[hostHash(h)];
    std::vector<std::string_view> included;
    for (const Filter &f : filters) {
        if (!f.domLen)
            continue;
        includedDomains(lower, f, included);
        for (std::string_view d : included)
            ++counts.domains[hostHash(d)];
    }
    return counts;
}

// The key a filter is indexed by: its host, a token or its domains, or,
// with none of them, it goes with the rest.
struct Key {
    std::string_view host;
    std::uint64_t token = 0;
    std::uint16_t tokenAt = NoKeyAt;
    std::vector<std::string_view> domains;
};

// Each filter is keyed by its rarest key across all filters. So common
// tokens ("com", "js") and crowded hosts (a code host with a thousand paths
// in the malware list) key few.
void chooseKey(std::string_view lower, const Filter &f, std::string_view host, std::span<const Candidate> tokens,
               Counts &counts, Key &key)
{
    // A token that few URLs have, then few filters, then a long one.
    std::uint64_t best = 0;
    std::uint32_t bestCount = UINT32_MAX, bestLength = 0;
    std::uint16_t bestAt = NoKeyAt;
    bool bestCommon = true;
    for (const Candidate &c : tokens) {
        const std::uint32_t n = counts.tokens[c.hash];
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
    const std::uint32_t hostCost = host.empty() ? UINT32_MAX : counts.hosts[hostHash(host)];
    includedDomains(lower, f, key.domains);
    std::uint32_t domainCost = key.domains.empty() ? UINT32_MAX : 0;
    for (std::string_view d : key.domains)
        domainCost = std::max(domainCost, counts.domains[hostHash(d)]);
    if (hostCost > bestCount || hostCost > domainCost)
        host = {};
    if (!host.empty() || domainCost > bestCount)
        key.domains.clear();
    if (!host.empty() || !key.domains.empty())
        best = 0;
    key.host = host;
    key.token = best;
    key.tokenAt = best ? bestAt : NoKeyAt;
}

// One index's keys and filter numbers, before its tables are built.
struct Pairs {
    std::vector<std::pair<std::uint64_t, std::uint32_t>> hosts, tokens, domains;
    std::vector<std::uint32_t> rest;

    void add(const Key &key, std::uint32_t filter)
    {
        if (!key.host.empty())
            hosts.emplace_back(hostHash(key.host), filter);
        else if (key.token)
            tokens.emplace_back(key.token, filter);
        else if (!key.domains.empty())
            for (std::string_view d : key.domains)
                domains.emplace_back(hostHash(d), filter);
        else
            rest.push_back(filter);
    }
};

} // namespace

void HashTable::build(std::vector<std::pair<std::uint64_t, std::uint32_t>> &pairs)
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

void fillIndexes(Store &store)
{
    const std::string_view lower = store.text;
    const std::span<const Filter> filters = store.filters;
    const Keys keys = keysOf(lower, filters);
    Counts counts = countKeys(lower, filters, keys);

    // By the order of Store::indexes().
    Pairs pairs[4];
    Key key;
    std::size_t next = 0; // the first token of the filter at hand
    for (std::uint32_t i = 0; i < filters.size(); ++i) {
        const Filter &f = filters[i];
        std::size_t end = next;
        while (end < keys.tokens.size() && keys.tokens[end].filter == i)
            ++end;
        chooseKey(lower, f, keys.hosts[i], std::span(keys.tokens).subspan(next, end - next), counts, key);
        next = end;
        store.ownFilters[i].keyAt = key.tokenAt;
        // An exception can both allow requests and say something of pages.
        if (!f.exception) {
            pairs[f.important ? 1 : 0].add(key, i);
        } else {
            if (f.types)
                pairs[2].add(key, i);
            if (f.pageFlags)
                pairs[3].add(key, i);
        }
    }
    const std::array<Index *, 4> indexes = store.indexes();
    for (std::size_t k = 0; k < indexes.size(); ++k) {
        indexes[k]->hosts.build(pairs[k].hosts);
        indexes[k]->tokens.build(pairs[k].tokens);
        indexes[k]->domains.build(pairs[k].domains);
        indexes[k]->ownRest = std::move(pairs[k].rest);
        indexes[k]->rest = indexes[k]->ownRest;
    }
}

} // namespace filtering
