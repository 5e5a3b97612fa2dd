#pragma once

// SafeSearch kept on: a search on Google, Bing or DuckDuckGo carries that
// engine's strictest safe-search parameter, and YouTube is asked for its
// restricted mode, whatever the page or the user's address says.

#include <QUrl>

namespace SafeSearch {

// The header and value that YouTube reads for its restricted mode.
inline constexpr char YouTubeHeader[] = "YouTube-Restrict";
inline constexpr char YouTubeValue[] = "Moderate";

// The address with the engine's safe-search parameter set (any other value
// of it taken out); the same address when it is no search, or has it set.
QUrl enforce(const QUrl &url);

// Whether requests to this host go to YouTube.
bool isYouTube(const QString &host);

}
