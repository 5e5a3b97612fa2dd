/*
 * Tells whether a web address lies in one of the folders added. add() and holds() both go through
 * split(), so hosts and paths are compared in the same form. Scheme and port are not kept: a
 * folder added with http also holds https addresses.
 */
#include "family/sitefolders.h"

bool SiteFolders::split(const QUrl &url, QString *host, QString *path)
{
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return false;
    *host = url.host(QUrl::FullyEncoded).toLower();
    if (host->endsWith(u'.'))
        host->chop(1);
    *path = url.adjusted(QUrl::NormalizePathSegments).path(QUrl::FullyEncoded);
    if (path->isEmpty())
        *path = QStringLiteral("/");
    return !host->isEmpty();
}

bool SiteFolders::add(const QUrl &address)
{
    Folder folder;
    if (!split(address, &folder.host, &folder.path))
        return false;
    // "/kids/index.html" becomes "/kids/"; the slash kept at the end stops "/kids2" from matching.
    folder.path.truncate(folder.path.lastIndexOf(u'/') + 1);
    m_folders.append(folder);
    return true;
}

bool SiteFolders::holds(const QUrl &url) const
{
    QString host, path;
    if (!split(url, &host, &path))
        return false;
    for (const Folder &folder : m_folders) {
        // The folder's own address without its last slash is the folder too.
        if (folder.host == host
            && (path.startsWith(folder.path) || path + u'/' == folder.path))
            return true;
    }
    return false;
}
