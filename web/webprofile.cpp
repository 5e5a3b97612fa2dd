#include "web/webprofile.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>
#include <QObject>
#include <QWebEngineProfile>
#include <cstdio>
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

void notice(const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
    std::fflush(stderr);
}

QWebEngineProfile *offTheRecord(QObject *parent)
{
    return new QWebEngineProfile(parent);
}

}

namespace WebProfile {

QString folder(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("web"));
}

QWebEngineProfile *open(const QString &dataFolder, QObject *parent)
{
    if (dataFolder.isEmpty())
        return offTheRecord(parent);

    const QString path = folder(dataFolder);
    const QString keepsNothing = QStringLiteral("this window keeps no logins, cookies or cache after it closes.");
    if (!QDir().mkpath(path)) {
        notice(QStringLiteral("Orvexa's Christian Webbrowser: the web profile folder %1 cannot be made; %2")
                   .arg(QDir::toNativeSeparators(path), keepsNothing));
        return offTheRecord(parent);
    }
    auto lock = std::make_unique<QLockFile>(QDir(path).filePath(QStringLiteral("profile.lock")));
    // Held for the whole run: never stale by age, only when the copy that
    // holds it is gone.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        const QString why = lock->error() == QLockFile::LockFailedError
            ? QStringLiteral("is in use by another copy of the program")
            : QStringLiteral("cannot be locked");
        notice(QStringLiteral("Orvexa's Christian Webbrowser: the web profile in %1 %2; %3")
                   .arg(QDir::toNativeSeparators(path), why, keepsNothing));
        return offTheRecord(parent);
    }

    auto *profile = new QWebEngineProfile(QStringLiteral("orvexa"), parent);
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
