#include "web/webprofile.h"

#include "web/browsingdata.h"

#include "base/datafolder.h"
#include "base/logging.h"
#include "base/program.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>
#include <QObject>
#include <QWebEngineProfile>
#include <memory>

namespace {

// Holds the folder's lock until the program ends: the engine writes the
// last of a profile's files (its cookies among them) only as it shuts
// down, after the application's own objects have gone.
class FolderLock : public QObject
{
public:
    FolderLock(std::unique_ptr<QLockFile> lock, QObject *parent) : QObject(parent), m_lock(std::move(lock)) {}

private:
    std::unique_ptr<QLockFile> m_lock;
};

QWebEngineProfile *offTheRecord(QObject *parent)
{
    return new QWebEngineProfile(parent);
}

}

namespace WebProfile {

QWebEngineProfile *open(const DataFolder &data, QObject *parent)
{
    if (data.keepsNothing())
        return offTheRecord(parent);

    const QString path = data.webProfile();
    const QString keepsNothing = QStringLiteral("this window keeps no logins, cookies or cache after it closes.");
    if (!QDir().mkpath(path)) {
        qCWarning(lcWeb, "the web profile folder %s cannot be made; %s", qPrintable(QDir::toNativeSeparators(path)),
                  qPrintable(keepsNothing));
        return offTheRecord(parent);
    }
    auto lock = std::make_unique<QLockFile>(data.profileLock());
    // Held for the whole run: never stale by age, only when the copy that
    // holds it is gone.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        const QString why = lock->error() == QLockFile::LockFailedError
            ? QStringLiteral("is in use by another copy of the program")
            : QStringLiteral("cannot be locked");
        qCWarning(lcWeb, "the web profile in %s %s; %s", qPrintable(QDir::toNativeSeparators(path)), qPrintable(why),
                  qPrintable(keepsNothing));
        return offTheRecord(parent);
    }

    // Only the copy that owns the folder, and before the engine reads it.
    BrowsingData::removeMarkedStorage(data);
    auto *profile = new QWebEngineProfile(QLatin1String(Program::ShortName), parent);
    profile->setPersistentStoragePath(path);
    profile->setCachePath(path);
    profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    profile->setHttpCacheMaximumSize(CacheBytes);
    // Cookies that a site asks to keep are kept; session cookies end with
    // the run, as in every browser.
    profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    new FolderLock(std::move(lock), QCoreApplication::instance());
    return profile;
}

}
