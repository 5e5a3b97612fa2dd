#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

// The tabs of a run, as the browser keeps them in its data folder while it
// runs, so that the pages can be opened again after a crash. No widgets and
// no web engine: the engine's history of a tab is kept as the bytes it
// streams.
//
// The file: the magic "OVXSESSN", a version, the index of the tab shown and
// the number of tabs, then per tab its address, its title and its history,
// each a length and that many bytes. Every length is checked against what
// is left, and the whole file against a size cap.
struct SavedTab
{
    QUrl url;
    QString title;
    // As QWebEngineHistory streams it; empty when the tab has none to give
    // (it opens its address).
    QByteArray history;

    bool operator==(const SavedTab &) const = default;
};

struct SavedSession
{
    QList<SavedTab> tabs;
    // The tab shown, an index into tabs.
    int current = 0;

    bool operator==(const SavedSession &) const = default;
};

namespace SessionFile {
constexpr int Version = 1;
// More than any real set of tabs; a larger file is not read.
constexpr qint64 MaxSize = 32 * 1024 * 1024;
constexpr int MaxTabs = 1000;

QByteArray encode(const SavedSession &session);
// The session, or nothing with why it cannot be read.
std::optional<SavedSession> decode(const QByteArray &bytes, QString *why);

// The file's session; nothing, with why, for a file that cannot be read,
// is too large or is damaged.
std::optional<SavedSession> read(const QString &path, QString *why);
// Replaces the file at once as a whole (a crash leaves the old one or the
// new one); false with why when it cannot.
bool write(const QString &path, const QByteArray &bytes, QString *why);

// The engine's history stream without what was typed into the pages'
// forms, which is not kept: each entry's page state loses its form fields
// and keeps the rest (the address, the scroll position), so Back and
// Forward work as before. Nothing for a stream or a page state of a form
// this does not know.
std::optional<QByteArray> withoutFormText(const QByteArray &history);
// One entry's page state without its form fields.
std::optional<QByteArray> withoutFormState(const QByteArray &pageState);
}
