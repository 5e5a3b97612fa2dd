#include "filters/filtermatcher.h"

#include "filters/filtertext.h"

#include <QString>

#include <libpsl.h>

#include <array>
#include <cstring>
#include <vector>

namespace filtering {

namespace {

// Tokens are looked for in this much of a URL; data: URLs can be megabytes.
constexpr std::size_t TokenScanLimit = 4096;
constexpr int MaxLabels = 32;

// A token of a URL: its key and where it starts.
struct Token {
    std::uint64_t hash;
    std::uint32_t at;
};
constexpr std::uint32_t NoToken = UINT32_MAX;

// A "^" in a pattern: anything but a letter, digit or one of _-.%
bool isSeparator(unsigned char c)
{
    return !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
             || c == '.' || c == '%');
}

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

std::string_view lowered(std::string &buffer, std::string_view s)
{
    buffer.resize(s.size());
    copyLowered(buffer.data(), s.data(), s.size());
    return buffer;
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

} // namespace

// One request being matched. The strings live in per-thread buffers, so
// that matching allocates nothing once a thread has warmed up.
struct Request {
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

std::string_view lowerHostOf(std::string &buffer, std::string_view url)
{
    return hostOf(lowered(buffer, url));
}

bool Matcher::thirdParty(Request &r) const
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

std::size_t Matcher::registrableStart(std::string_view host) const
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
    if (k.buildId == m_store.buildId && k.host == host)
        return k.start;
    k.host.assign(host);
    const char *domain = m_psl ? psl_registrable_domain(m_psl, k.host.c_str()) : nullptr;
    // The domain is the host's end; none (a public suffix itself, an
    // address): the whole host.
    k.start = domain ? std::size_t(domain - k.host.c_str()) : 0;
    k.buildId = m_store.buildId;
    return k.start;
}

bool Matcher::filterMatches(const Filter &f, Request &r, bool pageCheck, std::uint32_t tokenAt) const
{
    if (!pageCheck && !(f.types & r.type))
        return false;
    // A regular expression costs more than the other checks: it goes last.
    if (f.regex < 0 && !patternMatches(f, r, tokenAt))
        return false;
    if (f.domLen) {
        // The longest entry that the page's host lies under decides.
        std::string_view d = slice(m_store.text, f.domOff, f.domLen);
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

bool Matcher::patternMatches(const Filter &f, Request &r, std::uint32_t tokenAt) const
{
    if (f.regex >= 0) {
        if (r.qurl.isNull())
            r.qurl = QString::fromUtf8(r.url.data(), qsizetype(r.url.size()));
        return m_store.regexes[std::size_t(f.regex)]->match(r.qurl).hasMatch();
    }
    const std::string_view p =
        slice(m_store.text, f.matchCase ? f.patOff - f.lowerOff + f.lineOff : f.patOff, f.patLen);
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

const Filter *Matcher::findIn(const Index &index, Request &r, bool pageCheck) const
{
    const std::span<const Filter> filters = m_store.filters;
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

std::uint8_t Matcher::pageExceptions(std::string_view pageUrl, const Filter **allowedBy) const
{
    // A page's requests come together: its answer is kept until another
    // page (or another engine) asks.
    thread_local struct {
        std::uint64_t buildId = 0;
        std::string url;
        std::uint8_t flags = 0;
        const Filter *allowedBy = nullptr;
    } last;
    if (last.buildId == m_store.buildId && last.url == pageUrl) {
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
    const Index &index = *m_store.page;
    auto take = [&](std::span<const std::uint32_t> ids, std::uint32_t tokenAt = NoToken) {
        for (std::uint32_t id : ids) {
            if (id >= m_store.filters.size())
                continue;
            const Filter &f = m_store.filters[id];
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

    last.buildId = m_store.buildId;
    last.url.assign(pageUrl);
    last.flags = flags;
    last.allowedBy = allowing;
    if (allowedBy)
        *allowedBy = allowing;
    return flags;
}

MatchResult Matcher::match(std::string_view pageUrl, std::string_view requestUrl, RequestType type) const
{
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

    auto line = [&](const Filter *f) { return slice(m_store.text, f->lineOff, f->lineLen); };
    // An important filter wins over every exception.
    if (const Filter *f = findIn(*m_store.important, r, false))
        return {true, line(f)};
    const Filter *blocking = findIn(*m_store.block, r, false);
    if (!blocking)
        return {};
    if (const Filter *e = findIn(*m_store.allow, r, false))
        return {false, line(e)};
    const Filter *pageAllowed = nullptr;
    if (!pageUrl.empty() && (pageExceptions(pageUrl, &pageAllowed) & PageAllowed))
        return {false, line(pageAllowed)};
    return {true, line(blocking)};
}

} // namespace filtering
