#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>

class BookmarkTree;

// What the browser keeps of where the user went, in one SQLite file
// (places.sqlite, WAL): the pages shown with their visits, the bookmarks
// and the list of downloads. No GUI; used on the thread that made it.
//
// Opening a file (checking it, making or bringing it up to date, expiring
// old history at the start of a run, reading the suggestions' ranking into
// memory) takes a thread of its own, as it may read the whole file. Until
// it is done, changes wait and are made once it is, and a call that reads
// waits for it: a window asks isOpen() first and fills its lists on opened().
//
// The browser keeps working whatever happens to the file: one that cannot
// be opened (damaged, unreadable) is moved aside and a new one made; when
// that fails too, or a write fails (locked by another program, read-only,
// a full disk), what is kept lives in memory until the browser ends. The
// first such trouble is reported once through cannotKeep().
class Places : public QObject
{
    Q_OBJECT
public:
    // History is kept this long, and for at most this many pages.
    static constexpr int KeepDays = 90;
    static constexpr int MaxPages = 100000;

    // Opens (or makes) the file; an empty path keeps everything in memory.
    // `startOfRun`: expire() and interruptRunning() as it opens.
    explicit Places(const QString &file, QObject *parent = nullptr, bool startOfRun = false);
    ~Places() override;

    // Whether the file is open, so that reading answers at once.
    bool isOpen() const;

    // What could not be kept, in words for the user (also a damaged file
    // that was moved aside); empty while all is kept.
    QString trouble() const;

    // --- History -----------------------------------------------------------
    struct Page
    {
        qint64 id = 0;
        QUrl url;
        QString title;
        int visits = 0;
        int typedVisits = 0;
        QDateTime lastVisit;
    };

    // A page was shown in a tab: one visit now (or at `when`). `typed`: the
    // user typed or chose its address. A visit to an address already kept
    // adds to its counts and updates its title when one is given.
    void addVisit(const QUrl &url, const QString &title, bool typed, const QDateTime &when = {});
    // The page's title came later than its visit.
    void setTitle(const QUrl &url, const QString &title);
    // Pages newest first by last visit, those whose title or address has
    // every one of `words` (case-insensitive, as parts of words) when given;
    // at most `limit`.
    QList<Page> history(const QString &words = {}, int limit = 1000) const;
    // Takes a page and all its visits out of history.
    void removePage(const QUrl &url);
    // Takes out the visits since `since` (all with a null time) and the
    // pages left without a visit.
    void clearHistory(const QDateTime &since = {});
    // Visits older than KeepDays before `now`, and the least recently
    // visited pages past MaxPages, go. Run once at start.
    void expire(const QDateTime &now = {});

    // --- Suggestions as the user types ----------------------------------------
    struct Suggestion
    {
        QUrl url;
        QString title;
        bool bookmarked = false;
    };
    // Up to `limit` pages of history and bookmarks whose title or address
    // has a word starting with each word typed (the address also matches
    // from its start without scheme and "www."), best first: by visits
    // weighted by how lately they were made, typed ones counting more;
    // bookmarks first among equals.
    QList<Suggestion> suggest(const QString &typed, int limit = 8) const;

    // --- Bookmarks --------------------------------------------------------------
    struct Bookmark
    {
        qint64 id = 0;
        qint64 folder = 0;   // 0: the top
        int depth = 0;       // 0 at the top, in bookmarks()' order
        QString title;
        QUrl url;            // empty for a folder
        bool isFolder() const { return url.isEmpty(); }
    };
    // Every bookmark and folder, depth first, each folder's content in the
    // user's order.
    QList<Bookmark> bookmarks() const;
    // Bookmarks (not folders) whose title or address has every one of
    // `words`, in bookmarks()' order.
    QList<Bookmark> findBookmarks(const QString &words) const;
    bool isBookmarked(const QUrl &url) const;
    // At the end of `folder`; gives its id (0 when it could not be kept).
    qint64 addBookmark(const QUrl &url, const QString &title, qint64 folder = 0);
    qint64 addFolder(const QString &title, qint64 folder = 0);
    // Every bookmark of this address.
    void removeBookmarks(const QUrl &url);
    // A bookmark, or a folder with all it holds.
    void removeBookmark(qint64 id);
    void renameBookmark(qint64 id, const QString &title);
    // To `position` among its folder's content (clamped).
    void moveBookmark(qint64 id, int position);
    // Another browser's bookmarks, as a folder "Imported" (with its date)
    // at the top that keeps their folders; gives how many bookmarks came.
    int importBookmarks(const BookmarkTree &tree);
    BookmarkTree exportBookmarks() const;

    // --- Downloads ---------------------------------------------------------
    enum class DownloadState { Running, Finished, Cancelled, Failed, Interrupted };
    struct Download
    {
        qint64 id = 0;
        QUrl url;
        QString path;        // the file it is saved as
        qint64 received = 0;
        qint64 total = -1;   // -1: unknown
        DownloadState state = DownloadState::Running;
        QDateTime started;
    };
    // Newest first.
    QList<Download> downloads() const;
    qint64 addDownload(const QUrl &url, const QString &path, qint64 total, const QDateTime &started = {});
    void updateDownload(qint64 id, qint64 received, qint64 total, DownloadState state);
    void removeDownload(qint64 id);
    // Those started since `since` (all with a null time) and not running.
    void clearDownloads(const QDateTime &since = {});
    // At start: the downloads a crash left running are interrupted.
    void interruptRunning();

signals:
    // The file is open (once, soon after it is made).
    void opened();
    // History, bookmarks or downloads changed (for lists on screen).
    void historyChanged();
    void bookmarksChanged();
    void downloadsChanged();
    // The first trouble keeping anything, once.
    void cannotKeep(const QString &why);

private:
    struct Store;
    std::unique_ptr<Store> d;
};
