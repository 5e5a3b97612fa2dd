#include "filters/hostset.h"

#include "filters/binaryio.h"
#include "filters/hostlist.h"

#include <QFile>

#include <libpsl.h>

#include <algorithm>
#include <cstring>
#include <functional>

// MurmurHash64A, over words in this machine's byte order as the index is.
// With 64-bit hashes of good quality, the chance that a host not listed
// shares its hash with one of n listed hosts is about n / 2^64 per name
// looked up: with 64 k hosts and an address's few parent domains in two
// sets, about one address in 10^13, negligible. (The filter engine's host
// keys, made for speed, are not enough here: as a shift and an add per
// character, "za.example" and "8c.example" get the same key.) The index
// file holds the hashes: changing this needs a new index version.
std::uint64_t HostSet::hashOf(std::string_view host)
{
    constexpr std::uint64_t m = 0xc6a4a7935bd1e995ull;
    constexpr int r = 47;
    constexpr std::uint64_t seed = 0x5a17e5e7b10c0de5ull;
    std::uint64_t h = seed ^ (std::uint64_t(host.size()) * m);
    const auto *data = reinterpret_cast<const unsigned char *>(host.data());
    const std::size_t whole = host.size() / 8 * 8;
    for (std::size_t i = 0; i < whole; i += 8) {
        std::uint64_t k;
        std::memcpy(&k, data + i, 8);
        k *= m;
        k ^= k >> r;
        k *= m;
        h ^= k;
        h *= m;
    }
    const std::size_t rest = host.size() - whole;
    if (rest) {
        for (std::size_t i = rest; i-- > 0;)
            h ^= std::uint64_t(data[whole + i]) << (8 * i);
        h *= m;
    }
    h ^= h >> r;
    h *= m;
    h ^= h >> r;
    return h;
}

ListStats HostSet::addListFile(const QString &path)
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

namespace {

// A list that names "www.X" means the site X: X and all below it, unless X
// is a suffix many sites share ("www.co.uk").
bool isSiteOfItsOwn(const std::string &host)
{
    static const psl_ctx_t *const psl = [] {
        const psl_ctx_t *latest = psl_latest(nullptr);
        return latest ? latest : psl_builtin();
    }();
    return host.find('.') != std::string::npos
        && !(psl && psl_is_public_suffix2(psl, host.c_str(), PSL_TYPE_ANY | PSL_TYPE_NO_STAR_RULE));
}

} // namespace

ListStats HostSet::addList(const QString &name, std::string_view text)
{
    ListStats stats;
    stats.name = name;
    // Read from an index in place: hosts added now join a copy.
    if (m_hashes.data() != m_own.data() || m_bytes) {
        m_own.assign(m_hashes.begin(), m_hashes.end());
        m_bytes.reset();
    }
    std::vector<std::string> hosts;
    QString why;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        const std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        if (!HostList::hostsOfLine(line, hosts, &why)) {
            stats.skip(why);
            continue;
        }
        for (const std::string &host : hosts) {
            m_own.push_back(hashOf(host));
            if (host.rfind("www.", 0) == 0 && isSiteOfItsOwn(host.substr(4)))
                m_own.push_back(hashOf(std::string_view(host).substr(4)));
        }
        stats.requestFilters += int(hosts.size());
    }
    std::sort(m_own.begin(), m_own.end());
    m_own.erase(std::unique(m_own.begin(), m_own.end()), m_own.end());
    m_own.shrink_to_fit();
    m_hashes = m_own;
    return stats;
}

bool HostSet::contains(std::string_view host) const
{
    if (m_hashes.empty() || host.empty())
        return false;
    // The lists name a site by its address alone; 185.17.187.83 is not below
    // 85.17.187.83 as a.example.com is below example.com.
    const bool address = std::all_of(host.begin(), host.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
    for (std::string_view rest = host;;) {
        if (std::binary_search(m_hashes.begin(), m_hashes.end(), hashOf(rest)))
            return true;
        const auto dot = rest.find('.');
        if (address || dot == std::string_view::npos)
            return false;
        rest.remove_prefix(dot + 1);
    }
}

void HostSet::write(binaryio::Writer &out) const
{
    out.array(m_hashes);
}

bool HostSet::read(binaryio::Reader &in)
{
    clear();
    const std::span<const std::uint64_t> hashes = in.span<std::uint64_t>();
    // A binary search over an array out of order would miss listed hosts
    // without a word: such an array is a damaged one.
    if (!in.ok() || std::adjacent_find(hashes.begin(), hashes.end(), std::greater_equal<>()) != hashes.end()) {
        in.fail();
        return false;
    }
    m_hashes = hashes;
    m_bytes = in.owner();
    return true;
}

void HostSet::clear()
{
    m_own.clear();
    m_own.shrink_to_fit();
    m_hashes = {};
    m_bytes.reset();
}
