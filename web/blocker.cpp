#include "web/blocker.h"

#include "filters/blocklists.h"
#include "filters/safesearch.h"

#include "base/datafolder.h"
#include "base/logging.h"
#include "updates/listupdater.h"

#include <QCoreApplication>
#include <QThread>
#include <QWebEngineProfile>

namespace {

// Maps the engine's resource types to the coarser ones the lists are matched with. Document
// matters beyond matching: interceptRequest() takes it to mean a page's own load, so navigation
// preloads must map to it too, or they would skip the checks made on pages only. Types not named
// here become Other and are still matched.
RequestType requestType(QWebEngineUrlRequestInfo::ResourceType type)
{
    using I = QWebEngineUrlRequestInfo;
    switch (type) {
    case I::ResourceTypeMainFrame:
    case I::ResourceTypeNavigationPreloadMainFrame:
        return RequestType::Document;
    case I::ResourceTypeSubFrame:
    case I::ResourceTypeNavigationPreloadSubFrame:
        return RequestType::Subdocument;
    case I::ResourceTypeStylesheet:
        return RequestType::Stylesheet;
    case I::ResourceTypeScript:
    case I::ResourceTypeWorker:
    case I::ResourceTypeSharedWorker:
    case I::ResourceTypeServiceWorker:
        return RequestType::Script;
    case I::ResourceTypeImage:
    case I::ResourceTypeFavicon:
        return RequestType::Image;
    case I::ResourceTypeFontResource:
        return RequestType::Font;
    case I::ResourceTypeObject:
    case I::ResourceTypePluginResource:
        return RequestType::Object;
    case I::ResourceTypeMedia:
        return RequestType::Media;
    case I::ResourceTypeXhr:
        return RequestType::XmlHttpRequest;
    case I::ResourceTypePing:
    case I::ResourceTypeCspReport:
        return RequestType::Ping;
    case I::ResourceTypeWebSocket:
        return RequestType::WebSocket;
    default:
        return RequestType::Other;
    }
}

// Only web and web socket addresses are judged; others, such as data: or about:, pass untouched.
// QUrl keeps schemes in lower case, so plain comparison is enough.
bool filtered(const QUrl &url)
{
    const QString scheme = url.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ws")
           || scheme == QLatin1String("wss");
}

} // namespace

Blocker::Blocker(const QString &listsFolder, const DataFolder &data, QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent), m_listsFolder(listsFolder), m_siteFolder(siteListsFolder()),
      m_newerSites(data.newerSiteLists()), m_index(data.filterIndex()),
      m_allowed(data.allowedSites())
{
    QString why;
    const QList<ListUpdater::Source> sources = ListUpdater::publisherSources(m_siteFolder, &why);
    if (!why.isEmpty())
        qCWarning(lcFilters, "The lists of sites are not updated: %s.", qPrintable(why));
    // Without a data folder that keeps anything, or without sources, m_updater stays null, which
    // takeLists() checks before using it.
    if (!data.keepsNothing() && !sources.isEmpty()) {
        m_updater = new ListUpdater(sources, data, {}, this);
        m_updater->setObjectName(QStringLiteral("listupdater"));
        connect(m_updater, &ListUpdater::listsChanged, this, &Blocker::readListsAgain);
    }
}

Blocker::~Blocker()
{
    // The reader writes m_read through this object, so the object must not go before the thread
    // has ended.
    if (m_reader)
        m_reader->wait();
}

QString Blocker::listsFolder()
{
    const QString chosen = qEnvironmentVariable("ORVEXA_FILTER_LISTS");
    return chosen.isEmpty() ? BlockLists::standardFolder() : chosen;
}

QString Blocker::siteListsFolder()
{
    const QString chosen = qEnvironmentVariable("ORVEXA_SITE_LISTS");
    return chosen.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/sites") : chosen;
}

void Blocker::start(QWebEngineProfile *profile)
{
    profile->setUrlRequestInterceptor(this);
    // The lists are read once however many profiles are started: a second call only installs the
    // interceptor.
    if (m_reader || m_lists)
        return;
    readLists();
}

// With neither a reader nor lists, start() has not run yet and will read the files as they then
// are, so nothing is done. Several changes during one read lead to a single further read.
void Blocker::readListsAgain()
{
    // A reader under way may have read the lists before they changed.
    if (m_reader)
        m_readAgain = true;
    else if (m_lists)
        readLists();
}

void Blocker::readLists()
{
    // The paths are captured as copies, so the thread touches no member but m_read. This side
    // leaves m_read alone until the thread has finished, which is why no lock is needed.
    m_reader = QThread::create([this, folder = m_listsFolder, index = m_index, sites = m_siteFolder,
                                newer = m_newerSites] {
        m_read = BlockLists::load(folder, index, sites, newer, BlockLists::shippedIndexPath(sites));
    });
    // The signal comes from the reader's thread but this object lives in another, so takeLists()
    // is queued and m_lists changes only in the object's own thread.
    connect(m_reader, &QThread::finished, this, &Blocker::takeLists);
    m_reader->start(QThread::LowPriority);
}

void Blocker::takeLists()
{
    // Anything but a finished reader is left alone, since m_read may still be in the making.
    if (!m_reader || !m_reader->isFinished())
        return;
    m_reader->deleteLater();
    m_reader = nullptr;
    // Must be noted before the move below, which makes m_lists non-null in either case.
    const bool first = !m_lists;
    m_lists = std::move(m_read);
    for (const QString &refused : m_lists->newerSitesRefused())
        qCWarning(lcFilters, "A newer list of sites does not read whole and is passed over: %s.", qPrintable(refused));
    // The flag is cleared before the new read begins, so that a change during that read can set it
    // again. The lists just taken serve meanwhile.
    if (std::exchange(m_readAgain, false))
        readLists();
    // Later loads stop here: the warnings below, ready() and the updater's first check belong to
    // the first load alone.
    if (!first) {
        emit listsUpdated();
        return;
    }
    const QStringList &missing = m_lists->missing();
    if (!missing.isEmpty()) {
        const QString which = missing.size() == 3 ? QStringLiteral("The filter lists are not installed")
                                                  : QStringLiteral("Some filter lists are missing");
        qCWarning(lcFilters, "%s (%s; Debian's package webext-ublock-origin-chromium brings them). "
                             "Pages are shown without blocking %s; SafeSearch stays on.",
                  qPrintable(which), qPrintable(missing.join(QStringLiteral(", "))),
                  missing.size() == 3 ? "adverts, trackers or harmful sites" : "what those lists name");
    }
    if (!m_lists->missingSites().isEmpty())
        qCWarning(lcFilters, "The lists of sites for adults and gambling sites are not installed (%s); "
                             "such sites are not closed.",
                  qPrintable(m_lists->missingSites().join(QStringLiteral(", "))));
    if (!m_lists->indexWriteProblem().isEmpty())
        qCWarning(lcFilters, "the filter lists cannot be kept as an index, so they are read anew at every start: %s",
                  qPrintable(m_lists->indexWriteProblem()));
    emit ready();
    if (m_updater)
        m_updater->checkLater(ListUpdater::StartDelay);
}

bool Blocker::adsAllowedOn(const QString &host) const
{
    return m_allowed.allows(host);
}

bool Blocker::setAdsAllowedOn(const QString &host, bool allowed, QString *why)
{
    return m_allowed.setAllowed(host, allowed, why);
}

QString Blocker::hidingCss(const QUrl &page) const
{
    // Empty while the lists are being read, for addresses that are not filtered and where the user
    // allows adverts.
    if (!m_lists || !filtered(page) || adsAllowedOn(page.host()))
        return {};
    // The view passed on the next line points into these bytes, so they need a name that outlives
    // the call.
    const QByteArray url = page.toEncoded();
    return m_lists->ads().hidingCss(std::string_view(url.constData(), std::size_t(url.size())));
}

bool Blocker::allowsPopup(const QUrl &page, const QUrl &url) const
{
    // A window at an address that is not filtered, such as about:blank, may open even before the
    // lists are read.
    if (!filtered(url))
        return true;
    if (!m_lists)
        return false;
    const QString pageUrl = page.toString(QUrl::FullyEncoded), target = url.toString(QUrl::FullyEncoded);
    // Asked before the user's exemption, so allowing adverts on a site never lets a harmful pop-up
    // through.
    if (m_lists->malware().match(pageUrl, target, RequestType::Popup).blocked)
        return false;
    return adsAllowedOn(page.host()) || !m_lists->ads().match(pageUrl, target, RequestType::Popup).blocked;
}

void Blocker::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    const QUrl url = info.requestUrl();
    if (!filtered(url))
        return;
    // Nothing goes out unfiltered.
    if (!m_lists) {
        info.block(true);
        return;
    }
    // The engine sends what the address parser here refuses ("x-.host"):
    // a host that cannot be read cannot be judged, so the levels that
    // judge sites close it.
    if ((!url.isValid() || url.host().isEmpty()) && FamilyLevels::closesSitesByKind(m_level)) {
        info.block(true);
        if (requestType(info.resourceType()) == RequestType::Document)
            emit pageRefused(url, Refusal::UnreadableAddress);
        return;
    }
    // SafeSearch first: it applies whatever the lists say, allowed or not.
    const QUrl safe = SafeSearch::enforce(url);
    if (safe != url) {
        info.redirect(safe);
        return; // the redirected request comes through here again
    }
    if (SafeSearch::isYouTube(url.host()))
        info.setHttpHeader(SafeSearch::YouTubeHeader, SafeSearch::YouTubeValue);

    const RequestType type = requestType(info.resourceType());
    // A page's own load has no page around it.
    const bool mainFrame = type == RequestType::Document;
    const QByteArray page = mainFrame ? QByteArray() : info.firstPartyUrl().toEncoded();
    const QByteArray request = url.toEncoded();
    const std::string_view pageView(page.constData(), std::size_t(page.size()));
    const std::string_view requestView(request.constData(), std::size_t(request.size()));
    if (m_lists->malware().match(pageView, requestView, type).blocked) {
        info.block(true);
        if (mainFrame)
            emit pageRefused(url, Refusal::Harmful);
        return;
    }
    // A site closed on this computer is closed at every level.
    if (mainFrame && m_closed.holds(url)) {
        info.block(true);
        emit pageRefused(url, Refusal::ClosedSite);
        return;
    }
    // Young children open approved sites only; what those pages ask for
    // goes through the lists as any other page's.
    if (mainFrame && FamilyLevels::opensApprovedOnly(m_level) && !m_approved.holds(url)) {
        info.block(true);
        emit pageRefused(url, Refusal::NotApproved);
        return;
    }
    // A listed site closes its pages, and whatever other pages ask of it,
    // unless a parent let it through.
    if (const BlockLists::SiteKind kind = FamilyLevels::closesSitesByKind(m_level) && !letsThrough(url)
                                              ? m_lists->siteKind(url)
                                              : BlockLists::SiteKind::Other;
        kind != BlockLists::SiteKind::Other) {
        info.block(true);
        if (mainFrame)
            emit pageRefused(url, kind == BlockLists::SiteKind::Adult ? Refusal::AdultSite : Refusal::GamblingSite);
        return;
    }
    const QUrl firstParty = mainFrame ? url : info.firstPartyUrl();
    if (adsAllowedOn(firstParty.host()))
        return;
    if (m_lists->ads().match(pageView, requestView, type).blocked)
        info.block(true);
}
