/*
 * Turns one line of a filter list into a ParsedFilter, and that into an entry of a store.
 * parseFilter() strips "@@", cuts the rest into pattern and options, reads the options, then
 * treats the pattern as a regular expression or as anchored text; the first step to fail ends the
 * parse with its reason in *why. Pattern and domains stay views into the line's bytes, so the line
 * must live on unchanged until storeFilter() has turned them into arena offsets.
 */
#include "filters/filterparser.h"

#include "filters/filtertext.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

namespace filtering {

namespace {

constexpr std::size_t MaxRegexLength = 1000;

// True for a regular expression that could take exponential time: a
// quantified group that itself holds a quantifier, or a back-reference.
bool looksCatastrophic(std::string_view re)
{
    // The bottom entry stands for the text outside all groups. It is not popped, so back() has
    // something to return.
    std::vector<bool> quantified{false}; // per open group: holds a quantifier
    bool inClass = false;
    for (std::size_t i = 0; i < re.size(); ++i) {
        const char c = re[i];
        if (c == '\\') {
            if (i + 1 < re.size() && re[i + 1] >= '1' && re[i + 1] <= '9' && !inClass)
                return true;
            // Passes over the escaped character, so that "\(" opens no group and "\+" counts as no
            // quantifier.
            ++i;
            continue;
        }
        if (inClass) {
            inClass = c != ']';
            continue;
        }
        // "?" is left out: it repeats nothing, so "(a+)?" passes.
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
            // In "(a+)+" the inner "+" has marked the group, and another follows the ")": refused.
            if (inner && quantifierNext)
                return true;
            // A repeated group, or one holding a repeat, marks the group around it. So "((ab)+)*"
            // is caught at its outer ")", while "(ab)+" alone passes.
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

// Splits off the options: a regex ends at its closing "/", anything else
// at the last "$". True for a regex.
bool splitOptions(std::string_view body, std::string_view &pattern, std::string_view &options)
{
    pattern = body;
    options = {};
    if (body.size() > 2 && body.front() == '/') {
        if (body.back() == '/')
            return true;
        // "/ads/$script" gives "/ads/" and "script". With "/$" at the very start there is no
        // closing slash, so "/$script" falls through to the plain split.
        if (const auto end = body.rfind("/$"); end != std::string_view::npos && end > 0) {
            pattern = body.substr(0, end + 1);
            options = body.substr(end + 2);
            return true;
        }
    }
    if (const auto dollar = body.rfind('$'); dollar != std::string_view::npos) {
        pattern = body.substr(0, dollar);
        options = body.substr(dollar + 1);
    }
    return false;
}

// The options into f and domains. An unknown one drops the whole filter.
bool parseOptions(std::string_view options, ParsedFilter &out, QString *why)
{
    Filter &f = out.filter;
    std::uint32_t positive = 0, negative = 0;
    bool all = false;
    while (!options.empty()) {
        const auto comma = options.find(',');
        std::string_view opt = options.substr(0, comma);
        options = comma == std::string_view::npos ? std::string_view() : options.substr(comma + 1);
        // Only this copy is lowered. opt keeps pointing into the line, as storeFilter() needs for
        // the offset of domains.
        std::string name(opt.substr(0, opt.find('=')));
        lowerInPlace(name);
        const bool negated = name.starts_with('~');
        const std::string bare = negated ? name.substr(1) : name;

        if (const auto t = requestTypeNamed(bare)) {
            (negated ? negative : positive) |= std::uint32_t(*t);
            // In an exception, "document" sets the type bit and also the flag that
            // pageExceptions() reads to allow a whole page.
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
            // The 7 is the length of "domain=". With nothing after it, the option ends up among
            // the unknown ones.
            out.domains = opt.substr(7);
            // The matcher compares entries as literal host suffixes, so an entry with "*" or "/"
            // in it could not work as meant.
            if (out.domains.find_first_of("*/") != std::string_view::npos) {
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
    // Named types replace the default set; negated ones alone cut it down. "script,image,~image"
    // leaves script, "~image" leaves the defaults without image, and "script,~script" leaves
    // nothing.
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
    return true;
}

// "/source/": compiled now, so that one that cannot be used is left out.
bool parseRegex(ParsedFilter &out, QString *why)
{
    // splitOptions() calls a pattern a regex only with both slashes there, so the subtraction
    // cannot wrap.
    const std::string_view source = out.pattern.substr(1, out.pattern.size() - 2);
    if (source.size() > MaxRegexLength || looksCatastrophic(source)) {
        *why = QStringLiteral("regular expression too costly");
        return false;
    }
    out.regex = makeRegex(source, out.filter.matchCase);
    if (!out.regex->isValid()) {
        *why = QStringLiteral("invalid regular expression");
        return false;
    }
    return true;
}

// The anchors off the pattern, into the filter.
bool parsePattern(std::string_view line, bool noOptions, ParsedFilter &out, QString *why)
{
    Filter &f = out.filter;
    std::string_view &pattern = out.pattern;
    // Tested before the single "|", which would also match here and leave the second bar in the
    // pattern.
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
        // Keeps "evil.example" from matching "evil.example.org": a dot is no separator.
        f.separatorEnd = true;
        // Equal sizes mean the line had no "@@", anchors or options. This overwrites the types
        // from parseOptions(), which therefore has to run first; "evil.example$script" keeps just
        // script.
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
    // An empty pattern is accepted when options narrow it, as in "*$script".
    if (pattern.empty() && noOptions) {
        *why = QStringLiteral("matches everything");
        return false;
    }
    return true;
}

} // namespace

bool parseFilter(std::string_view line, ParsedFilter &out, QString *why)
{
    // Everything is reset, so a caller can reuse one ParsedFilter from line to line. After a
    // failure it may be half filled.
    out.filter = {};
    out.pattern = out.domains = {};
    out.regex.reset();
    std::string_view body = line;
    if (body.starts_with("@@")) {
        out.filter.exception = true;
        body.remove_prefix(2);
    }
    std::string_view options;
    const bool isRegex = splitOptions(body, out.pattern, options);
    // Options first: an unknown one drops the filter whatever its pattern.
    if (!parseOptions(options, out, why))
        return false;
    return isRegex ? parseRegex(out, why) : parsePattern(line, options.empty(), out, why);
}

// line must be the very view that parseFilter() read: the offsets are differences between pointers
// into it.
void storeFilter(Store &store, std::string_view line, ParsedFilter &&parsed)
{
    Filter &f = parsed.filter;
    if (parsed.regex) {
        f.regex = std::int32_t(store.regexes.size());
        store.regexes.push_back(std::move(parsed.regex));
    }
    std::string &arena = store.ownText;
    f.lineOff = std::uint32_t(arena.size());
    f.lineLen = std::uint32_t(line.size());
    arena.append(line);
    // A line without capitals serves as its own lower-case copy, and lowerOff then equals lineOff.
    std::uint32_t off = f.lineOff;
    if (std::any_of(line.begin(), line.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) {
        off = std::uint32_t(arena.size());
        arena.append(line);
        std::transform(arena.begin() + off, arena.end(), arena.begin() + off,
                       [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    }
    f.lowerOff = off;
    // Lowering keeps the length, so an offset holds in both copies. With "||Ads.example^$script"
    // (21 bytes) put at 100, the lowered copy is at 121 and patOff is 123; for match-case the
    // matcher computes 123 - 121 + 100 = 102, the same place in the original.
    f.patOff = off + std::uint32_t(parsed.pattern.data() - line.data());
    f.patLen = std::uint32_t(parsed.pattern.size());
    if (!parsed.domains.empty()) {
        f.domOff = off + std::uint32_t(parsed.domains.data() - line.data());
        f.domLen = std::uint32_t(parsed.domains.size());
    }
    store.ownFilters.push_back(f);
}

// The matcher runs these on the URL as given, not the lowered one, so ignoring case is left to the
// expression.
std::unique_ptr<QRegularExpression> makeRegex(std::string_view source, bool matchCase)
{
    return std::make_unique<QRegularExpression>(
        QString::fromUtf8(source.data(), qsizetype(source.size())),
        matchCase ? QRegularExpression::NoPatternOption : QRegularExpression::CaseInsensitiveOption);
}

} // namespace filtering

// Compares exactly, so the name must come in lower case and without its "~". The map is built on
// the first call; its keys view string literals, which outlive it.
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
