#pragma once

// The ad, tracker and malware blocker's engine: reads lists in the Adblock
// Plus syntax and decides, per request, whether it is blocked. Free of
// widgets and of the web engine, so that it can be tested and measured alone.
// Its parts, each in its own file: the list parser (filterparser), the
// index builder (indexbuilder), the matcher (filtermatcher) and the index
// file's form (indexfile), over the data in filterdata.h.

#include "filters/elementhiding.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace binaryio {
class Reader;
class Writer;
}
namespace filtering {
struct Store;
}

// The kinds of request a filter can name; a bit each.
enum class RequestType : std::uint16_t {
    Script = 1 << 0,
    Image = 1 << 1,
    Stylesheet = 1 << 2,
    Object = 1 << 3,
    XmlHttpRequest = 1 << 4,
    Subdocument = 1 << 5,
    Media = 1 << 6,
    Font = 1 << 7,
    WebSocket = 1 << 8,
    Ping = 1 << 9,
    Other = 1 << 10,
    Document = 1 << 11, // a page's own load
    Popup = 1 << 12,
};

// A type by its name in a filter's options ("script", "xhr", ...).
std::optional<RequestType> requestTypeNamed(std::string_view name);

// Page-level exceptions that a page URL can carry.
enum PageException : std::uint8_t {
    PageAllowed = 1 << 0,    // @@...$document: nothing on the page is blocked
    ElemHideOff = 1 << 1,    // @@...$elemhide: no element hiding at all
    GenericHideOff = 1 << 2, // @@...$generichide: no generic element hiding
};

struct MatchResult {
    bool blocked = false;
    // The line of the filter that decided: the blocking filter, or the
    // exception that overruled one. Empty when no filter matched. It points
    // into the engine: valid until the engine is changed or destroyed.
    std::string_view filter;

    QString filterText() const { return QString::fromUtf8(filter.data(), qsizetype(filter.size())); }
};

// What reading one list took and left out.
struct ListStats {
    QString name;
    int requestFilters = 0; // of a list of hosts: the hosts
    int hidingRules = 0;
    int skipped = 0;
    QMap<QString, int> skippedWhy; // reason -> count

    void skip(const QString &why)
    {
        ++skipped;
        ++skippedWhy[why];
    }
};

// How a list is written: in the Adblock Plus syntax, or as a list of hosts
// (filters/hostlist.h) each of which is blocked with its subdomains.
enum class ListFormat : std::uint8_t { Adblock, Hosts };

class FilterEngine
{
public:
    FilterEngine();
    ~FilterEngine();
    FilterEngine(const FilterEngine &) = delete;
    FilterEngine &operator=(const FilterEngine &) = delete;

    // Adds one list's text; the engine is ready to match when it returns.
    ListStats addList(const QString &name, std::string_view text, ListFormat format = ListFormat::Adblock);
    // Reads a list from a file; an unreadable file gives empty stats with
    // "unreadable" as the reason.
    ListStats addListFile(const QString &path, ListFormat format = ListFormat::Adblock);

    // pageUrl is the page (or frame) that makes the request; empty when
    // there is none, as for a typed address. Safe to call from several
    // threads once lists are no longer being added.
    MatchResult match(std::string_view pageUrl, std::string_view requestUrl, RequestType type) const;
    MatchResult match(const QString &pageUrl, const QString &requestUrl, RequestType type) const;

    // The PageException bits that apply to a page.
    std::uint8_t pageExceptions(std::string_view pageUrl) const;

    const ElementHiding &elementHiding() const { return m_hiding; }
    // The element hiding style sheet for a page, honouring $elemhide.
    QString hidingCss(std::string_view pageUrl) const;

    int filterCount() const;

    // The engine in a compact form for the index file, and back. read()
    // takes it into an empty engine and checks every offset and number in
    // it, so that a damaged index fails to read (false) and leaves the
    // engine empty, never half filled. The engine then reads the bytes in
    // place: it keeps the reader's owner() alive, or, when the reader has
    // none, the caller keeps the bytes alive as long as the engine.
    void write(binaryio::Writer &out) const;
    bool read(binaryio::Reader &in);

    // The lists installed by Debian's webext-ublock-origin-chromium:
    // EasyList, EasyPrivacy and the online malicious URL list.
    static QStringList standardListPaths();

private:
    void addAdblockLine(std::string_view line, ListStats &stats);
    void addHostsLine(std::string_view line, ListStats &stats);
    // Builds the indexes after lists were added; the first match does it.
    void buildIndexes() const;
    void clear();
    // Makes the engine's data its own, so that lists can be added.
    void ownStorage();

    // The request filters, their text and indexes (filterdata.h).
    std::unique_ptr<filtering::Store> m_store;
    ElementHiding m_hiding;
    struct psl_ctx_st *m_psl = nullptr;
    bool m_ownsPsl = false;
};
