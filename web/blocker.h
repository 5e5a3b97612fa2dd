#pragma once

#include "family/sitefolders.h"
#include "family/familylevel.h"
#include "filters/allowedsites.h"

#include <QObject>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

#include <memory>

class BlockLists;
class DataFolder;
class ListUpdater;
class QThread;
class QWebEngineProfile;

// Keeps the family safe on every page of a profile: adverts and trackers
// blocked (unless the user allows them on the page's site), hosts known to
// spread harmful software blocked always, sites for adults and gambling
// sites closed while the family's level closes them (at every level but
// Adults), and SafeSearch kept on.
//
// The lists are read after the window is on screen, off its thread, from
// the index in the data folder when it is current. Until they are read
// nothing goes out unfiltered: every request is refused and no pop-up
// opens. The view holds the pages asked for meanwhile and loads them once
// ready() comes. A while after, newer lists of sites are asked for once
// a day (updates/listupdater.h) and taken as they come, without a restart.
class Blocker : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    // Lists are read from listsFolder (laid out as Debian's
    // webext-ublock-origin-chromium installs them); the index and the
    // allowed sites are kept in the data folder, if it keeps anything.
    Blocker(const QString &listsFolder, const DataFolder &data, QObject *parent = nullptr);
    ~Blocker() override;

    // Why a page was not opened.
    enum class Refusal { Harmful, AdultSite, GamblingSite, NotApproved, ClosedSite, AdultWords, UnreadableAddress };
    Q_ENUM(Refusal)

    // Where the lists are read from: the package's folder, or the folder
    // that ORVEXA_FILTER_LISTS names.
    static QString listsFolder();
    // Where the lists of sites by kind are read from: sites/ beside the
    // program, or the folder that ORVEXA_SITE_LISTS names.
    static QString siteListsFolder();

    // Starts reading the lists; the profile's requests go through the
    // blocker from now on.
    void start(QWebEngineProfile *profile);
    bool isReady() const { return m_lists != nullptr; }

    // What the family's level closes besides; the default until set.
    void setLevel(FamilyLevel level) { m_level = level; }
    FamilyLevel level() const { return m_level; }
    // The sites that open at the level for young children, and the ones
    // closed at every level.
    void setApprovedSites(const SiteFolders &sites) { m_approved = sites; }
    void setClosedSites(const SiteFolders &sites) { m_closed = sites; }
    // The sites a parent or the administrator approved by name: let through
    // at every level whatever the lists of sites and a page's words say.
    void setLetThroughSites(const SiteFolders &sites) { m_letThrough = sites; }
    bool letsThrough(const QUrl &url) const { return m_letThrough.holds(url); }

    bool adsAllowedOn(const QString &host) const;
    // False, with why, when the choice holds for this run only: it could
    // not be kept for the next.
    bool setAdsAllowedOn(const QString &host, bool allowed, QString *why);

    // The style sheet that hides a page's adverts; empty when there is
    // nothing to hide.
    QString hidingCss(const QUrl &page) const;
    // Whether a page may open a window at this address.
    bool allowsPopup(const QUrl &page, const QUrl &url) const;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

public slots:
    // Reads the lists again off the window's thread and takes them when
    // read; the lists in use serve until then.
    void readListsAgain();

signals:
    void ready();
    // Newer lists were read and are used from now on.
    void listsUpdated();
    // A page load was stopped, and why.
    void pageRefused(const QUrl &url, Blocker::Refusal why);

private:
    void readLists();
    void takeLists();

    QString m_listsFolder, m_siteFolder, m_newerSites, m_index;
    AllowedSites m_allowed;
    FamilyLevel m_level = FamilyLevels::Default;
    SiteFolders m_approved, m_closed, m_letThrough;
    QThread *m_reader = nullptr;
    std::unique_ptr<BlockLists> m_read; // handed over by the reader
    std::unique_ptr<BlockLists> m_lists;
    bool m_readAgain = false;
    ListUpdater *m_updater = nullptr;
};
