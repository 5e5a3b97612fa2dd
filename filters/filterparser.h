#pragma once

// Reads the lines of a list in the Adblock Plus syntax: which lines are
// request filters, what each says, and why one is left out. Other kinds of
// list can make the same Filters and store them the same way.

#include "filters/filterdata.h"

#include <QString>

#include <memory>
#include <string_view>

namespace filtering {

enum class LineKind : std::uint8_t {
    Nothing,       // blank, or a comment or header to pass over
    ElementHiding, // for ElementHiding
    Request,       // for parseFilter()
};

// A line without the spaces, tabs and carriage return around it. Inline,
// as this and lineKind() see every line of every list.
inline std::string_view trimmed(std::string_view line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    return line;
}

// What a trimmed line is.
inline LineKind lineKind(std::string_view line)
{
    if (line.empty() || line.starts_with('!') || line.starts_with('['))
        return LineKind::Nothing;
    if (const auto hash = line.find('#'); hash != std::string_view::npos) {
        const std::string_view at = line.substr(hash);
        if (at.starts_with("##") || at.starts_with("#@") || at.starts_with("#?#") || at.starts_with("#$#")
            || at.starts_with("#%#"))
            return LineKind::ElementHiding;
    }
    return LineKind::Request;
}

// A request filter as its line says, before it is stored: pattern and
// domains point into the line, and the filter's offsets are not set yet.
struct ParsedFilter {
    Filter filter;
    std::string_view pattern; // without anchors, or a regex with its slashes
    std::string_view domains; // the domain= value
    std::unique_ptr<QRegularExpression> regex;
};

// Parses a trimmed request filter line into out; false, with the reason in
// *why, for one that is left out.
bool parseFilter(std::string_view line, ParsedFilter &out, QString *why);

// Adds a parsed filter to the store's own arena and filters: the store
// must not be one read in place.
void storeFilter(Store &store, std::string_view line, ParsedFilter &&parsed);

// A filter's regular expression from its source between the slashes.
std::unique_ptr<QRegularExpression> makeRegex(std::string_view source, bool matchCase);

} // namespace filtering
