/*
 * Turns one root folder into the paths of the files and folders kept under it. The named getters
 * all go through path(), which alone handles an empty root. Paths are only put together here:
 * nothing is created, opened or checked for existence.
 */
#include "base/datafolder.h"

#include "base/program.h"

#include <QDir>
#include <QStandardPaths>

DataFolder::DataFolder(const QString &root) : m_root(root) {}

DataFolder DataFolder::standard()
{
    return DataFolder(QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                          .filePath(QLatin1String(Program::ShortName)));
}

QString DataFolder::path(const char *name) const
{
    // The empty root is tested first because QDir takes an empty path as the current folder:
    // "urls.txt" would then come back as a relative path and land wherever the program was
    // started. With the root "/data/orvexa" it gives "/data/orvexa/urls.txt".
    return m_root.isEmpty() ? QString() : QDir(m_root).filePath(QLatin1String(name));
}

QString DataFolder::startPages() const { return path("urls.txt"); }
QString DataFolder::addressBook() const { return path("db1.sqlite"); }
QString DataFolder::session() const { return path("session.dat"); }
QString DataFolder::personalWords() const { return path("words.txt"); }
QString DataFolder::filters() const { return path("filters"); }
QString DataFolder::filterIndex() const { return path("filters/index.bin"); }
QString DataFolder::allowedSites() const { return path("filters/allowed-sites.txt"); }
QString DataFolder::newerSiteLists() const { return path("filters/sites"); }
QString DataFolder::siteListUpdates() const { return path("filters/sites/updates.json"); }
QString DataFolder::webProfile() const { return path("web"); }
QString DataFolder::profileLock() const { return path("web/profile.lock"); }
QString DataFolder::downloadsUnderWay() const { return path("web/downloads-under-way.txt"); }
QString DataFolder::familySettings() const { return path("family.json"); }
QString DataFolder::places() const { return path("places.sqlite"); }
QString DataFolder::searchEngine() const { return path("search-engine.txt"); }
QString DataFolder::clearSiteStorage() const { return path("web/clear-site-storage"); }
