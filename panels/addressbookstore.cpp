#include "panels/addressbookstore.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUrl>
#include <QVariant>

namespace {

QString quoted(const QString &identifier)
{
    QString inner = identifier;
    return QLatin1Char('"') + inner.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// The database engine's own words; Qt's summary only where it has none.
QString engineText(const QSqlError &error)
{
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

// SQLite's primary result codes that the book meets.
enum SqliteCode {
    Perm = 3, Busy = 5, Locked = 6, ReadOnly = 8, IoError = 10, Corrupt = 11, Full = 13, CantOpen = 14,
    Constraint = 19, NotADatabase = 26,
};

struct Cause
{
    QString words;
    AddressBookStore::Remedy remedy = AddressBookStore::Remedy::ChangeEntry;
};
using R = AddressBookStore::Remedy;

// A refusal of the engine in plain words, for the book at path.
Cause causeOf(const QSqlError &error, const QString &path)
{
    const QString engine = engineText(error);
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok) & 0xFF;
    switch (ok ? code : -1) {
    case Busy:
    case Locked:
        return {QStringLiteral("it is locked by another program"), R::TryAgainShortly};
    case ReadOnly:
        return {QStringLiteral("the file is read-only"), R::MakeWritable};
    case IoError:
        return {QStringLiteral("the disk could not be read or written"), R::CheckDisk};
    case Full:
        return {QStringLiteral("the disk is full"), R::FreeSpace};
    case Perm:
        return {QStringLiteral("you are not allowed to open it"), R::MakeWritable};
    case Corrupt:
        return {QStringLiteral("the file is damaged")};
    case NotADatabase:
        return {QStringLiteral("the file is not an address book (it is no SQLite database)")};
    case CantOpen: {
        const QFileInfo file(path);
        if (!file.dir().exists())
            return {QStringLiteral("its folder %1 does not exist").arg(QDir::toNativeSeparators(file.absolutePath()))};
        if (!file.exists())
            return {QStringLiteral("the file does not exist")};
        return {QStringLiteral("the file cannot be opened for reading and writing (check who may use it)"),
                R::MakeWritable};
    }
    case Constraint:
        return {QStringLiteral("the entry breaks a rule of the book (%1)").arg(engine)};
    default:
        break;
    }
    // Errors of the schema come as SQLITE_ERROR with the engine's words.
    static const QRegularExpression noTable(QStringLiteral("^no such table: (.+)$"));
    static const QRegularExpression noColumn(QStringLiteral("^no such column: (?:[^.]+\\.)?(.+)$"));
    if (const auto m = noTable.match(engine); m.hasMatch())
        return {QStringLiteral("it has no table named \u201c%1\u201d").arg(m.captured(1))};
    if (const auto m = noColumn.match(engine); m.hasMatch())
        return {QStringLiteral("its table \u201cbook\u201d has no field \u201c%1\u201d").arg(m.captured(1))};
    return {QStringLiteral("the database engine reports \u201c%1\u201d").arg(engine)};
}

QString nextConnectionName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("addressbook-%1").arg(counter.fetchAndAddRelaxed(1));
}

const QString Table = QStringLiteral("book");

} // namespace

struct AddressBookStore::Queries
{
    QSqlQuery first, last, next, previous, byKey, position;
};

const std::array<QString, AddressBookStore::FieldCount> &AddressBookStore::fieldNames()
{
    static const std::array<QString, FieldCount> names = {
        QStringLiteral("Name"), QStringLiteral("Address"), QStringLiteral("Telephone#"),
        QStringLiteral("Email Address"), QStringLiteral("Website Address")};
    return names;
}

AddressBookStore::AddressBookStore() : m_connection(nextConnectionName()) {}

AddressBookStore::~AddressBookStore()
{
    close();
}

void AddressBookStore::close()
{
    disconnect();
    m_open = false;
    m_reopen = false;
    m_key.reset();
    m_entry = {};
}

void AddressBookStore::disconnect()
{
    m_queries.reset();
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

bool AddressBookStore::fail(const QString &error, Remedy remedy)
{
    m_error = error;
    m_errorRemedy = remedy;
    return false;
}

bool AddressBookStore::fail(const QSqlError &error)
{
    const Cause cause = causeOf(error, m_path);
    // A connection that met a fault that can pass is made afresh next time:
    // one made while the file was read-only stays read-only.
    if (cause.remedy != Remedy::ChangeEntry && m_open)
        m_reopen = true;
    return fail(cause.words, cause.remedy);
}

bool AddressBookStore::open(const QString &path)
{
    close();
    m_path = path;
    if (!connect())
        return false;
    m_open = true;
    if (!move(Move::First)) {
        const QString error = m_error;
        const Remedy remedy = m_errorRemedy;
        close();
        return fail(error, remedy);
    }
    return true;
}

bool AddressBookStore::reconnectIfNeeded()
{
    if (!m_reopen)
        return true;
    // The book stays open on its current row meanwhile, so that a pending
    // change still goes to the row it was typed on.
    if (!connect())
        return false;
    m_reopen = false;
    // The current row read afresh; one removed meanwhile keeps its key, as
    // when a move finds itself at an end.
    if (m_key && !fetch(m_queries->byKey, m_key))
        return false;
    return true;
}

bool AddressBookStore::connect()
{
    disconnect();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    // mode=rw: SQLite itself refuses a missing file instead of creating an
    // empty one. A short busy timeout: another program's lock makes a write
    // fail within a second rather than freeze the window.
    QUrl uri = QUrl::fromLocalFile(QFileInfo(m_path).absoluteFilePath());
    uri.setQuery(QStringLiteral("mode=rw"));
    db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=1000"));
    if (!db.open()) {
        const QSqlError error = db.lastError();
        db = QSqlDatabase();
        disconnect();
        return fail(error);
    }

    // Qualified names: SQLite reads an unknown bare "quoted" name as a string
    // literal, which would hide a missing field.
    QStringList columns{QStringLiteral("rowid")};
    for (const QString &field : fieldNames())
        columns << quoted(Table) + QLatin1Char('.') + quoted(field);
    const QString select = QStringLiteral("SELECT %1 FROM %2 ").arg(columns.join(QStringLiteral(", ")), quoted(Table));

    m_queries = std::make_unique<Queries>(Queries{QSqlQuery(db), QSqlQuery(db), QSqlQuery(db), QSqlQuery(db),
                                                  QSqlQuery(db), QSqlQuery(db)});
    const std::pair<QSqlQuery *, const char *> statements[] = {
        {&m_queries->first, "ORDER BY rowid LIMIT 1"},
        {&m_queries->last, "ORDER BY rowid DESC LIMIT 1"},
        {&m_queries->next, "WHERE rowid > ? ORDER BY rowid LIMIT 1"},
        {&m_queries->previous, "WHERE rowid < ? ORDER BY rowid DESC LIMIT 1"},
        {&m_queries->byKey, "WHERE rowid = ?"},
    };
    for (const auto &[query, tail] : statements) {
        // Reading the schema here also tells a file that is no database, a
        // missing table or field, or a lock.
        if (!query->prepare(select + QLatin1String(tail))) {
            const QSqlError error = query->lastError();
            db = QSqlDatabase();
            disconnect();
            return fail(error);
        }
    }
    // Where the current row stands, by the same order as the moves.
    if (!m_queries->position.prepare(
            QStringLiteral("SELECT (SELECT COUNT(*) FROM %1 WHERE rowid <= ?), (SELECT COUNT(*) FROM %1)")
                .arg(quoted(Table)))) {
        const QSqlError error = m_queries->position.lastError();
        db = QSqlDatabase();
        disconnect();
        return fail(error);
    }
    return true;
}

std::optional<bool> AddressBookStore::fetch(QSqlQuery &query, std::optional<qint64> key)
{
    if (key)
        query.bindValue(0, *key);
    if (!query.exec()) {
        const QSqlError error = query.lastError();
        query.finish();
        fail(error);
        return std::nullopt;
    }
    const bool found = query.next();
    if (found) {
        m_key = query.value(0).toLongLong();
        for (int i = 0; i < FieldCount; ++i)
            m_entry[i] = query.value(i + 1).toString();
    }
    // An unfinished statement would keep the file locked for reading.
    query.finish();
    return found;
}

bool AddressBookStore::move(Move move)
{
    if (!m_open)
        return fail(QStringLiteral("the address book is not open"));
    if (!reconnectIfNeeded())
        return false;

    // Without a current row (an empty book) every arrow looks for one.
    std::optional<bool> found;
    switch (move) {
    case Move::First:
        found = fetch(m_queries->first, {});
        break;
    case Move::Last:
        found = fetch(m_queries->last, {});
        break;
    case Move::Next:
        found = m_key ? fetch(m_queries->next, m_key) : fetch(m_queries->first, {});
        break;
    case Move::Previous:
        found = m_key ? fetch(m_queries->previous, m_key) : fetch(m_queries->last, {});
        break;
    }
    if (!found)
        return false;
    if (*found || !m_key)
        return true;
    // At an end: stay, and read the current row again.
    found = fetch(m_queries->byKey, m_key);
    if (!found)
        return false;
    if (!*found)
        m_entry = {}; // another program removed it
    return true;
}

std::optional<std::pair<qint64, qint64>> AddressBookStore::position()
{
    if (!m_open || !m_key || !m_queries)
        return std::nullopt;
    // A refusal here changes nothing and reports nothing: only a reader's
    // announcement is missing.
    QSqlQuery &query = m_queries->position;
    query.bindValue(0, *m_key);
    std::optional<std::pair<qint64, qint64>> result;
    if (query.exec() && query.next())
        result = std::pair{query.value(0).toLongLong(), query.value(1).toLongLong()};
    query.finish();
    return result;
}

bool AddressBookStore::write(const Entry &values, FieldSet fields)
{
    if (!m_open || !m_key)
        return fail(QStringLiteral("there is no entry to write to"));
    if (fields.none())
        return true;
    if (!reconnectIfNeeded())
        return false;

    QStringList assignments;
    for (int i = 0; i < FieldCount; ++i)
        if (fields[i])
            assignments << quoted(fieldNames()[i]) + QStringLiteral(" = ?");
    QSqlQuery update(QSqlDatabase::database(m_connection, false));
    if (!update.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                            .arg(quoted(Table), assignments.join(QStringLiteral(", ")))))
        return fail(update.lastError());
    int bound = 0;
    for (int i = 0; i < FieldCount; ++i)
        if (fields[i])
            update.bindValue(bound++, values[i]);
    update.bindValue(bound, *m_key);
    if (!update.exec()) {
        const QSqlError error = update.lastError();
        update.finish();
        return fail(error);
    }
    // No row changed means the row is gone: saying "saved" would lose the text.
    if (update.numRowsAffected() != 1)
        return fail(QStringLiteral("this entry is no longer in the address book: another program has removed it"));
    for (int i = 0; i < FieldCount; ++i)
        if (fields[i])
            m_entry[i] = values[i];
    return true;
}
