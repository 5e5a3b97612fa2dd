#pragma once

#include <QString>

// The user's data folder and everything the program keeps there, named in
// this one place (the README's "Where the data lives" lists the same).
// A folder made with no root keeps nothing: every path it gives is empty.
class DataFolder
{
public:
    explicit DataFolder(const QString &root = QString());
    // ${XDG_DATA_HOME:-$HOME/.local/share}/orvexa, or the platform's own.
    static DataFolder standard();

    QString root() const { return m_root; }
    bool keepsNothing() const { return m_root.isEmpty(); }

    // The start page list, read at every start.
    QString startPages() const;
    // The address book, an SQLite file.
    QString addressBook() const;
    // The tabs open while the browser runs, for after a crash.
    QString session() const;
    // The user's own words for the spell checker.
    QString personalWords() const;
    // The blocker's folder: the index of its lists, the sites allowed ads.
    QString filters() const;
    QString filterIndex() const;
    QString allowedSites() const;
    // Newer copies of the lists of sites by kind, fetched from their
    // publisher (adult-hosts, gambling-hosts), and what the last check for
    // them left: its time, and what the publisher said of each copy.
    QString newerSiteLists() const;
    QString siteListUpdates() const;
    // The web engine's profile: cookies, site storage, cache.
    QString webProfile() const;
    QString profileLock() const;
    // The downloads not finished when the browser last ended.
    QString downloadsUnderWay() const;
    // What a parent chose for the family.
    QString familySettings() const;
    // History, bookmarks and the list of downloads, an SQLite file.
    QString places() const;
    // The search engine the address box searches with.
    QString searchEngine() const;
    // Left by clearing site data: the profile's site storage goes at the
    // next start, before the engine opens the profile.
    QString clearSiteStorage() const;

private:
    QString path(const char *name) const;

    QString m_root;
};
