#pragma once

#include <QString>

class DataFolder;
class QObject;
class QWebEngineProfile;

// The engine's profile: cookies, site storage and the HTTP cache are kept
// in <data folder>/web/ from one run to the next, so that a site's login
// survives a restart. One copy of the program at a time owns that folder;
// the engine's files there are not made to be shared between processes.
namespace WebProfile {

// The cap of the HTTP cache, left to the engine to keep.
inline constexpr int CacheBytes = 100 * 1024 * 1024;

// The profile in the data folder's web/, owned by this copy of the program
// until it ends. Off the record (nothing kept after it ends) for a data
// folder that keeps nothing, and, with a one-line notice on standard error,
// when another copy owns the folder or it cannot be made.
QWebEngineProfile *open(const DataFolder &data, QObject *parent);

}
