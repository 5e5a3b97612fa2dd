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

// Calls f for host and each of its parent domains, longest first.
template <typename F>
void forEachSuffix(std::string_view host, F f)
{
    while (!host.empty()) {
        f(host);
        const auto dot = host.find('.');
        if (dot == std::string_view::npos)
            break;
        host.remove_prefix(dot + 1);
    }
}

} // namespace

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

    std::vector<std::string> included, excluded;
    std::string_view domains = line.substr(0, mark);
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
        (negated ? excluded : included).push_back(lower(d));
    }

    const std::string sel(selector);
    if (exception) {
        if (included.empty())
            m_genericExceptions.push_back(sel);
        for (const auto &d : included)
            m_exceptionsByDomain[d].push_back(sel);
        return true;
    }
    if (included.empty()) {
        m_generic.push_back({sel, std::move(excluded)});
        return true;
    }
    for (const auto &d : included)
        m_byDomain[d].push_back({sel, excluded});
    ++m_specificCount;
    return true;
}

bool ElementHiding::excepted(std::string_view host, const std::string &selector) const
{
    if (std::find(m_genericExceptions.begin(), m_genericExceptions.end(), selector) != m_genericExceptions.end())
        return true;
    bool found = false;
    forEachSuffix(host, [&](std::string_view d) {
        if (found)
            return;
        const auto it = m_exceptionsByDomain.find(std::string(d));
        if (it != m_exceptionsByDomain.end())
            found = std::find(it->second.begin(), it->second.end(), selector) != it->second.end();
    });
    return found;
}

QStringList ElementHiding::selectorsFor(std::string_view host) const
{
    const std::string h = lower(host);
    QStringList out;
    forEachSuffix(h, [&](std::string_view d) {
        const auto it = m_byDomain.find(std::string(d));
        if (it == m_byDomain.end())
            return;
        for (const Rule &rule : it->second) {
            const bool out_of_scope = std::any_of(rule.excluded.begin(), rule.excluded.end(),
                                                  [&](const std::string &x) { return underDomain(h, x); });
            if (!out_of_scope && !excepted(h, rule.selector))
                out.append(QString::fromUtf8(rule.selector));
        }
    });
    out.removeDuplicates();
    return out;
}

QStringList ElementHiding::genericSelectors(std::string_view host) const
{
    const std::string h = lower(host);
    QStringList out;
    for (const Rule &rule : m_generic) {
        const bool out_of_scope = std::any_of(rule.excluded.begin(), rule.excluded.end(),
                                              [&](const std::string &x) { return underDomain(h, x); });
        if (!out_of_scope && !excepted(h, rule.selector))
            out.append(QString::fromUtf8(rule.selector));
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

namespace {

bool safeSelector(std::string_view s)
{
    return !s.empty() && s.find_first_of("{}") == std::string_view::npos;
}

void writeTexts(binaryio::Writer &out, const std::vector<std::string> &texts)
{
    out.value(std::uint64_t(texts.size()));
    for (const auto &t : texts)
        out.text(t);
}

bool readTexts(binaryio::Reader &in, std::vector<std::string> &texts, bool selectors)
{
    const std::size_t n = in.count(sizeof(std::uint64_t));
    texts.reserve(n);
    for (std::size_t i = 0; i < n && in.ok(); ++i) {
        const std::string_view t = in.text();
        if (selectors && !safeSelector(t))
            return false;
        texts.emplace_back(t);
    }
    return in.ok();
}

} // namespace

void ElementHiding::write(binaryio::Writer &out) const
{
    auto writeRules = [&](const std::vector<Rule> &rules) {
        out.value(std::uint64_t(rules.size()));
        for (const Rule &r : rules) {
            out.text(r.selector);
            writeTexts(out, r.excluded);
        }
    };
    out.value(std::uint64_t(m_byDomain.size()));
    for (const auto &[domain, rules] : m_byDomain) {
        out.text(domain);
        writeRules(rules);
    }
    out.value(std::uint64_t(m_exceptionsByDomain.size()));
    for (const auto &[domain, selectors] : m_exceptionsByDomain) {
        out.text(domain);
        writeTexts(out, selectors);
    }
    writeTexts(out, m_genericExceptions);
    writeRules(m_generic);
    out.value(std::int64_t(m_specificCount));
}

bool ElementHiding::read(binaryio::Reader &in)
{
    *this = ElementHiding();
    auto readRules = [&](std::vector<Rule> &rules) {
        const std::size_t n = in.count(2 * sizeof(std::uint64_t));
        rules.reserve(n);
        for (std::size_t i = 0; i < n && in.ok(); ++i) {
            Rule r;
            r.selector = in.text();
            if (!safeSelector(r.selector) || !readTexts(in, r.excluded, false))
                return false;
            rules.push_back(std::move(r));
        }
        return in.ok();
    };
    bool ok = true;
    const std::size_t domains = in.count(2 * sizeof(std::uint64_t));
    m_byDomain.reserve(domains);
    for (std::size_t i = 0; ok && i < domains && in.ok(); ++i)
        ok = readRules(m_byDomain[std::string(in.text())]);
    const std::size_t exceptions = ok ? in.count(2 * sizeof(std::uint64_t)) : 0;
    for (std::size_t i = 0; ok && i < exceptions && in.ok(); ++i)
        ok = readTexts(in, m_exceptionsByDomain[std::string(in.text())], true);
    ok = ok && readTexts(in, m_genericExceptions, true) && readRules(m_generic);
    const auto specific = in.value<std::int64_t>();
    if (!ok || !in.ok() || specific < 0 || specific > std::int64_t(INT32_MAX)) {
        *this = ElementHiding();
        return false;
    }
    m_specificCount = int(specific);
    return true;
}
