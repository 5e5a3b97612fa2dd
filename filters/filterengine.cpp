/*
 * Loads block lists and answers queries about requests and pages. Lines of a list go to m_hiding
 * or, parsed, into the Store; a list of hosts is turned into filters first. Adding only marks the
 * store dirty, and the next query or write() builds the indexes, under a lock. The arena and the
 * filters are read through views on the store's own buffers or on an index file's bytes, so
 * ownStorage() has to run before anything is added.
 */
#include "filters/filterengine.h"

#include "filters/filterdata.h"
#include "filters/filtermatcher.h"
#include "filters/filterparser.h"
#include "filters/hostlist.h"
#include "filters/indexbuilder.h"
#include "filters/indexfile.h"

#include <QFile>

#include <libpsl.h>
#include <malloc.h>

#include <atomic>
#include <mutex>

using namespace filtering;

namespace {

// One counter for all engines: an id is not given out twice, so what was cached under one cannot
// be taken for another engine's.
std::atomic<std::uint64_t> nextBuildId{1};

} // namespace

FilterEngine::FilterEngine() : m_store(std::make_unique<Store>())
{
    m_psl = psl_latest(nullptr);
    // psl_latest() gives a context that has to be freed, psl_builtin() a static one that must not
    // be; the destructor goes by this flag.
    m_ownsPsl = m_psl != nullptr;
    if (!m_psl)
        m_psl = const_cast<psl_ctx_t *>(psl_builtin());
}

FilterEngine::~FilterEngine()
{
    if (m_ownsPsl)
        psl_free(m_psl);
}

int FilterEngine::filterCount() const
{
    return int(m_store->filters.size());
}

QStringList FilterEngine::standardListPaths()
{
    const QString base = QStringLiteral("/usr/share/chromium/extensions/ublock-origin/assets/thirdparties/");
    return {base + QStringLiteral("easylist/easylist.txt"), base + QStringLiteral("easylist/easyprivacy.txt"),
            base + QStringLiteral("urlhaus-filter/urlhaus-filter-online.txt")};
}

ListStats FilterEngine::addListFile(const QString &path, ListFormat format)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ListStats stats;
        stats.name = path;
        stats.skippedWhy[QStringLiteral("unreadable")] = 1;
        return stats;
    }
    const QByteArray data = file.readAll();
    return addList(path, std::string_view(data.constData(), std::size_t(data.size())), format);
}

ListStats FilterEngine::addList(const QString &name, std::string_view text, ListFormat format)
{
    ListStats stats;
    stats.name = name;
    ownStorage();
    m_store->ownText.reserve(m_store->ownText.size() + text.size());

    while (!text.empty()) {
        const auto nl = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, nl));
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        if (format == ListFormat::Hosts)
            addHostsLine(line, stats);
        else
            addAdblockLine(line, stats);
    }
    m_store->ownFilters.shrink_to_fit();
    m_store->ownText.shrink_to_fit();
    m_hiding.finish();
    // Set only after shrink_to_fit(), which may move both buffers. Marking the store dirty, not
    // building here, lets three lists added in a row cost one build.
    m_store->text = m_store->ownText;
    m_store->filters = m_store->ownFilters;
    m_store->dirty = true;
    return stats;
}

void FilterEngine::addAdblockLine(std::string_view line, ListStats &stats)
{
    QString why;
    switch (lineKind(line)) {
    case LineKind::Nothing:
        return;
    case LineKind::ElementHiding:
        if (m_hiding.add(line, &why))
            ++stats.hidingRules;
        else
            stats.skip(why);
        return;
    case LineKind::Request:
        if (ParsedFilter parsed; parseFilter(line, parsed, &why)) {
            storeFilter(*m_store, line, std::move(parsed));
            ++stats.requestFilters;
        } else {
            stats.skip(why);
        }
        return;
    }
}

void FilterEngine::addHostsLine(std::string_view line, ListStats &stats)
{
    QString why;
    std::vector<std::string> hosts;
    if (!HostList::hostsOfLine(line, hosts, &why)) {
        stats.skip(why);
        return;
    }
    // A listed host blocks itself and every host below it: the filter
    // ||host^ says just that.
    for (const std::string &host : hosts) {
        const std::string filter = "||" + host + "^";
        ParsedFilter parsed;
        if (parseFilter(filter, parsed, &why)) {
            // Its pages and pop-ups too, which a filter leaves out unless
            // it names them.
            parsed.filter.types = AllTypes;
            storeFilter(*m_store, filter, std::move(parsed));
            ++stats.requestFilters;
        } else {
            stats.skip(why);
        }
    }
}

void FilterEngine::buildIndexes() const
{
    std::lock_guard lock(m_store->building);
    // Callers test dirty without the lock, so several threads may arrive together; those that
    // waited find the work done and return.
    if (!m_store->dirty)
        return;
    fillIndexes(*m_store);
    m_store->buildId = nextBuildId++;
    // Cleared last: a thread that sees false goes on without the lock and reads the indexes at
    // once.
    m_store->dirty = false;
    // Building leaves megabytes of freed temporaries that malloc would
    // otherwise keep.
    malloc_trim(0);
}

std::uint8_t FilterEngine::pageExceptions(std::string_view pageUrl) const
{
    if (m_store->dirty)
        buildIndexes();
    return Matcher(*m_store, m_psl).pageExceptions(pageUrl, nullptr);
}

MatchResult FilterEngine::match(std::string_view pageUrl, std::string_view requestUrl, RequestType type) const
{
    if (m_store->dirty)
        buildIndexes();
    return Matcher(*m_store, m_psl).match(pageUrl, requestUrl, type);
}

MatchResult FilterEngine::match(const QString &pageUrl, const QString &requestUrl, RequestType type) const
{
    // Named so that the UTF-8 bytes outlive the views into them. The result may be kept after they
    // are gone, as its filter points into the engine.
    const QByteArray page = pageUrl.toUtf8(), request = requestUrl.toUtf8();
    return match(std::string_view(page.constData(), std::size_t(page.size())),
                 std::string_view(request.constData(), std::size_t(request.size())), type);
}

QString FilterEngine::hidingCss(std::string_view pageUrl) const
{
    // Only ElemHideOff is tested; GenericHideOff needs no test here, as cssFor() leaves generic
    // rules out.
    if (pageExceptions(pageUrl) & ElemHideOff)
        return {};
    std::string buffer;
    return m_hiding.cssFor(lowerHostOf(buffer, pageUrl));
}

void FilterEngine::clear()
{
    m_store->text = {};
    m_store->filters = {};
    m_store->ownText.clear();
    m_store->ownFilters.clear();
    m_store->bytes.reset();
    m_store->inPlace = false;
    m_store->regexes.clear();
    m_store->block = std::make_unique<Index>();
    m_store->important = std::make_unique<Index>();
    m_store->allow = std::make_unique<Index>();
    m_store->page = std::make_unique<Index>();
    m_store->dirty = false;
    // A new id even for the empty store, so that page exceptions cached before are not used again.
    m_store->buildId = nextBuildId++;
    m_hiding.clear();
}

void FilterEngine::ownStorage()
{
    if (!m_store->inPlace)
        return;
    // Read from an index in place: lists added now go into copies, and the
    // indexes are made again from the filters.
    m_store->ownText.assign(m_store->text);
    m_store->ownFilters.assign(m_store->filters.begin(), m_store->filters.end());
    m_store->text = m_store->ownText;
    m_store->filters = m_store->ownFilters;
    m_store->bytes.reset();
    m_store->inPlace = false;
    // The hash tables may lie in the bytes just released, so no look-up may use them before a
    // rebuild.
    m_store->dirty = true;
}

void FilterEngine::write(binaryio::Writer &out) const
{
    // While dirty, the tables do not match the filters, and the file needs the two to agree.
    if (m_store->dirty)
        buildIndexes();
    writeStore(*m_store, out);
    m_hiding.write(out);
}

bool FilterEngine::read(binaryio::Reader &in)
{
    clear();
    // Never half filled: a damaged index leaves the engine empty.
    if (!readStore(in, *m_store) || !m_hiding.read(in)) {
        // readStore() may have filled the store before the hiding rules failed to read.
        clear();
        return false;
    }
    m_store->buildId = nextBuildId++;
    return true;
}
