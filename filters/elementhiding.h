#pragma once

// Element hiding rules ("example.org##.ad", "example.org#@#.ad"): kept per
// domain, so that a page's style sheet is put together from its own host's
// entries only. Generic rules ("##.ad") are kept apart.

#include <QString>
#include <QStringList>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace binaryio {
class Reader;
class Writer;
}

class ElementHiding
{
public:
    // One rule's line, split at its "##" or "#@#". Returns false (and says
    // why) when the rule is of a kind that is not taken.
    bool add(std::string_view line, QString *why);

    // The selectors that hide elements on a page of this host, its own
    // exceptions taken out. Generic rules are not among them.
    QStringList selectorsFor(std::string_view host) const;
    // The same as a style sheet ("a, b { display: none !important; }").
    QString cssFor(std::string_view host) const;

    // Rules that name no domain; whether and where they are used is up to
    // the caller. Exceptions for the host are taken out.
    QStringList genericSelectors(std::string_view host) const;

    int specificCount() const { return m_specificCount; }
    int genericCount() const { return int(m_generic.size()); }

    static QString toCss(const QStringList &selectors);

    // For the index file; see FilterEngine::write().
    void write(binaryio::Writer &out) const;
    bool read(binaryio::Reader &in);

private:
    struct Rule {
        std::string selector;
        std::vector<std::string> excluded; // "~domain" entries
    };
    bool excepted(std::string_view host, const std::string &selector) const;

    std::unordered_map<std::string, std::vector<Rule>> m_byDomain;
    std::unordered_map<std::string, std::vector<std::string>> m_exceptionsByDomain;
    std::vector<std::string> m_genericExceptions;
    std::vector<Rule> m_generic;
    int m_specificCount = 0;
};
