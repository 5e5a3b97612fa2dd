#pragma once

// Decides requests against a store's filters, through its indexes: the
// engine's hot path, whole in filtermatcher.cpp so that it inlines there.

#include "filters/filterdata.h"

#include <cstdint>
#include <string>
#include <string_view>

struct psl_ctx_st;

namespace filtering {

struct Request;

// Made for each question, on the stack; the store's indexes must be built.
class Matcher
{
public:
    // psl: the public suffix list, for third-party checks; may be null.
    Matcher(const Store &store, const psl_ctx_st *psl) : m_store(store), m_psl(psl) {}

    MatchResult match(std::string_view pageUrl, std::string_view requestUrl, RequestType type) const;
    // The PageException bits that apply to a page, and the filter that
    // allowed it, if any.
    std::uint8_t pageExceptions(std::string_view pageUrl, const Filter **allowedBy) const;

private:
    // The cheap and selective checks first.
    // tokenAt: where the URL has the token the filter was found by, if any.
    bool filterMatches(const Filter &f, Request &r, bool pageCheck, std::uint32_t tokenAt) const;
    bool patternMatches(const Filter &f, Request &r, std::uint32_t tokenAt) const;
    const Filter *findIn(const Index &index, Request &r, bool pageCheck) const;
    bool thirdParty(Request &r) const;
    // Where the registrable domain of a host begins in it.
    std::size_t registrableStart(std::string_view host) const;

    const Store &m_store;
    const psl_ctx_st *m_psl;
};

// The host of a URL in lower case, in buffer.
std::string_view lowerHostOf(std::string &buffer, std::string_view url);

} // namespace filtering
