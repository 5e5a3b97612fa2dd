#pragma once

// Element hiding rules ("example.org##.ad", "example.org#@#.ad"): kept per
// domain, so that a page's style sheet is put together from its own host's
// entries only. Generic rules ("##.ad") are kept apart.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace binaryio {
class Bytes;
class Reader;
class Writer;
}

class ElementHiding
{
public:
    ElementHiding() = default;
    // Its views point into itself.
    ElementHiding(const ElementHiding &) = delete;
    ElementHiding &operator=(const ElementHiding &) = delete;
    void clear();

    // One rule's line, split at its "##" or "#@#". Returns false (and says
    // why) when the rule is of a kind that is not taken.
    bool add(std::string_view line, QString *why);
    // Orders what add() took for look-ups: due before the first query.
    void finish();

    // The selectors that hide elements on a page of this host, its own
    // exceptions taken out. Generic rules are not among them.
    QStringList selectorsFor(std::string_view host) const;
    // The same as a style sheet ("a, b { display: none !important; }").
    QString cssFor(std::string_view host) const;

    // Rules that name no domain; whether and where they are used is up to
    // the caller. Exceptions for the host are taken out.
    QStringList genericSelectors(std::string_view host) const;

    int specificCount() const { return int(m_specificCount); }
    int genericCount() const { return int(m_generic.size()); }

    static QString toCss(const QStringList &selectors);

    // For the index file; see FilterEngine::write(). read() reads in place,
    // as the engine does.
    void write(binaryio::Writer &out) const;
    bool read(binaryio::Reader &in);

private:
    // A piece of the arena.
    struct Text {
        std::uint32_t off = 0, len = 0;
    };
    struct Rule {
        Text selector;
        std::uint32_t excludedAt = 0, excludedCount = 0; // its "~domain" entries
    };
    // A rule or an exception under one domain, looked up by the domain's
    // hash: sorted by it.
    struct DomainRule {
        std::uint64_t hash = 0;
        Text domain;
        std::uint32_t rule = 0;
        std::uint32_t unused = 0;
    };
    struct DomainException {
        std::uint64_t hash = 0;
        Text domain;
        Text selector;
    };
    std::string_view text(Text t) const { return m_text.substr(t.off, t.len); }
    std::string_view ownText(Text t) const { return std::string_view(m_own.text).substr(t.off, t.len); }
    Text append(std::string_view s, bool lower);
    bool excepted(std::string_view host, std::string_view selector) const;
    bool excluded(const Rule &rule, std::string_view host) const;
    // Makes data read in place the object's own, so that rules can be added.
    void ownStorage();
    void viewOwn();

    // What queries read: the vectors below, or an index file's bytes.
    std::string_view m_text;
    std::span<const Rule> m_rules;
    std::span<const Text> m_excluded;
    std::span<const DomainRule> m_byDomain;
    std::span<const DomainException> m_exceptions;
    std::span<const Text> m_genericExceptions;
    std::span<const std::uint32_t> m_generic; // rules, in the lists' order
    std::uint64_t m_specificCount = 0;

    struct Own {
        std::string text;
        std::vector<Rule> rules;
        std::vector<Text> excluded;
        std::vector<DomainRule> byDomain;
        std::vector<DomainException> exceptions;
        std::vector<Text> genericExceptions;
        std::vector<std::uint32_t> generic;
    } m_own;
    std::shared_ptr<const binaryio::Bytes> m_bytes;
    bool m_inPlace = false;
};
