#pragma once

#include "web/cleardialog.h"

#include <QString>

class DataFolder;
class Places;
class QWebEngineProfile;

// Clearing what the browser kept.
namespace BrowsingData {

// Clears what `choice` ticks: history and the list of downloads of its time
// range with the engine's visited links; every cookie; the HTTP cache. The
// site storage the engine has no call for (local storage, IndexedDB,
// service workers...) is marked to go at the next start. Gives what was
// done, in words for the user.
QString clear(const ClearDialog::Choice &choice, QWebEngineProfile *profile, Places *places, const DataFolder &data);

// Before the engine opens the profile in the data folder: the site storage
// marked at the last clearing goes.
void removeMarkedStorage(const DataFolder &data);

}
