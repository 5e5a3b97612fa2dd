#include "places/places.h"

#include "places/bookmarkfile.h"
#include "places/placeswords.h"
#include "places/suggestionindex.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <functional>
#include <limits>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

constexpr int SchemaVersion = 2;
// Compared with the length of keyOf(), whose percent-encoded text is ASCII, so characters and
// bytes are the same number.
constexpr qsizetype MaxUrlBytes = 64 * 1024;
constexpr qint64 DayMs = 24LL * 3600 * 1000;
// A typed word needs this many entries of the word index before suggest()
// walks the pages best first instead of sorting the pages the word names.
constexpr int CommonWordRows = 3000;
// How far suggest() walks the best pages for words that are each common
// before it takes the rarest word's pages instead.
constexpr int BestPagesWalked = 2000;
// Each typed word adds a probe to the SQL of suggest(). With at most eight words its two page
// queries have at most eight texts each, which bounds what prepare() keeps for them.
constexpr int MaxTypedWords = 8;

// SQLite's primary result codes that mean the file, not the statement, is
// at fault.
enum SqliteCode {
    Perm = 3, Busy = 5, Locked = 6, NoMem = 7, ReadOnly = 8, IoErr = 10, Corrupt = 11,
    Full = 13, CantOpen = 14, Protocol = 15, NotADb = 26
};

// The driver hands the code over as text. An extended code holds the primary one in its low byte:
// 522 & 0xff is 10, IoErr. -1 stands for an error without a number and matches no SqliteCode.
int codeOf(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xff) : -1;
}

// Decides whether write() gives up the file. A full disk (13) gives true and moves everything to
// memory; a broken constraint (19) gives false, so that only the one change is dropped.
bool isStorageTrouble(const QSqlError &error)
{
    switch (codeOf(error)) {
    case Perm: case Busy: case Locked: case NoMem: case ReadOnly: case IoErr: case Corrupt:
    case Full: case CantOpen: case Protocol: case NotADb:
        return true;
    default:
        return false;
    }
}

const char *const Schema[] = {
    // Every address the user went to or bookmarked; `visits` 0 for one
    // only bookmarked. `bookmarked` is kept so suggestions rank on one index.
    "CREATE TABLE pages(id INTEGER PRIMARY KEY, url TEXT NOT NULL UNIQUE, title TEXT NOT NULL DEFAULT '',"
    " visits INTEGER NOT NULL DEFAULT 0, typed INTEGER NOT NULL DEFAULT 0,"
    " last_visit INTEGER NOT NULL DEFAULT 0, frecency INTEGER NOT NULL DEFAULT 0,"
    " bookmarked INTEGER NOT NULL DEFAULT 0)",
    "CREATE INDEX pages_rank ON pages(frecency DESC, bookmarked DESC, last_visit DESC)",
    "CREATE INDEX pages_last_visit ON pages(last_visit)",
    "CREATE TABLE visits(page INTEGER NOT NULL REFERENCES pages(id) ON DELETE CASCADE,"
    " time INTEGER NOT NULL, typed INTEGER NOT NULL DEFAULT 0)",
    "CREATE INDEX visits_time ON visits(time)",
    "CREATE INDEX visits_page ON visits(page, time)",
    // The lower-cased words of each page's title, address and bookmark
    // titles, and its address without scheme and "www." as one word.
    "CREATE TABLE words(word TEXT NOT NULL, page INTEGER NOT NULL REFERENCES pages(id) ON DELETE CASCADE,"
    " PRIMARY KEY(word, page)) WITHOUT ROWID",
    "CREATE INDEX words_page ON words(page, word)",
    // folder NULL: the top. url NULL: a folder. Tags and description as a
    // bookmark file brought them, to write them back.
    "CREATE TABLE bookmarks(id INTEGER PRIMARY KEY, folder INTEGER REFERENCES bookmarks(id) ON DELETE CASCADE,"
    " position INTEGER NOT NULL, title TEXT NOT NULL DEFAULT '', url TEXT, added INTEGER NOT NULL,"
    " tags TEXT NOT NULL DEFAULT '', description TEXT NOT NULL DEFAULT '')",
    "CREATE INDEX bookmarks_folder ON bookmarks(folder, position)",
    "CREATE INDEX bookmarks_url ON bookmarks(url)",
    "CREATE TABLE downloads(id INTEGER PRIMARY KEY, url TEXT NOT NULL, path TEXT NOT NULL,"
    " received INTEGER NOT NULL, total INTEGER NOT NULL, state INTEGER NOT NULL, started INTEGER NOT NULL)",
    "CREATE INDEX downloads_started ON downloads(started)",
    // Small facts about the file: "scored_at", when the scores were last
    // brought up to date.
    "CREATE TABLE facts(name TEXT PRIMARY KEY, value) WITHOUT ROWID",
};
const char *const Tables[] = {"pages", "visits", "words", "bookmarks", "downloads", "facts"};
// What brings a file of each earlier version to the next: Upgrades[0] the
// first to the second.
const char *const Upgrades[][2] = {
    {"ALTER TABLE bookmarks ADD COLUMN tags TEXT NOT NULL DEFAULT ''",
     "ALTER TABLE bookmarks ADD COLUMN description TEXT NOT NULL DEFAULT ''"},
};
static_assert(int(std::size(Upgrades)) == SchemaVersion - 1);

// Milliseconds since the epoch. An invalid time means now, so a caller can leave the time to this
// function.
qint64 msOf(const QDateTime &time)
{
    return (time.isValid() ? time : QDateTime::currentDateTimeUtc()).toMSecsSinceEpoch();
}

QDateTime timeOf(const QVariant &ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms.toLongLong(), Qt::UTC);
}

// A password typed into an address is never kept with it.
QString keyOf(const QUrl &url)
{
    return url.toString(QUrl::FullyEncoded | QUrl::RemovePassword);
}

// A folder's id as kept: the top is NULL so the foreign key holds.
QVariant folderValue(qint64 folder)
{
    // The typed null binds as SQL NULL. Queries on the result must say "folder IS ?", because
    // "folder = NULL" is true for no row.
    return folder > 0 ? QVariant(folder) : QVariant(QMetaType(QMetaType::LongLong));
}

// A bookmark or folder as kept.
struct Row
{
    qint64 id, folder;
    QString title, url;
    qint64 added;
    QString tags, description;
};

// The score of a page's visits: each of its latest ten by its age, typed
// ones twice, scaled to all its visits. Bound: four age limits, newest first.
const char *const FrecencyOfPage =
    "COALESCE((SELECT SUM(CASE WHEN time > ? THEN 100 WHEN time > ? THEN 70 WHEN time > ? THEN 50"
    " WHEN time > ? THEN 30 ELSE 10 END * CASE WHEN typed THEN 2 ELSE 1 END)"
    " FROM (SELECT time, typed FROM visits WHERE page = pages.id ORDER BY time DESC LIMIT 10)), 0)"
    " * pages.visits / max(1, min(pages.visits, 10))";

// These fill the first four marks of a statement with FrecencyOfPage; a value for its WHERE comes
// after them. One typed visit from today scores 100 * 2 * 1 / 1 = 200. Twenty plain visits, the
// latest ten within four days, score 1000 * 20 / 10 = 2000. A page without visits scores 0.
QVariantList ageLimits(qint64 now)
{
    return {now - 4 * DayMs, now - 14 * DayMs, now - 31 * DayMs, now - 90 * DayMs};
}

// Once this many pages changed since the suggestions' ranking was read,
// it is read again, on a thread of its own: each changed page costs a look
// in the file as the user types.
constexpr qint64 RereadRankingAfter = 2000;

// The memory a thread of ours gave back is returned to the system.
void giveBackMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// The ranking read again, handed from its thread to the window's.
struct Rereading
{
    QString file;
    qint64 upTo = 0;   // the last change in temp.changed when it began
    std::unique_ptr<SuggestionIndex> index;
};

// What opening the file found, handed from its thread to the window's.
struct Opening
{
    QString file;
    bool startOfRun = false;
    bool onFile = false;
    bool expired = false;
    bool copyFromFile = false;
    QString trouble;
    std::unique_ptr<SuggestionIndex> index;
};

} // namespace

struct Places::Store
{
    Places *q = nullptr;
    QString file;
    QString name;            // the connection in use
    bool onFile = false;     // false: what is kept lives in memory
    bool starting = true;
    QString trouble;
    QString refusal;         // why a file that opened is not used
    QSqlError lastError;
    QHash<QString, QSqlQuery> prepared;
    // false while opening on its own thread: nothing moves to memory there.
    bool mayMoveToMemory = true;
    // An older file that cannot be brought up to date is read into memory.
    bool unwritable = false;
    // Suggestions' ranking in memory; pages changed since it was made are
    // listed in temp.changed, the last of them read into it being `changedSeen`.
    std::unique_ptr<SuggestionIndex> index;
    qint64 changedSeen = 0;
    qint64 changedRows = 0;   // read since the ranking was
    std::unique_ptr<QThread> rereader;
    std::shared_ptr<Rereading> rereading;

    // The file is opened, checked and brought up to date on a thread of its
    // own; until that is done, changes wait in `pending`.
    bool isOpen = false;
    QString connection;      // the window thread's
    std::unique_ptr<QThread> opener;
    std::shared_ptr<Opening> opening;
    QList<std::function<void()>> pending;

    // The false keeps this lookup from opening a connection that is closed.
    QSqlDatabase db() const { return QSqlDatabase::database(name, false); }

    // A statement prepared once per connection.
    QSqlQuery *prepare(const QString &sql)
    {
        auto it = prepared.find(sql);
        if (it == prepared.end()) {
            QSqlQuery query(db());
            // Has to be set before the statement is prepared. Rows can then be read only forwards
            // with next(), and the driver need not keep those already read.
            query.setForwardOnly(true);
            if (!query.prepare(sql)) {
                lastError = query.lastError();
                return nullptr;
            }
            it = prepared.insert(sql, query);
        }
        return &it.value();
    }

    // Runs a statement with its values; null when it failed. The caller
    // reads its rows, then finish()es it (Cursor does).
    QSqlQuery *run(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery *query = prepare(sql);
        if (!query)
            return nullptr;
        for (int i = 0; i < values.size(); ++i)
            query->bindValue(i, values.at(i));
        if (!query->exec()) {
            lastError = query->lastError();
            query->finish();
            return nullptr;
        }
        return query;
    }

    bool exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery *query = run(sql, values);
        // finish() resets the statement, so that it holds no lock on the database while it waits
        // in the cache for its next use.
        if (query)
            query->finish();
        return query;
    }

    // The first column of the first row, or `fallback`.
    QVariant value(const QString &sql, const QVariantList &values = {}, const QVariant &fallback = {})
    {
        // A failed statement and a result without rows both give `fallback`. A caller that must
        // tell failure from zero passes another number, as openFile() does with -1.
        QSqlQuery *query = run(sql, values);
        if (!query)
            return fallback;
        const QVariant v = query->next() ? query->value(0) : fallback;
        query->finish();
        return v;
    }

    void dropStatements() { prepared.clear(); }

    // --- Opening ----------------------------------------------------------

    enum class Opened { Ok, Damaged, Unwritable, Unusable };

    // `name` is set before open() so that disconnect() can also remove a connection that failed to
    // open. The timeout lets a statement wait up to a second for another program's lock before it
    // fails as Busy.
    bool connect(const QString &connection, const QString &path)
    {
        QSqlDatabase base = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        base.setDatabaseName(path);
        base.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=1000"));
        name = connection;
        if (!base.open()) {
            lastError = base.lastError();
            return false;
        }
        return true;
    }

    void disconnect()
    {
        // The order matters: Qt wants no query and no QSqlDatabase copy alive when a connection is
        // removed. So the cached statements go first, and `base` leaves its own scope before
        // removeDatabase().
        dropStatements();
        {
            QSqlDatabase base = db();
            if (base.isValid())
                base.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    // The version is set in the same transaction as the tables. If this is interrupted, the file
    // is still at version 0 without objects, and the next openFile() makes the schema again
    // instead of finding half of it.
    bool createSchema()
    {
        if (!exec(QStringLiteral("BEGIN IMMEDIATE")))
            return false;
        for (const char *sql : Schema) {
            if (!exec(QString::fromLatin1(sql))) {
                exec(QStringLiteral("ROLLBACK"));
                return false;
            }
        }
        if (!exec(QStringLiteral("PRAGMA user_version = %1").arg(SchemaVersion)) || !exec(QStringLiteral("COMMIT"))) {
            exec(QStringLiteral("ROLLBACK"));
            return false;
        }
        return true;
    }

    // An older file brought up to this version, in one transaction.
    bool upgrade(int version)
    {
        if (!exec(QStringLiteral("BEGIN IMMEDIATE")))
            return false;
        for (int from = version; from < SchemaVersion; ++from) {
            for (const char *sql : Upgrades[from - 1]) {
                if (!exec(QString::fromLatin1(sql))) {
                    const QSqlError error = lastError;
                    exec(QStringLiteral("ROLLBACK"));
                    lastError = error;
                    return false;
                }
            }
        }
        if (!exec(QStringLiteral("PRAGMA user_version = %1").arg(SchemaVersion)) || !exec(QStringLiteral("COMMIT"))) {
            const QSqlError error = lastError;
            exec(QStringLiteral("ROLLBACK"));
            lastError = error;
            return false;
        }
        return true;
    }

    bool prepareConnection()
    {
        return exec(QStringLiteral("PRAGMA foreign_keys = ON"))
            && exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS touched(id INTEGER PRIMARY KEY)"));
    }

    Opened openFile(const QString &connection)
    {
        const bool existed = QFile::exists(file);
        if (!connect(connection, file))
            return existed ? Opened::Damaged : Opened::Unusable;
        // Garbage and a damaged file show here, before anything is written.
        QSqlQuery *check = run(QStringLiteral("PRAGMA quick_check"));
        if (!check) {
            const int code = codeOf(lastError);
            return code == NotADb || code == Corrupt || (code == CantOpen && existed) ? Opened::Damaged
                                                                                      : Opened::Unusable;
        }
        QStringList verdict;
        while (check->next())
            verdict << check->value(0).toString();
        check->finish();
        if (verdict != QStringList{QStringLiteral("ok")})
            return Opened::Damaged;

        // A read-only file keeps its journal mode; reading still works.
        value(QStringLiteral("PRAGMA journal_mode = WAL"));
        exec(QStringLiteral("PRAGMA synchronous = NORMAL"));

        const int version = value(QStringLiteral("PRAGMA user_version"), {}, -1).toInt();
        const int objects = value(QStringLiteral("SELECT count(*) FROM sqlite_master"), {}, -1).toInt();
        int tables = 0;
        for (const char *table : Tables)
            tables += value(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"),
                            {QString::fromLatin1(table)}, 0).toInt();
        if (version < 0 || objects < 0)
            return Opened::Unusable;
        if (version == 0 && objects == 0) {
            if (!createSchema())
                return codeOf(lastError) == NotADb || codeOf(lastError) == Corrupt ? Opened::Damaged : Opened::Unusable;
        } else if (version > SchemaVersion) {
            refusal = Places::tr("History and bookmarks cannot be kept: the file %1 was written by a newer version of the browser.")
                          .arg(QDir::toNativeSeparators(file));
            return Opened::Unusable;
        } else if (version < 1 || tables != int(std::size(Tables))) {
            return Opened::Damaged;
        } else if (version < SchemaVersion && !upgrade(version)) {
            // A file that cannot be written now (read-only, in use) is still
            // read, in memory, in this version.
            return isStorageTrouble(lastError) ? Opened::Unwritable : Opened::Unusable;
        }
        if (!prepareConnection())
            return Opened::Unusable;
        onFile = true;
        return Opened::Ok;
    }

    // The damaged file and its journal go aside, under a name no older
    // damaged file has; `aside` is that name.
    bool moveAside(QString *aside)
    {
        *aside = file + QStringLiteral(".damaged");
        // Tries x.damaged, then x.damaged-2, x.damaged-3 and so on. A lone "-wal" file also rules
        // a name out, since SQLite pairs a journal with a database by name.
        for (int n = 2; QFile::exists(*aside) || QFile::exists(*aside + QStringLiteral("-wal")); ++n)
            *aside = file + QStringLiteral(".damaged-%1").arg(n);
        for (const QString &suffix : {QStringLiteral(""), QStringLiteral("-wal")})
            if (QFile::exists(file + suffix) && !QFile::rename(file + suffix, *aside + suffix))
                return false;
        // This file is only an index into the journal, which SQLite builds anew when it needs it,
        // so there is nothing in it to keep.
        QFile::remove(file + QStringLiteral("-shm"));
        return true;
    }

    // On the file, checked, or moved aside and made anew; false with the
    // trouble reported when it cannot be used.
    bool openOnFile(const QString &connection)
    {
        Opened opened = openFile(connection);
        if (opened == Opened::Ok)
            return true;
        if (opened == Opened::Unwritable) {
            // Read into memory, in this version, on the window's thread.
            unwritable = true;
            report(why(lastError));
            disconnect();
            return false;
        }
        if (opened == Opened::Damaged) {
            disconnect();
            QString aside;
            if (!moveAside(&aside)) {
                report(Places::tr("History and bookmarks cannot be kept: the file %1 is damaged and cannot be moved aside.")
                           .arg(QDir::toNativeSeparators(file)));
                return false;
            }
            opened = openFile(connection);
            if (opened == Opened::Ok) {
                // What it held is not lost, but no longer shown: the user
                // is told once.
                report(Places::tr("The file of history and bookmarks %1 was damaged: it is kept as %2, "
                                  "and history and bookmarks begin again.")
                           .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(aside)));
                return true;
            }
        }
        report(refusal.isEmpty() ? why(lastError) : refusal);
        disconnect();
        return false;
    }

    // On the opening thread: the file opened, checked, made or brought up
    // to date, old history expired, and the suggestions' ranking read.
    static void runOpening(Opening &opening, const QString &connection)
    {
        Store store;
        store.file = opening.file;
        store.mayMoveToMemory = false;
        if (store.openOnFile(connection)) {
            opening.onFile = true;
            if (opening.startOfRun) {
                opening.expired = store.expireAt(QDateTime::currentMSecsSinceEpoch());
                store.interruptRunningDownloads();
            }
            store.index = store.buildIndex();
            opening.index = std::move(store.index);
        }
        opening.trouble = store.trouble;
        opening.copyFromFile = store.unwritable;
        store.disconnect();
    }

    // On the window's thread, once the opening thread is done: its own
    // connection to what that found, then the changes that waited.
    void finishOpening()
    {
        if (isOpen)
            return;
        opener->wait();
        opener.reset();
        isOpen = true;
        const std::shared_ptr<Opening> found = std::move(opening);
        if (found->onFile) {
            if (connect(connection, file) && prepareConnection()) {
                exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
                onFile = true;
                index = std::move(found->index);
                if (index && !watchChanges()) {
                    qWarning("places: suggestions read the file: %s", qPrintable(lastError.text()));
                    index.reset();
                }
                // Without it suggestions probe the word index at random
                // pages: SQLite's 2 MiB default cache would read most of
                // them from the file each time.
                if (!index)
                    exec(QStringLiteral("PRAGMA cache_size = -32768"));
            } else {
                const QString text = why(lastError);
                disconnect();
                openMemory(connection);
                report(text);
            }
        } else {
            openMemory(connection, found->copyFromFile ? file : QString());
        }
        if (!found->trouble.isEmpty())
            report(found->trouble, true);
        giveBackMemory();
        starting = false;
        for (const std::function<void()> &change : std::exchange(pending, {}))
            change();
        QMetaObject::invokeMethod(q, [q = q, expired = found->expired] {
            emit q->opened();
            if (expired)
                emit q->historyChanged();
        }, Qt::QueuedConnection);
    }

    // Pages changed from now on are listed in temp.changed.
    bool watchChanges()
    {
        changedSeen = 0;
        // A trigger names its table unqualified; a temp trigger finds temp's first.
        const QString note = QStringLiteral("BEGIN INSERT OR REPLACE INTO changed(id) VALUES(%1.id); END");
        return exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS changed(seq INTEGER PRIMARY KEY, id INTEGER UNIQUE)"))
            && exec(QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS changed_insert AFTER INSERT ON main.pages ")
                    + note.arg(QStringLiteral("new")))
            && exec(QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS changed_update AFTER UPDATE ON main.pages ")
                    + note.arg(QStringLiteral("new")))
            && exec(QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS changed_delete AFTER DELETE ON main.pages ")
                    + note.arg(QStringLiteral("old")));
    }

    // The ranking in memory learns which pages changed since it was read.
    void catchUpChanges()
    {
        QSqlQuery *changed = run(QStringLiteral("SELECT seq, id FROM temp.changed WHERE seq > ? ORDER BY seq"), {changedSeen});
        if (!changed)
            return;
        while (changed->next()) {
            changedSeen = changed->value(0).toLongLong();
            index->setChanged(changed->value(1).toLongLong());
            ++changedRows;
        }
        changed->finish();
        if (changedRows > RereadRankingAfter && !rereader)
            rereadRanking();
    }

    void rereadRanking()
    {
        rereading = std::make_shared<Rereading>();
        rereading->file = file;
        rereading->upTo = changedSeen;
        rereader.reset(QThread::create([again = rereading, connection = connection + QStringLiteral("-ranking")] {
            Store store;
            store.file = again->file;
            if (store.connect(connection, again->file))
                again->index = store.buildIndex();
            store.disconnect();
        }));
        QObject::connect(rereader.get(), &QThread::finished, q, [this] { takeRereadRanking(); });
        rereader->start(QThread::LowPriority);
    }

    // The ranking read again replaces the one in use; the changes made
    // while it was read are marked in it.
    void takeRereadRanking()
    {
        if (!rereader)
            return;
        rereader->wait();
        rereader.reset();
        const std::shared_ptr<Rereading> again = std::move(rereading);
        giveBackMemory();
        if (!onFile || !index || !again->index)
            return;
        if (!exec(QStringLiteral("DELETE FROM temp.changed WHERE seq <= ?"), {again->upTo}))
            return;
        index = std::move(again->index);
        changedSeen = 0;
        changedRows = 0;
    }

    // The ranking in memory for the pages it holds, the file for those
    // changed since: together the best `limit`, and only their addresses
    // and titles read from the file.
    QList<Places::Suggestion> suggestFromIndex(const QStringList &words, int limit)
    {
        catchUpChanges();
        QList<QByteArray> typed;
        for (const QString &word : words)
            typed << word.toUtf8();
        struct Candidate
        {
            qint64 page;
            SuggestionIndex::Rank rank;
            Places::Suggestion suggestion;   // empty: still to be read
        };
        QList<Candidate> candidates;
        for (const SuggestionIndex::Hit &hit : index->suggest(typed, limit))
            candidates.append({hit.page, hit.rank, {}});
        if (changedSeen > 0) {
            QString sql = QStringLiteral("SELECT p.id, p.url, p.title, p.bookmarked, p.frecency, p.last_visit"
                                         " FROM temp.changed c CROSS JOIN pages p ON p.id = c.id WHERE");
            QVariantList values;
            QStringList probes;
            for (const QString &word : words) {
                probes << QStringLiteral(" EXISTS(SELECT 1 FROM words w INDEXED BY words_page WHERE w.page = c.id"
                                         " AND w.word >= ? AND w.word < ?)");
                values << word << PlacesWords::after(word);
            }
            sql += probes.join(QStringLiteral(" AND"))
                + QStringLiteral(" ORDER BY p.frecency DESC, p.bookmarked DESC, p.last_visit DESC LIMIT ?");
            values << limit;
            if (QSqlQuery *query = run(sql, values)) {
                while (query->next()) {
                    candidates.append({query->value(0).toLongLong(),
                                       {query->value(4).toLongLong(), query->value(3).toBool(), query->value(5).toLongLong()},
                                       {QUrl(query->value(1).toString()), query->value(2).toString(), query->value(3).toBool()}});
                }
                query->finish();
            }
        }
        std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
            return SuggestionIndex::isBetter(a.rank, b.rank);
        });
        if (candidates.size() > limit)
            candidates.resize(limit);
        QStringList marks;
        QVariantList ids;
        for (const Candidate &candidate : std::as_const(candidates)) {
            if (candidate.suggestion.url.isEmpty()) {
                marks << QStringLiteral("?");
                ids << candidate.page;
            }
        }
        QHash<qint64, std::pair<QString, QString>> read;
        if (!ids.isEmpty()) {
            if (QSqlQuery *query = run(QStringLiteral("SELECT id, url, title FROM pages WHERE id IN (%1)")
                                           .arg(marks.join(QLatin1Char(','))), ids)) {
                while (query->next())
                    read.insert(query->value(0).toLongLong(), {query->value(1).toString(), query->value(2).toString()});
                query->finish();
            }
        }
        QList<Places::Suggestion> found;
        for (const Candidate &candidate : std::as_const(candidates)) {
            if (!candidate.suggestion.url.isEmpty()) {
                found.append(candidate.suggestion);
            } else if (const auto it = read.constFind(candidate.page); it != read.cend()) {
                found.append({QUrl(it->first), it->second, candidate.rank.bookmarked});
            }
        }
        return found;
    }

    std::unique_ptr<SuggestionIndex> buildIndex()
    {
        SuggestionIndex::Builder builder;
        QSqlQuery *pages = run(QStringLiteral("SELECT id, frecency, bookmarked, last_visit FROM pages ORDER BY id"));
        if (!pages)
            return nullptr;
        while (pages->next())
            builder.addPage(pages->value(0).toLongLong(),
                            {pages->value(1).toLongLong(), pages->value(2).toBool(), pages->value(3).toLongLong()});
        pages->finish();
        QSqlQuery *words = run(QStringLiteral("SELECT word, page FROM words ORDER BY word, page"));
        if (!words)
            return nullptr;
        while (words->next())
            builder.addWord(words->value(0).toString().toUtf8(), words->value(1).toLongLong());
        words->finish();
        return std::make_unique<SuggestionIndex>(builder.finish());
    }

    void ensureOpen()
    {
        if (!isOpen)
            finishOpening();
    }

    // A change asked for before the file is open waits for it; true then.
    // Open now if the opening thread is done, without waiting for it.
    bool openIfDone()
    {
        if (!isOpen && opener && opener->isFinished())
            finishOpening();
        return isOpen;
    }

    bool deferred(std::function<void()> change)
    {
        if (openIfDone())
            return false;
        pending.append(std::move(change));
        return true;
    }

    bool expireAt(qint64 at)
    {
        return write([&] {
            return exec(QStringLiteral("DELETE FROM temp.touched"))
                && exec(QStringLiteral("INSERT OR IGNORE INTO temp.touched SELECT page FROM visits WHERE time < ?"),
                        {at - KeepDays * DayMs})
                && exec(QStringLiteral("DELETE FROM visits WHERE time < ?"), {at - KeepDays * DayMs})
                && recountTouched(at)
                // The least recently visited pages past the limit lose their visits.
                && exec(QStringLiteral("INSERT INTO temp.touched SELECT id FROM pages WHERE visits > 0"
                                       " ORDER BY last_visit DESC LIMIT -1 OFFSET ?"), {MaxPages})
                && exec(QStringLiteral("DELETE FROM visits WHERE page IN (SELECT id FROM temp.touched)"))
                && recountTouched(at)
                && rescore(at);
        });
    }

    bool interruptRunningDownloads()
    {
        return write([&] {
            return exec(QStringLiteral("UPDATE downloads SET state = ? WHERE state = ?"),
                        {int(DownloadState::Interrupted), int(DownloadState::Running)});
        });
    }

    // From now on everything lives in memory; `from`: a file to copy
    // what it keeps from first.
    void openMemory(const QString &connection, const QString &from = {})
    {
        onFile = false;
        index.reset();
        connect(connection, QStringLiteral(":memory:"));
        createSchema();
        prepareConnection();
        if (from.isEmpty())
            return;
        // The copy keeps the file's ids, so folders may come after their content.
        exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
        if (exec(QStringLiteral("ATTACH DATABASE ? AS kept"), {from})) {
            exec(QStringLiteral("BEGIN"));
            for (const char *table : Tables) {
                // By name: a file of an earlier version lacks later columns.
                QStringList columns;
                if (QSqlQuery *names = run(QStringLiteral("SELECT name FROM pragma_table_info(?, 'kept')"), {QString::fromLatin1(table)})) {
                    while (names->next())
                        columns << QLatin1Char('"') + names->value(0).toString().replace(QLatin1Char('"'), QLatin1String("\"\""))
                                       + QLatin1Char('"');
                    names->finish();
                }
                const QString list = columns.join(QLatin1Char(','));
                exec(QStringLiteral("INSERT INTO main.%1(%2) SELECT %2 FROM kept.%1").arg(QString::fromLatin1(table), list));
            }
            exec(QStringLiteral("COMMIT"));
            dropStatements();
            exec(QStringLiteral("DETACH DATABASE kept"));
        }
        exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    }

    // --- Trouble ------------------------------------------------------------

    QString why(const QSqlError &error) const
    {
        const QString where = QDir::toNativeSeparators(file);
        switch (codeOf(error)) {
        case ReadOnly:
        case Perm:
            return Places::tr("History and bookmarks cannot be kept: the file %1 is read-only.").arg(where);
        case Busy:
        case Locked:
            return Places::tr("History and bookmarks cannot be kept: the file %1 is in use by another program.").arg(where);
        case Full:
            return Places::tr("History and bookmarks cannot be kept: the disk that holds %1 is full.").arg(where);
        case CantOpen:
            return Places::tr("History and bookmarks cannot be kept: the file %1 cannot be opened.").arg(where);
        // A code without a sentence of its own is told with the database's text, or with the
        // driver's when that is empty.
        default: {
            const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
            return Places::tr("History and bookmarks cannot be kept: the file %1 cannot be written (%2).").arg(where, text);
        }
        }
    }

    // `said`: already on standard error, by the opening thread.
    void report(const QString &text, bool said = false)
    {
        if (!trouble.isEmpty())
            return;
        trouble = text;
        if (!said)
            qWarning("places: %s", qPrintable(text));
        if (!q)
            return;
        // Nobody has connected yet while the constructor runs.
        if (starting)
            QMetaObject::invokeMethod(q, [q = q, text] { emit q->cannotKeep(text); }, Qt::QueuedConnection);
        else
            emit q->cannotKeep(text);
    }

    // One change, in one transaction. When the file refuses it, what it
    // keeps moves to memory, the trouble is told, and the change is made
    // there. `work` gives false when a statement failed.
    bool write(const std::function<bool()> &work)
    {
        for (;;) {
            if (exec(QStringLiteral("BEGIN IMMEDIATE"))) {
                if (work() && exec(QStringLiteral("COMMIT"))) {
                    // Many pages changed at once are read again soon, not as the user types.
                    if (index)
                        catchUpChanges();
                    return true;
                }
                const QSqlError error = lastError;
                exec(QStringLiteral("ROLLBACK"));
                lastError = error;
            }
            if (!onFile || !isStorageTrouble(lastError) || !mayMoveToMemory) {
                qWarning("places: a change was not kept: %s", qPrintable(lastError.text()));
                return false;
            }
            // Told once in memory, so a listener that reads or writes finds it working.
            const QString text = why(lastError);
            const QString connection = name;
            disconnect();
            openMemory(connection + QStringLiteral("-memory"), file);
            report(text);
        }
    }

    // --- Pages --------------------------------------------------------------

    // The page's words again, after its title or bookmarks changed.
    bool reindex(qint64 page, const QString &url, const QString &title)
    {
        // The titles of all bookmarks of the address count beside the page's own, so the page is
        // also found by a name the user gave it. They are read to the end before the next
        // statement runs.
        QStringList titles{title};
        QSqlQuery *marks = run(QStringLiteral("SELECT title FROM bookmarks WHERE url = ?"), {url});
        if (!marks)
            return false;
        while (marks->next())
            titles << marks->value(0).toString();
        marks->finish();
        if (!exec(QStringLiteral("DELETE FROM words WHERE page = ?"), {page}))
            return false;
        // The old words are gone by now, so words that only the former title had no longer find
        // the page. OR IGNORE passes over a word that comes up twice, which the primary key would
        // refuse.
        for (const QString &word : PlacesWords::ofPage(QUrl(url), titles)) {
            if (!exec(QStringLiteral("INSERT OR IGNORE INTO words(word, page) VALUES(?, ?)"), {word, page}))
                return false;
        }
        return true;
    }

    // After the bookmarks of an address changed: its page made, flagged,
    // re-indexed, or dropped when nothing keeps it any more.
    bool refreshPage(const QString &url)
    {
        // Runs after the bookmarks table has changed, since it asks what is left there. A page
        // with 0 visits that loses its only bookmark is deleted, its words with it by cascade; one
        // with 3 visits stays under its own title with the flag cleared. An address with neither
        // page nor bookmark needs nothing.
        const bool bookmarked = value(QStringLiteral("SELECT EXISTS(SELECT 1 FROM bookmarks WHERE url = ?)"), {url}, false).toBool();
        QSqlQuery *page = run(QStringLiteral("SELECT id, title, visits FROM pages WHERE url = ?"), {url});
        if (!page)
            return false;
        const bool found = page->next();
        qint64 id = found ? page->value(0).toLongLong() : 0;
        QString title = found ? page->value(1).toString() : QString();
        const int visits = found ? page->value(2).toInt() : 0;
        page->finish();
        if (!found && !bookmarked)
            return true;
        if (!bookmarked && visits == 0)
            return exec(QStringLiteral("DELETE FROM pages WHERE id = ?"), {id});
        // A page never shown is titled by its bookmark.
        if (visits == 0)
            title = value(QStringLiteral("SELECT title FROM bookmarks WHERE url = ? ORDER BY id LIMIT 1"), {url}).toString();
        // A page made here has 0 visits and score 0 by the defaults of the table. Of several
        // bookmarks, the one with the lowest id gives the title.
        if (!found) {
            if (!exec(QStringLiteral("INSERT INTO pages(url, title, bookmarked) VALUES(?, ?, 1)"), {url, title}))
                return false;
            id = value(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
        } else if (!exec(QStringLiteral("UPDATE pages SET bookmarked = ?, title = ? WHERE id = ?"), {bookmarked ? 1 : 0, title, id})) {
            return false;
        }
        return reindex(id, url, title);
    }

    // The counts, last visit and score of the pages in temp.touched from
    // their visits; those left without visits or bookmarks go.
    bool recountTouched(qint64 now)
    {
        // Callers note the pages before they delete visits, since afterwards nothing would tell
        // which pages had them. The order inside matters too: the score reads pages.visits, so the
        // counts come first, and the delete goes by the new counts. The table is left empty for
        // its next use.
        QVariantList values = ageLimits(now);
        return exec(QStringLiteral(
                   "UPDATE pages SET visits = (SELECT count(*) FROM visits WHERE page = pages.id),"
                   " typed = (SELECT count(*) FROM visits WHERE page = pages.id AND typed),"
                   " last_visit = COALESCE((SELECT max(time) FROM visits WHERE page = pages.id), 0)"
                   " WHERE id IN (SELECT id FROM temp.touched)"))
            && exec(QStringLiteral("UPDATE pages SET frecency = %1 WHERE id IN (SELECT id FROM temp.touched)")
                        .arg(QLatin1String(FrecencyOfPage)), values)
            && exec(QStringLiteral("DELETE FROM pages WHERE visits = 0 AND NOT bookmarked AND id IN (SELECT id FROM temp.touched)"))
            && exec(QStringLiteral("DELETE FROM temp.touched"));
    }

    // Scores fall as visits age. Only a page with a visit that has passed
    // an age limit since the scores were last brought up to date changes;
    // all are scored again the first time, or when the clock went back.
    bool rescore(qint64 now)
    {
        // -1 when the scores have never been brought up to date.
        const qint64 scoredAt = value(QStringLiteral("SELECT value FROM facts WHERE name = 'scored_at'"), {}, -1).toLongLong();
        const QString update = QStringLiteral("UPDATE pages SET frecency = %1 WHERE %2").arg(QLatin1String(FrecencyOfPage));
        bool ok = true;
        if (scoredAt < 0 || scoredAt > now) {
            ok = exec(update.arg(QStringLiteral("visits > 0")), ageLimits(now));
        } else {
            // Scored on day 100 and again on day 101, the four-day limit moves from day 96 to day
            // 97: a visit after 96 and up to 97 falls from 100 to 70, so its page is noted. OR
            // IGNORE is needed because a page may have several such visits. Pages that addVisit()
            // scored in between are covered, as the window begins at the older time.
            for (qint64 days : {4, 14, 31, 90}) {
                ok = ok && exec(QStringLiteral("INSERT OR IGNORE INTO temp.touched SELECT page FROM visits WHERE time > ? AND time <= ?"),
                                {scoredAt - days * DayMs, now - days * DayMs});
            }
            ok = ok && exec(update.arg(QStringLiteral("id IN (SELECT id FROM temp.touched)")), ageLimits(now))
                && exec(QStringLiteral("DELETE FROM temp.touched"));
        }
        // Saved in the same transaction as the scores, so that the next window begins exactly
        // where these scores stand.
        return ok && exec(QStringLiteral("INSERT OR REPLACE INTO facts(name, value) VALUES('scored_at', ?)"), {now});
    }

    // --- Bookmarks ------------------------------------------------------------

    QList<Row> bookmarkRows()
    {
        QList<Row> rows;
        QSqlQuery *query = run(QStringLiteral("SELECT id, COALESCE(folder, 0), title, url, added, tags, description FROM bookmarks"
                                              " ORDER BY folder, position, id"));
        if (!query)
            return rows;
        while (query->next())
            rows.append({query->value(0).toLongLong(), query->value(1).toLongLong(), query->value(2).toString(),
                         query->value(3).toString(), query->value(4).toLongLong(), query->value(5).toString(),
                         query->value(6).toString()});
        query->finish();
        return rows;
    }

    bool insertBookmark(const QUrl &url, const QString &title, qint64 folder, qint64 added, qint64 *id,
                        const QString &tags = {}, const QString &description = {})
    {
        const QVariant parent = folderValue(folder);
        // Positions are dense, so the next is one past the last.
        const int position = value(QStringLiteral("SELECT COALESCE(max(position) + 1, 0) FROM bookmarks WHERE folder IS ?"),
                                   {parent}, 0).toInt();
        const QVariant address = url.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(keyOf(url));
        if (!exec(QStringLiteral("INSERT INTO bookmarks(folder, position, title, url, added, tags, description)"
                                 " VALUES(?, ?, ?, ?, ?, COALESCE(?, ''), COALESCE(?, ''))"),
                  {parent, position, title, address, added, tags, description}))
            return false;
        *id = value(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
        return url.isEmpty() || refreshPage(keyOf(url));
    }

    bool isFolder(qint64 folder)
    {
        // The top has no row, so 0 passes without a query. An id that does not exist gives false,
        // like that of a bookmark.
        return folder == 0
            || value(QStringLiteral("SELECT EXISTS(SELECT 1 FROM bookmarks WHERE id = ? AND url IS NULL)"), {folder}, false).toBool();
    }

    bool importNodes(const QList<BookmarkTree::Node> &nodes, qint64 folder, qint64 now, int *count)
    {
        for (const BookmarkTree::Node &node : nodes) {
            const qint64 added = node.added.isValid() ? node.added.toMSecsSinceEpoch() : now;
            qint64 id = 0;
            if (node.isFolder()) {
                if (!insertBookmark({}, node.title, folder, added, &id, {}, node.description)
                    || !importNodes(node.children, id, now, count))
                    return false;
            } else if (node.url.isValid() && keyOf(node.url).size() <= MaxUrlBytes) {
                if (!insertBookmark(node.url, node.title, folder, added, &id, node.tags, node.description))
                    return false;
                ++*count;
            }
        }
        return true;
    }
};

Places::Places(const QString &file, QObject *parent, bool startOfRun)
    : QObject(parent), d(std::make_unique<Store>())
{
    static std::atomic<quint64> made{0};
    d->q = this;
    d->file = file;
    d->connection = QStringLiteral("orvexa-places-%1").arg(++made);
    if (file.isEmpty()) {
        d->openMemory(d->connection);
        d->isOpen = true;
        d->starting = false;
        QMetaObject::invokeMethod(this, &Places::opened, Qt::QueuedConnection);
        return;
    }
    d->opening = std::make_shared<Opening>();
    d->opening->file = file;
    d->opening->startOfRun = startOfRun;
    d->opener.reset(QThread::create([opening = d->opening, connection = d->connection + QStringLiteral("-opening")] {
        Store::runOpening(*opening, connection);
    }));
    connect(d->opener.get(), &QThread::finished, this, [this] { d->ensureOpen(); });
    d->opener->start(QThread::LowPriority);
}

Places::~Places()
{
    // Nothing asked for is lost, even when the browser ends while opening.
    d->ensureOpen();
    if (d->rereader)
        d->rereader->wait();
    d->disconnect();
}

bool Places::isOpen() const
{
    return d->openIfDone();
}

QString Places::trouble() const
{
    d->ensureOpen();
    return d->trouble;
}

// --- History -------------------------------------------------------------------

void Places::addVisit(const QUrl &url, const QString &title, bool typed, const QDateTime &when)
{
    static const QSet<QString> kept{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"),
                                    QStringLiteral("ftp")};
    if (!url.isValid() || !kept.contains(url.scheme().toLower()))
        return;
    const QString key = keyOf(url);
    if (key.size() > MaxUrlBytes)
        return;
    const QDateTime at = when.isValid() ? when : QDateTime::currentDateTimeUtc();
    if (d->deferred([=, this] { addVisit(url, title, typed, at); }))
        return;
    const qint64 time = msOf(at);
    const qint64 now = QDateTime::currentDateTimeUtc().toMSecsSinceEpoch();
    const bool changed = d->write([&] {
        QSqlQuery *found = d->run(QStringLiteral("SELECT id, title FROM pages WHERE url = ?"), {key});
        if (!found)
            return false;
        qint64 id = 0;
        QString oldTitle;
        if (found->next()) {
            id = found->value(0).toLongLong();
            oldTitle = found->value(1).toString();
        }
        found->finish();
        const bool fresh = id == 0;
        if (fresh) {
            if (!d->exec(QStringLiteral("INSERT INTO pages(url, title) VALUES(?, ?)"), {key, title}))
                return false;
            id = d->value(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
        }
        const QString newTitle = title.isEmpty() ? oldTitle : title;
        if (!d->exec(QStringLiteral("INSERT INTO visits(page, time, typed) VALUES(?, ?, ?)"), {id, time, typed ? 1 : 0})
            || !d->exec(QStringLiteral("UPDATE pages SET visits = visits + 1, typed = typed + ?, last_visit = max(last_visit, ?),"
                                       " title = ? WHERE id = ?"), {typed ? 1 : 0, time, newTitle, id})
            || !d->exec(QStringLiteral("UPDATE pages SET frecency = %1 WHERE id = ?").arg(QLatin1String(FrecencyOfPage)),
                        ageLimits(now) << id))
            return false;
        return !(fresh || newTitle != oldTitle) || d->reindex(id, key, newTitle);
    });
    if (changed)
        emit historyChanged();
}

void Places::setTitle(const QUrl &url, const QString &title)
{
    if (d->deferred([=, this] { setTitle(url, title); }))
        return;
    const QString key = keyOf(url);
    bool found = false;
    const bool changed = d->write([&] {
        QSqlQuery *page = d->run(QStringLiteral("SELECT id, title FROM pages WHERE url = ?"), {key});
        if (!page)
            return false;
        found = page->next() && page->value(1).toString() != title;
        const qint64 id = found ? page->value(0).toLongLong() : 0;
        page->finish();
        return !found
            || (d->exec(QStringLiteral("UPDATE pages SET title = ? WHERE id = ?"), {title, id}) && d->reindex(id, key, title));
    });
    if (changed && found)
        emit historyChanged();
}

QList<Places::Page> Places::history(const QString &words, int limit) const
{
    QList<Page> pages;
    if (limit <= 0)
        return pages;
    d->ensureOpen();
    // SQLite's LIKE folds ASCII letters only; other words are matched here.
    QString sql = QStringLiteral("SELECT id, url, title, visits, typed, last_visit FROM pages%1 WHERE visits > 0");
    QVariantList values;
    QStringList unicode;
    for (const QString &word : words.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        bool ascii = true;
        for (QChar c : word)
            ascii = ascii && c.unicode() < 128;
        if (!ascii) {
            unicode << word;
            continue;
        }
        QString pattern = word;
        pattern.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('%'), QStringLiteral("\\%"))
            .replace(QLatin1Char('_'), QStringLiteral("\\_"));
        pattern = QLatin1Char('%') + pattern + QLatin1Char('%');
        sql += QStringLiteral(" AND (title LIKE ? ESCAPE '\\' OR url LIKE ? ESCAPE '\\')");
        values << pattern << pattern;
    }
    sql += QStringLiteral(" ORDER BY last_visit DESC");
    if (unicode.isEmpty()) {
        sql += QStringLiteral(" LIMIT ?");
        values << limit;
    }
    // Words to look for: reading the whole table in its order and sorting
    // what matches beats following the last-visit index to every row.
    sql = sql.arg(values.size() > 1 ? QStringLiteral(" NOT INDEXED") : QString());
    QSqlQuery *query = d->run(sql, values);
    if (!query)
        return pages;
    while (pages.size() < limit && query->next()) {
        Page page;
        page.url = QUrl(query->value(1).toString());
        page.title = query->value(2).toString();
        bool all = true;
        for (const QString &word : std::as_const(unicode)) {
            all = all && (page.title.contains(word, Qt::CaseInsensitive)
                          || PlacesWords::decoded(page.url).contains(word, Qt::CaseInsensitive));
        }
        if (!all)
            continue;
        page.id = query->value(0).toLongLong();
        page.visits = query->value(3).toInt();
        page.typedVisits = query->value(4).toInt();
        page.lastVisit = timeOf(query->value(5));
        pages.append(page);
    }
    query->finish();
    return pages;
}

void Places::removePage(const QUrl &url)
{
    if (d->deferred([=, this] { removePage(url); }))
        return;
    const bool changed = d->write([&] {
        return d->exec(QStringLiteral("DELETE FROM temp.touched"))
            && d->exec(QStringLiteral("INSERT INTO temp.touched SELECT id FROM pages WHERE url = ?"), {keyOf(url)})
            && d->exec(QStringLiteral("DELETE FROM visits WHERE page IN (SELECT id FROM temp.touched)"))
            && d->recountTouched(QDateTime::currentMSecsSinceEpoch());
    });
    if (changed)
        emit historyChanged();
}

void Places::clearHistory(const QDateTime &since)
{
    if (d->deferred([=, this] { clearHistory(since); }))
        return;
    const qint64 from = since.isValid() ? since.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    const bool changed = d->write([&] {
        return d->exec(QStringLiteral("DELETE FROM temp.touched"))
            && d->exec(QStringLiteral("INSERT OR IGNORE INTO temp.touched SELECT page FROM visits WHERE time >= ?"), {from})
            && d->exec(QStringLiteral("DELETE FROM visits WHERE time >= ?"), {from})
            && d->recountTouched(QDateTime::currentMSecsSinceEpoch());
    });
    if (changed)
        emit historyChanged();
}

void Places::expire(const QDateTime &now)
{
    if (d->deferred([=, this] { expire(now); }))
        return;
    if (d->expireAt(msOf(now)))
        emit historyChanged();
}

// --- Suggestions -------------------------------------------------------------------

QList<Places::Suggestion> Places::suggest(const QString &typed, int limit) const
{
    QList<Suggestion> found;
    QStringList words = PlacesWords::ofTyped(typed);
    if (words.isEmpty() || limit <= 0)
        return found;
    if (words.size() > MaxTypedWords)
        words.resize(MaxTypedWords);
    d->ensureOpen();
    if (d->index)
        return d->suggestFromIndex(words, limit);

    // How many entries of the word index start with `word`, up to `cap`.
    const auto rowsOf = [&](const QString &word, int cap) {
        return d->value(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM words WHERE word >= ? AND word < ? LIMIT ?)"),
                        {word, PlacesWords::after(word), cap}, 0).toInt();
    };
    const auto rarestOf = [&](int cap, int *rows) {
        qsizetype rarest = 0;
        *rows = std::numeric_limits<int>::max();
        for (qsizetype i = 0; i < words.size(); ++i) {
            const int n = rowsOf(words[i], cap);
            if (n < *rows) {
                *rows = n;
                rarest = i;
            }
        }
        return rarest;
    };
    // The pages the word `driver` names, those with every other word kept,
    // sorted: as fast as that word is rare.
    const auto fromRarest = [&](qsizetype driver) {
        QString sql = QStringLiteral("SELECT p.url, p.title, p.bookmarked FROM (SELECT DISTINCT page FROM words"
                                     " WHERE word >= ? AND word < ?) m CROSS JOIN pages p ON p.id = m.page");
        QVariantList values{words[driver], PlacesWords::after(words[driver])};
        QStringList probes;
        for (qsizetype i = 0; i < words.size(); ++i) {
            if (i == driver)
                continue;
            // On m.page, so a page is probed before it is read.
            probes << QStringLiteral(" EXISTS(SELECT 1 FROM words w INDEXED BY words_page WHERE w.page = m.page"
                                     " AND w.word >= ? AND w.word < ?)");
            values << words[i] << PlacesWords::after(words[i]);
        }
        if (!probes.isEmpty())
            sql += QStringLiteral(" WHERE") + probes.join(QStringLiteral(" AND"));
        sql += QStringLiteral(" ORDER BY p.frecency DESC, p.bookmarked DESC, p.last_visit DESC LIMIT ?");
        values << limit;
        return d->run(sql, values);
    };
    // The best `scan` pages in order, those with every word kept: the first
    // found are the best of all, so common words are found at once.
    const auto fromBest = [&](int scan) {
        QString sql = QStringLiteral("SELECT p.url, p.title, p.bookmarked FROM (SELECT id FROM pages INDEXED BY pages_rank"
                                     " ORDER BY frecency DESC, bookmarked DESC, last_visit DESC LIMIT ?) r"
                                     " CROSS JOIN pages p ON p.id = r.id WHERE");
        QVariantList values{scan};
        QStringList probes;
        for (const QString &word : std::as_const(words)) {
            probes << QStringLiteral(" EXISTS(SELECT 1 FROM words w INDEXED BY words_page WHERE w.page = r.id"
                                     " AND w.word >= ? AND w.word < ?)");
            values << word << PlacesWords::after(word);
        }
        sql += probes.join(QStringLiteral(" AND")) + QStringLiteral(" LIMIT ?");
        values << limit;
        return d->run(sql, values);
    };
    const auto read = [&](QSqlQuery *query) {
        found.clear();
        if (!query)
            return;
        while (query->next())
            found.append({QUrl(query->value(0).toString()), query->value(1).toString(), query->value(2).toBool()});
        query->finish();
    };

    int rows = 0;
    const qsizetype rarest = rarestOf(CommonWordRows, &rows);
    if (rows == 0)
        return found;
    if (rows < CommonWordRows) {
        read(fromRarest(rarest));
        return found;
    }
    // Every word is common. Walking the best pages finds them soon, unless
    // the words seldom meet: then the rarest word's pages are sorted after all.
    read(fromBest(BestPagesWalked));
    if (found.size() < limit)
        read(fromRarest(rarestOf(std::numeric_limits<int>::max(), &rows)));
    return found;
}

// --- Bookmarks --------------------------------------------------------------------

QList<Places::Bookmark> Places::bookmarks() const
{
    d->ensureOpen();
    const QList<Row> rows = d->bookmarkRows();
    QHash<qint64, QList<qsizetype>> content;   // folder -> rows, in order
    for (qsizetype i = 0; i < rows.size(); ++i)
        content[rows[i].folder].append(i);
    QList<Bookmark> list;
    list.reserve(rows.size());
    // Depth first with an explicit stack: folders may nest deeply.
    struct Level { QList<qsizetype> rows; qsizetype next; };
    QList<Level> stack{{content.value(0), 0}};
    while (!stack.isEmpty()) {
        Level &level = stack.last();
        if (level.next >= level.rows.size()) {
            stack.removeLast();
            continue;
        }
        const Row &row = rows[level.rows[level.next++]];
        list.append({row.id, row.folder, int(stack.size() - 1), row.title,
                     row.url.isEmpty() ? QUrl() : QUrl(row.url)});
        if (row.url.isEmpty() && content.contains(row.id))
            stack.append({content.value(row.id), 0});
    }
    return list;
}

QList<Places::Bookmark> Places::findBookmarks(const QString &words) const
{
    d->ensureOpen();
    const QStringList wanted = words.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    QList<Bookmark> found;
    for (const Bookmark &bookmark : bookmarks()) {
        if (bookmark.isFolder())
            continue;
        const QString address = PlacesWords::decoded(bookmark.url);
        bool all = true;
        for (const QString &word : wanted)
            all = all && (bookmark.title.contains(word, Qt::CaseInsensitive) || address.contains(word, Qt::CaseInsensitive));
        if (all)
            found.append(bookmark);
    }
    return found;
}

bool Places::isBookmarked(const QUrl &url) const
{
    d->ensureOpen();
    return d->value(QStringLiteral("SELECT EXISTS(SELECT 1 FROM bookmarks WHERE url = ?)"), {keyOf(url)}, false).toBool();
}

qint64 Places::addBookmark(const QUrl &url, const QString &title, qint64 folder)
{
    d->ensureOpen();
    if (!url.isValid() || url.isEmpty() || keyOf(url).size() > MaxUrlBytes)
        return 0;
    qint64 id = 0;
    const bool changed = d->write([&] {
        id = 0;
        return !d->isFolder(folder) || d->insertBookmark(url, title, folder, QDateTime::currentMSecsSinceEpoch(), &id);
    });
    if (changed && id)
        emit bookmarksChanged();
    return changed ? id : 0;
}

qint64 Places::addFolder(const QString &title, qint64 folder)
{
    d->ensureOpen();
    qint64 id = 0;
    const bool changed = d->write([&] {
        id = 0;
        return !d->isFolder(folder) || d->insertBookmark({}, title, folder, QDateTime::currentMSecsSinceEpoch(), &id);
    });
    if (changed && id)
        emit bookmarksChanged();
    return changed ? id : 0;
}

void Places::removeBookmarks(const QUrl &url)
{
    if (d->deferred([=, this] { removeBookmarks(url); }))
        return;
    QList<qint64> ids;
    QSqlQuery *query = d->run(QStringLiteral("SELECT id FROM bookmarks WHERE url = ?"), {keyOf(url)});
    if (!query)
        return;
    while (query->next())
        ids << query->value(0).toLongLong();
    query->finish();
    for (qint64 id : std::as_const(ids))
        removeBookmark(id);
}

void Places::removeBookmark(qint64 id)
{
    if (d->deferred([=, this] { removeBookmark(id); }))
        return;
    bool removed = false;
    const bool changed = d->write([&] {
        QSqlQuery *row = d->run(QStringLiteral("SELECT folder, position FROM bookmarks WHERE id = ?"), {id});
        if (!row)
            return false;
        removed = row->next();
        const QVariant folder = removed ? row->value(0) : QVariant();
        const int position = removed ? row->value(1).toInt() : 0;
        row->finish();
        if (!removed)
            return true;
        // The addresses in it, whose pages may go with it.
        QStringList urls;
        QSqlQuery *held = d->run(QStringLiteral(
            "WITH RECURSIVE inside(id) AS (SELECT ? UNION ALL SELECT b.id FROM bookmarks b JOIN inside ON b.folder = inside.id)"
            " SELECT DISTINCT b.url FROM bookmarks b JOIN inside ON b.id = inside.id WHERE b.url IS NOT NULL"), {id});
        if (!held)
            return false;
        while (held->next())
            urls << held->value(0).toString();
        held->finish();
        if (!d->exec(QStringLiteral("DELETE FROM bookmarks WHERE id = ?"), {id})
            || !d->exec(QStringLiteral("UPDATE bookmarks SET position = position - 1 WHERE folder IS ? AND position > ?"),
                        {folder, position}))
            return false;
        for (const QString &url : std::as_const(urls)) {
            if (!d->refreshPage(url))
                return false;
        }
        return true;
    });
    if (changed && removed)
        emit bookmarksChanged();
}

void Places::renameBookmark(qint64 id, const QString &title)
{
    if (d->deferred([=, this] { renameBookmark(id, title); }))
        return;
    bool renamed = false;
    const bool changed = d->write([&] {
        QSqlQuery *row = d->run(QStringLiteral("SELECT url FROM bookmarks WHERE id = ?"), {id});
        if (!row)
            return false;
        renamed = row->next();
        const QString url = renamed ? row->value(0).toString() : QString();
        row->finish();
        return !renamed
            || (d->exec(QStringLiteral("UPDATE bookmarks SET title = ? WHERE id = ?"), {title, id})
                && (url.isEmpty() || d->refreshPage(url)));
    });
    if (changed && renamed)
        emit bookmarksChanged();
}

void Places::moveBookmark(qint64 id, int position)
{
    if (d->deferred([=, this] { moveBookmark(id, position); }))
        return;
    bool moved = false;
    const bool changed = d->write([&] {
        QSqlQuery *row = d->run(QStringLiteral("SELECT folder, position FROM bookmarks WHERE id = ?"), {id});
        if (!row)
            return false;
        const bool found = row->next();
        const QVariant folder = found ? row->value(0) : QVariant();
        const int from = found ? row->value(1).toInt() : 0;
        row->finish();
        if (!found)
            return true;
        const int count = d->value(QStringLiteral("SELECT count(*) FROM bookmarks WHERE folder IS ?"), {folder}, 1).toInt();
        const int to = std::clamp(position, 0, std::max(0, count - 1));
        moved = to != from;
        if (!moved)
            return true;
        const bool shifted = to < from
            ? d->exec(QStringLiteral("UPDATE bookmarks SET position = position + 1 WHERE folder IS ? AND position >= ? AND position < ?"),
                      {folder, to, from})
            : d->exec(QStringLiteral("UPDATE bookmarks SET position = position - 1 WHERE folder IS ? AND position > ? AND position <= ?"),
                      {folder, from, to});
        return shifted && d->exec(QStringLiteral("UPDATE bookmarks SET position = ? WHERE id = ?"), {to, id});
    });
    if (changed && moved)
        emit bookmarksChanged();
}

int Places::importBookmarks(const BookmarkTree &tree)
{
    d->ensureOpen();
    int count = 0;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QString title = tr("Imported %1").arg(QDate::currentDate().toString(Qt::ISODate));
    const bool changed = d->write([&] {
        count = 0;
        qint64 folder = 0;
        return d->insertBookmark({}, title, 0, now, &folder) && d->importNodes(tree.top, folder, now, &count);
    });
    if (!changed)
        return 0;
    emit bookmarksChanged();
    return count;
}

BookmarkTree Places::exportBookmarks() const
{
    d->ensureOpen();
    const QList<Row> rows = d->bookmarkRows();
    QHash<qint64, QList<qsizetype>> content;
    for (qsizetype i = 0; i < rows.size(); ++i)
        content[rows[i].folder].append(i);
    std::function<QList<BookmarkTree::Node>(qint64)> build = [&](qint64 folder) {
        QList<BookmarkTree::Node> nodes;
        for (qsizetype i : content.value(folder)) {
            const Row &row = rows[i];
            BookmarkTree::Node node;
            node.title = row.title;
            node.url = row.url.isEmpty() ? QUrl() : QUrl(row.url);
            node.added = timeOf(row.added);
            node.tags = row.tags;
            node.description = row.description;
            if (row.url.isEmpty())
                node.children = build(row.id);
            nodes.append(node);
        }
        return nodes;
    };
    BookmarkTree tree;
    tree.top = build(0);
    return tree;
}

// --- Downloads -------------------------------------------------------------------

QList<Places::Download> Places::downloads() const
{
    d->ensureOpen();
    QList<Download> list;
    QSqlQuery *query = d->run(QStringLiteral("SELECT id, url, path, received, total, state, started FROM downloads"
                                             " ORDER BY started DESC, id DESC"));
    if (!query)
        return list;
    while (query->next()) {
        Download download;
        download.id = query->value(0).toLongLong();
        download.url = QUrl(query->value(1).toString());
        download.path = query->value(2).toString();
        download.received = query->value(3).toLongLong();
        download.total = query->value(4).toLongLong();
        const int state = query->value(5).toInt();
        download.state = state >= 0 && state <= int(DownloadState::Interrupted) ? DownloadState(state) : DownloadState::Failed;
        download.started = timeOf(query->value(6));
        list.append(download);
    }
    query->finish();
    return list;
}

qint64 Places::addDownload(const QUrl &url, const QString &path, qint64 total, const QDateTime &started)
{
    d->ensureOpen();
    qint64 id = 0;
    const bool changed = d->write([&] {
        if (!d->exec(QStringLiteral("INSERT INTO downloads(url, path, received, total, state, started) VALUES(?, ?, 0, ?, ?, ?)"),
                     {keyOf(url), path, total < 0 ? -1 : total, int(DownloadState::Running), msOf(started)}))
            return false;
        id = d->value(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
        return true;
    });
    if (!changed)
        return 0;
    emit downloadsChanged();
    return id;
}

void Places::updateDownload(qint64 id, qint64 received, qint64 total, DownloadState state)
{
    if (d->deferred([=, this] { updateDownload(id, received, total, state); }))
        return;
    if (d->write([&] {
            return d->exec(QStringLiteral("UPDATE downloads SET received = ?, total = ?, state = ? WHERE id = ?"),
                           {received, total < 0 ? -1 : total, int(state), id});
        }))
        emit downloadsChanged();
}

void Places::removeDownload(qint64 id)
{
    if (d->deferred([=, this] { removeDownload(id); }))
        return;
    if (d->write([&] { return d->exec(QStringLiteral("DELETE FROM downloads WHERE id = ?"), {id}); }))
        emit downloadsChanged();
}

void Places::clearDownloads(const QDateTime &since)
{
    if (d->deferred([=, this] { clearDownloads(since); }))
        return;
    const qint64 from = since.isValid() ? since.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    if (d->write([&] {
            return d->exec(QStringLiteral("DELETE FROM downloads WHERE started >= ? AND state <> ?"),
                           {from, int(DownloadState::Running)});
        }))
        emit downloadsChanged();
}

void Places::interruptRunning()
{
    if (d->deferred([=, this] { interruptRunning(); }))
        return;
    if (d->interruptRunningDownloads())
        emit downloadsChanged();
}
