/*
 * Turns element hiding lines into tables of offsets and hashes, and answers which CSS selectors
 * apply to a host. add() fills the vectors and the text arena in m_own; finish() sorts the
 * per-domain tables by hash, which the search in under() depends on. Queries read through views,
 * which point at m_own or, after read(), at an index file's bytes. A query walks the host's parent
 * domains, collects the rules filed under them and drops those excluded or excepted.
 */
#include "filters/elementhiding.h"

#include "filters/binaryio.h"

#include <algorithm>

namespace {

// True when host is domain or one of its subdomains.
bool underDomain(std::string_view host, std::string_view domain)
{
    if (host.size() < domain.size() || host.substr(host.size() - domain.size()) != domain)
        return false;
    return host.size() == domain.size() || host[host.size() - domain.size() - 1] == '.';
}

std::string lower(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// Kept beside each domain in the index file but computed afresh for a look-up: a change here would
// make tables already written miss.
std::uint64_t domainHash(std::string_view s)
{
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Calls f for host and each of its parent domains, longest first.
template <typename F>
void forEachSuffix(std::string_view host, F f)
{
    while (!host.empty()) {
        f(host);
        const auto dot = host.find('.');
        if (dot == std::string_view::npos)
            break;
        // "a.b.org" gives "a.b.org", "b.org" and "org". A host that ends in a dot leaves an empty
        // view, which ends the loop.
        host.remove_prefix(dot + 1);
    }
}

// The entries of a table sorted by hash that are under domain.
template <typename T>
std::span<const T> under(std::span<const T> table, std::string_view domain)
{
    const std::uint64_t hash = domainHash(domain);
    // Binary search for the first entry with this hash; right only on a table in ascending hash
    // order, which finish() makes and read() checks.
    const auto first = std::partition_point(table.begin(), table.end(), [&](const T &e) { return e.hash < hash; });
    auto last = first;
    // Different domains can share a hash, so the run may hold foreign entries; callers compare the
    // domain's text as well.
    while (last != table.end() && last->hash == hash)
        ++last;
    return table.subspan(std::size_t(first - table.begin()), std::size_t(last - first));
}

bool safeSelector(std::string_view s)
{
    return !s.empty() && s.find_first_of("{}") == std::string_view::npos;
}

} // namespace

void ElementHiding::clear()
{
    m_own = Own();
    m_bytes.reset();
    m_inPlace = false;
    viewOwn();
    m_specificCount = 0;
}

// Spans and string views do not follow a vector or string that reallocates, so this has to run
// after a change to m_own and before the next query.
void ElementHiding::viewOwn()
{
    m_text = m_own.text;
    m_rules = m_own.rules;
    m_excluded = m_own.excluded;
    m_byDomain = m_own.byDomain;
    m_exceptions = m_own.exceptions;
    m_genericExceptions = m_own.genericExceptions;
    m_generic = m_own.generic;
}

void ElementHiding::ownStorage()
{
    if (!m_inPlace)
        return;
    // Copied before m_bytes is released, as the views read from there. Offsets and rule numbers
    // stay valid, since the arena and the tables are copied whole.
    m_own.text.assign(m_text);
    m_own.rules.assign(m_rules.begin(), m_rules.end());
    m_own.excluded.assign(m_excluded.begin(), m_excluded.end());
    m_own.byDomain.assign(m_byDomain.begin(), m_byDomain.end());
    m_own.exceptions.assign(m_exceptions.begin(), m_exceptions.end());
    m_own.genericExceptions.assign(m_genericExceptions.begin(), m_genericExceptions.end());
    m_own.generic.assign(m_generic.begin(), m_generic.end());
    m_bytes.reset();
    m_inPlace = false;
    viewOwn();
}

ElementHiding::Text ElementHiding::append(std::string_view s, bool lowerCase)
{
    const Text t{std::uint32_t(m_own.text.size()), std::uint32_t(s.size())};
    if (lowerCase)
        m_own.text += lower(s);
    else
        m_own.text.append(s);
    return t;
}

bool ElementHiding::add(std::string_view line, QString *why)
{
    const auto mark = line.find('#');
    if (mark == std::string_view::npos)
        return false;
    const std::string_view rest = line.substr(mark);
    const bool exception = rest.starts_with("#@#");
    if (!exception && !rest.starts_with("##")) {
        // #?# procedural, #$# snippets, #%# scripts: not plain CSS.
        *why = QStringLiteral("extended element hiding syntax");
        return false;
    }
    const std::string_view selector = rest.substr(exception ? 3 : 2);
    if (selector.empty()) {
        *why = QStringLiteral("empty selector");
        return false;
    }
    if (selector.starts_with('+') || selector.starts_with('^')) {
        *why = QStringLiteral("scriptlet or HTML filter");
        return false;
    }
    // Procedural pseudo-classes that a style sheet cannot carry.
    for (const char *p : {":-abp-", ":has-text(", ":contains(", ":xpath(", ":upward(", ":remove(", ":style(",
                          ":matches-css", ":min-text-length(", ":watch-attr(", ":matches-path(", ":others("}) {
        if (selector.find(p) != std::string_view::npos) {
            *why = QStringLiteral("procedural selector");
            return false;
        }
    }
    // A selector that could close the rule's block and start another.
    if (selector.find_first_of("{}") != std::string_view::npos) {
        *why = QStringLiteral("selector with braces");
        return false;
    }

    std::vector<std::string_view> included, exclusions;
    std::string_view domains = line.substr(0, mark);
    // At the last piece comma is npos: substr() takes what is left, and domains becomes empty.
    // Empty pieces, as in "a.org,,b.org", are passed over.
    while (!domains.empty()) {
        const auto comma = domains.find(',');
        std::string_view d = domains.substr(0, comma);
        domains = comma == std::string_view::npos ? std::string_view() : domains.substr(comma + 1);
        if (d.empty())
            continue;
        const bool negated = d.starts_with('~');
        if (negated)
            d.remove_prefix(1);
        if (d.find_first_of("*/") != std::string_view::npos) {
            *why = QStringLiteral("domain wildcard");
            return false;
        }
        (negated ? exclusions : included).push_back(d);
    }

    // Only after the last refusal, so that a refused line does not cost the copy, but before
    // append(), which writes to m_own.
    ownStorage();
    const Text sel = append(selector, false);
    if (exception) {
        if (included.empty())
            m_own.genericExceptions.push_back(sel);
        for (std::string_view d : included) {
            const Text domain = append(d, true);
            // Hashed from the lower-cased copy, since queries hash pieces of a lower-cased host.
            // ownText() is used because append() may have moved the text, which leaves m_text
            // stale until viewOwn().
            m_own.exceptions.push_back({domainHash(ownText(domain)), domain, sel});
        }
        viewOwn();
        return true;
    }
    // Records where the exclusions pushed next will start, so they have to go in unbroken. With 5
    // entries already there and 2 exclusions, the rule holds 5 and 2 and owns entries 5 and 6.
    Rule rule{sel, std::uint32_t(m_own.excluded.size()), std::uint32_t(exclusions.size())};
    for (std::string_view d : exclusions)
        m_own.excluded.push_back(append(d, true));
    const auto ruleNumber = std::uint32_t(m_own.rules.size());
    m_own.rules.push_back(rule);
    // A rule with exclusions only, such as "~a.org##.ad", is filed as generic; excluded() keeps it
    // off a.org at query time.
    if (included.empty()) {
        m_own.generic.push_back(ruleNumber);
    } else {
        for (std::string_view d : included) {
            const Text domain = append(d, true);
            m_own.byDomain.push_back({domainHash(ownText(domain)), domain, ruleNumber, 0});
        }
        ++m_specificCount;
    }
    viewOwn();
    return true;
}

void ElementHiding::finish()
{
    if (m_inPlace)
        return; // read in order
    // Stable: a domain's rules keep the lists' order.
    std::stable_sort(m_own.byDomain.begin(), m_own.byDomain.end(),
                     [](const DomainRule &a, const DomainRule &b) { return a.hash < b.hash; });
    std::stable_sort(m_own.exceptions.begin(), m_own.exceptions.end(),
                     [](const DomainException &a, const DomainException &b) { return a.hash < b.hash; });
    m_own.text.shrink_to_fit();
    viewOwn();
}

bool ElementHiding::excepted(std::string_view host, std::string_view selector) const
{
    for (Text t : m_genericExceptions)
        if (text(t) == selector)
            return true;
    bool found = false;
    forEachSuffix(host, [&](std::string_view d) {
        for (const DomainException &e : under(m_exceptions, d))
            found = found || (text(e.domain) == d && text(e.selector) == selector);
    });
    return found;
}

bool ElementHiding::excluded(const Rule &rule, std::string_view host) const
{
    for (Text t : m_excluded.subspan(rule.excludedAt, rule.excludedCount))
        if (underDomain(host, text(t)))
            return true;
    return false;
}

QStringList ElementHiding::selectorsFor(std::string_view host) const
{
    const std::string h = lower(host);
    QStringList out;
    forEachSuffix(h, [&](std::string_view d) {
        for (const DomainRule &e : under(m_byDomain, d)) {
            if (text(e.domain) != d)
                continue;
            const Rule &rule = m_rules[e.rule];
            const std::string_view selector = text(rule.selector);
            if (!excluded(rule, h) && !excepted(h, selector))
                out.append(QString::fromUtf8(selector.data(), qsizetype(selector.size())));
        }
    });
    out.removeDuplicates();
    return out;
}

QStringList ElementHiding::genericSelectors(std::string_view host) const
{
    const std::string h = lower(host);
    QStringList out;
    for (std::uint32_t number : m_generic) {
        const Rule &rule = m_rules[number];
        const std::string_view selector = text(rule.selector);
        if (!excluded(rule, h) && !excepted(h, selector))
            out.append(QString::fromUtf8(selector.data(), qsizetype(selector.size())));
    }
    return out;
}

QString ElementHiding::toCss(const QStringList &selectors)
{
    if (selectors.isEmpty())
        return {};
    // One rule per selector: an invalid selector then costs only itself,
    // where in a list it would void the whole rule.
    QString css;
    for (const QString &s : selectors)
        css += s + QLatin1String(" { display: none !important; }\n");
    return css;
}

QString ElementHiding::cssFor(std::string_view host) const
{
    return toCss(selectorsFor(host));
}

// Writes from the views, so an object read in place can be written too. read() takes the pieces in
// this order and refuses unsorted tables, so after add() finish() has to come first.
void ElementHiding::write(binaryio::Writer &out) const
{
    out.text(m_text);
    out.array(m_rules);
    out.array(m_excluded);
    out.array(m_byDomain);
    out.array(m_exceptions);
    out.array(m_genericExceptions);
    out.array(m_generic);
    out.value(m_specificCount);
}

bool ElementHiding::read(binaryio::Reader &in)
{
    // Old rules go first, and the members are set only after all checks, so a false return leaves
    // the object empty.
    clear();
    const std::string_view arena = in.text();
    const auto rules = in.span<Rule>();
    const auto excludedDomains = in.span<Text>();
    const auto byDomain = in.span<DomainRule>();
    const auto exceptions = in.span<DomainException>();
    const auto genericExceptions = in.span<Text>();
    const auto generic = in.span<std::uint32_t>();
    const auto specific = in.value<std::uint64_t>();

    // Every piece within the arena and every number within its table: what
    // the look-ups rely on. Rules' selectors go into style sheets as they are.
    auto within = [&](Text t) { return t.off <= arena.size() && t.len <= arena.size() - t.off; };
    bool ok = in.ok() && specific <= rules.size();
    for (std::size_t i = 0; ok && i < rules.size(); ++i) {
        const Rule &r = rules[i];
        // The order of tests matters: substr() throws on an offset past the end, so within() goes
        // first, and the subtraction cannot wrap once excludedAt is known to fit. With 10 entries
        // and excludedAt 8, a count up to 2 passes.
        ok = within(r.selector) && safeSelector(arena.substr(r.selector.off, r.selector.len))
             && r.excludedAt <= excludedDomains.size() && r.excludedCount <= excludedDomains.size() - r.excludedAt;
    }
    for (std::size_t i = 0; ok && i < excludedDomains.size(); ++i)
        ok = within(excludedDomains[i]);
    // Equal neighbours are allowed, as one domain can have several rules; a falling hash would
    // make the search in under() miss entries.
    for (std::size_t i = 0; ok && i < byDomain.size(); ++i)
        ok = within(byDomain[i].domain) && byDomain[i].rule < rules.size()
             && (i == 0 || byDomain[i - 1].hash <= byDomain[i].hash);
    for (std::size_t i = 0; ok && i < exceptions.size(); ++i)
        ok = within(exceptions[i].domain) && within(exceptions[i].selector)
             && (i == 0 || exceptions[i - 1].hash <= exceptions[i].hash);
    for (std::size_t i = 0; ok && i < genericExceptions.size(); ++i)
        ok = within(genericExceptions[i]);
    for (std::size_t i = 0; ok && i < generic.size(); ++i)
        ok = generic[i] < rules.size();
    if (!ok)
        return false;
    m_text = arena;
    m_rules = rules;
    m_excluded = excludedDomains;
    m_byDomain = byDomain;
    m_exceptions = exceptions;
    m_genericExceptions = genericExceptions;
    m_generic = generic;
    m_specificCount = specific;
    // Keeps the bytes alive for the views. m_inPlace makes a later add() copy the data first, and
    // finish() leave it alone.
    m_bytes = in.owner();
    m_inPlace = true;
    return true;
}
