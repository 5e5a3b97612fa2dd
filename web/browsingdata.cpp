/*
 * Clears what the user ticked and removes site storage in two steps. clear() empties history,
 * cookies and the cache at once through the places and the engine, but for the storage folders it
 * only leaves a mark file in the data folder. removeMarkedStorage() acts on that mark and must run
 * before the engine opens the profile, while nothing uses those folders.
 */
#include "web/browsingdata.h"

#include "base/datafolder.h"
#include "base/logging.h"
#include "places/places.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

namespace {

// The engine's folders of what sites store besides cookies and the cache.
const QStringList &siteStorage()
{
    // Names are relative to the web profile's folder, where removeMarkedStorage() looks for them.
    static const QStringList folders = {
        QStringLiteral("Local Storage"), QStringLiteral("Session Storage"), QStringLiteral("IndexedDB"),
        QStringLiteral("Service Worker"), QStringLiteral("databases"), QStringLiteral("File System"),
        QStringLiteral("WebStorage"), QStringLiteral("blob_storage"),
    };
    return folders;
}

}

namespace BrowsingData {

QString clear(const ClearDialog::Choice &choice, QWebEngineProfile *profile, Places *places, const DataFolder &data)
{
    QStringList done;
    if (choice.history) {
        // Places may be null; the engine's visited links go all the same.
        if (places) {
            places->clearHistory(choice.since);
            places->clearDownloads(choice.since);
        }
        // The engine knows no time of a visited link.
        profile->clearAllVisitedLinks();
        done << QStringLiteral("history and the list of downloads");
    }
    if (choice.cookies) {
        profile->cookieStore()->deleteAllCookies();
        done << QStringLiteral("cookies");
        // A profile that keeps nothing on disk has no folders to remove later, so no mark is made.
        if (!data.keepsNothing() && !profile->isOffTheRecord()) {
            // Opening for writing creates the file; its existence is the whole message, so nothing
            // is written to it.
            QFile mark(data.clearSiteStorage());
            if (mark.open(QIODevice::WriteOnly))
                mark.close();
            else
                qCWarning(lcWeb, "the sites' stored data cannot be marked to go: %s", qPrintable(mark.errorString()));
        }
    }
    if (choice.cache) {
        profile->clearHttpCache();
        done << QStringLiteral("cached pages");
    }
    if (done.isEmpty())
        return QStringLiteral("Nothing was ticked, so nothing was cleared.");
    // The last item is taken off to be joined with "and": cookies and cached pages give "Cleared:
    // cookies and cached pages.", while a single item stands alone.
    const QString last = done.takeLast();
    QString text = QStringLiteral("Cleared: %1.").arg(done.isEmpty() ? last : done.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last);
    if (choice.cookies)
        text += QStringLiteral(" What sites stored besides cookies goes when the browser next starts.");
    return text;
}

void removeMarkedStorage(const DataFolder &data)
{
    if (data.keepsNothing() || !QFile::exists(data.clearSiteStorage()))
        return;
    const QDir profile(data.webProfile());
    // One folder that fails does not stop the others, but it keeps the mark, so the removal is
    // tried again at the next start. A folder that does not exist counts as removed.
    bool all = true;
    for (const QString &folder : siteStorage()) {
        QDir storage(profile.filePath(folder));
        if (storage.exists() && !storage.removeRecursively()) {
            all = false;
            qCWarning(lcWeb, "the sites' stored data in %s could not all be removed",
                      qPrintable(QDir::toNativeSeparators(storage.path())));
        }
    }
    if (all)
        QFile::remove(data.clearSiteStorage());
}

}
