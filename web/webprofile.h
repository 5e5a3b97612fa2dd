#pragma once

#include <QString>

class QObject;
class QWebEngineProfile;

// The engine's profile: cookies, site storage and the HTTP cache are kept
// in <data folder>/web/ from one run to the next, so that a site's login
// survives a restart. One copy of the program at a time owns that folder;
// the engine's files there are not made to be shared between processes.
namespace WebProfile {

// The cap of the HTTP cache, left to the engine to keep.
inline constexpr int CacheBytes = 100 * 1024 * 1024;

// Where the profile of a data folder lives.
QString folder(const QString &dataFolder);

// The profile in <dataFolder>/web/, owned by this copy of the program
// until it ends. Off the record (nothing kept after it ends) when dataFolder
// is empty, and, with a one-line notice on standard error, when another
// copy owns the folder or it cannot be made.
QWebEngineProfile *open(const QString &dataFolder, QObject *parent);

}
