#pragma once

// The blocker's lists, ready to match: the ad and tracker lists in one
// engine, the malware list in another, so that a site the user allows ads
// on still has its harmful hosts blocked, and the lists of sites by kind
// (for adults, gambling) in a host set each, for the family's level. Read from the lists' text the
// first time, and from then on from an index file that says which lists,
// of which size and time, it was made from.

#include "filters/filterengine.h"
#include "filters/hostset.h"

#include <QList>
#include <QUrl>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace binaryio {
class Bytes;
}

class BlockLists
{
public:
    // Where Debian's webext-ublock-origin-chromium installs its lists.
    static QString standardFolder();
    // The lists in a folder laid out as that package's.
    static QStringList adListPaths(const QString &folder);
    static QString malwareListPath(const QString &folder);
    // The lists of sites by kind in the folder the program installs them
    // in, in the hosts-file form.
    static QString adultSitesPath(const QString &siteFolder);
    static QString gamblingSitesPath(const QString &siteFolder);

    // From the index when it was made from these lists as they are now and
    // reads whole; else from the lists, after which the index is written
    // again. An empty indexPath keeps no index; an empty siteFolder reads
    // no lists of sites by kind. newerSiteFolder holds newer copies of the
    // lists of sites, laid out as siteFolder; a copy there is read in place
    // of siteFolder's when it reads whole. shippedIndexPath names the index
    // made when the program was built, read when the user's own does not fit
    // the lists (it is then removed) and it does.
    static std::unique_ptr<BlockLists> load(const QString &folder, const QString &indexPath,
                                            const QString &siteFolder = QString(),
                                            const QString &newerSiteFolder = QString(),
                                            const QString &shippedIndexPath = QString());
    // Where the program keeps the index made when it was built: beside the
    // lists of sites it was made from.
    static QString shippedIndexPath(const QString &siteFolder);

    const FilterEngine &ads() const { return m_ads; }
    const FilterEngine &malware() const { return m_malware; }

    enum class SiteKind { Other, Adult, Gambling };
    // What the lists of sites by kind say of the host of url, its
    // subdomains included; a port, a user name, a trailing dot, capitals
    // and an international name's Unicode form make no difference.
    SiteKind siteKind(const QUrl &url) const;
    const HostSet &adultSites() const { return m_adultSites; }
    const HostSet &gamblingSites() const { return m_gamblingSites; }

    // How it was read: from the index, or from the lists with what each
    // took and left out.
    bool fromIndex() const { return m_fromIndex; }
    const QList<ListStats> &listStats() const { return m_stats; }
    // The lists that are not there (or not readable).
    const QStringList &missing() const { return m_missing; }
    // The lists of sites by kind that are not there.
    const QStringList &missingSites() const { return m_missingSites; }
    // The newer copies of the lists of sites passed over, each with why.
    const QStringList &newerSitesRefused() const { return m_newerSitesRefused; }
    // Why the index was not used, when it was not; empty when it was.
    const QString &indexProblem() const { return m_indexProblem; }
    // Why the index made from the lists could not be written, so that they
    // are read again next time; empty when it was.
    const QString &indexWriteProblem() const { return m_indexWriteProblem; }

    // The index file's contents for lists as they are now; readIndex()
    // takes them back, false when they do not fit these lists or are
    // damaged in any way.
    QByteArray writeIndex() const;
    bool readIndex(const QByteArray &data, QString *why);
    // The same without a copy: the engines read the bytes in place.
    bool readIndex(std::shared_ptr<const binaryio::Bytes> bytes, QString *why);

private:
    struct Source;
    bool readIndexFile(const QString &path, QString *why);
    QList<Source> sources() const;
    // payloadSum: the payload's checksum when the caller took it already.
    bool readIndex(std::shared_ptr<const binaryio::Bytes> bytes, QString *why, const std::uint64_t *payloadSum);
    void addSiteList(HostSet &set, const QString &path, const QString &newerPath);

    QString m_folder, m_siteFolder, m_newerSiteFolder;
    FilterEngine m_ads, m_malware;
    HostSet m_adultSites, m_gamblingSites;
    bool m_fromIndex = false;
    QList<ListStats> m_stats;
    QStringList m_missing, m_missingSites, m_newerSitesRefused;
    QString m_indexProblem;
    QString m_indexWriteProblem;
};
