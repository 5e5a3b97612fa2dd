#include "panels/addressbookstore.h"

#include <QAtomicInteger>
#include <QFileInfo>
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

QString nextConnectionName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("addressbook-%1").arg(counter.fetchAndAddRelaxed(1));
}

const QString Table = QStringLiteral("book");

} // namespace

struct AddressBookStore::Queries
{
    QSqlQuery first, last, next, previous, byKey;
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
    m_queries.reset();
    m_open = false;
    m_key.reset();
    m_entry = {};
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

bool AddressBookStore::fail(const QString &error)
{
    m_error = error;
    return false;
}

bool AddressBookStore::open(const QString &path)
{
    close();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    // mode=rw: SQLite itself refuses a missing file instead of creating an
    // empty one. A short busy timeout: another program's lock makes a write
    // fail within a second rather than freeze the window.
    QUrl uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    uri.setQuery(QStringLiteral("mode=rw"));
    db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=1000"));
    if (!db.open()) {
        const QString error = engineText(db.lastError());
        db = QSqlDatabase();
        close();
        return fail(error);
    }

    // Qualified names: SQLite reads an unknown bare "quoted" name as a string
    // literal, which would hide a missing field.
    QStringList columns{QStringLiteral("rowid")};
    for (const QString &field : fieldNames())
        columns << quoted(Table) + QLatin1Char('.') + quoted(field);
    const QString select = QStringLiteral("SELECT %1 FROM %2 ").arg(columns.join(QStringLiteral(", ")), quoted(Table));

    m_queries = std::make_unique<Queries>(Queries{QSqlQuery(db), QSqlQuery(db), QSqlQuery(db), QSqlQuery(db),
                                                  QSqlQuery(db)});
    const std::pair<QSqlQuery *, const char *> statements[] = {
        {&m_queries->first, "ORDER BY rowid LIMIT 1"},
        {&m_queries->last, "ORDER BY rowid DESC LIMIT 1"},
        {&m_queries->next, "WHERE rowid > ? ORDER BY rowid LIMIT 1"},
        {&m_queries->previous, "WHERE rowid < ? ORDER BY rowid DESC LIMIT 1"},
        {&m_queries->byKey, "WHERE rowid = ?"},
    };
    for (const auto &[query, tail] : statements) {
        // Reading the schema here also tells a file that is no database, a
        // missing table or field, or a lock, in the engine's own words.
        if (!query->prepare(select + QLatin1String(tail))) {
            const QString error = engineText(query->lastError());
            db = QSqlDatabase();
            close();
            return fail(error);
        }
    }
    m_open = true;
    if (!move(Move::First)) {
        const QString error = m_error;
        db = QSqlDatabase();
        close();
        return fail(error);
    }
    return true;
}

std::optional<bool> AddressBookStore::fetch(QSqlQuery &query, std::optional<qint64> key)
{
    if (key)
        query.bindValue(0, *key);
    if (!query.exec()) {
        m_error = engineText(query.lastError());
        query.finish();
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
        return fail(QStringLiteral("The address book is not open."));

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

bool AddressBookStore::write(const Entry &values, FieldSet fields)
{
    if (!m_open || !m_key)
        return fail(QStringLiteral("There is no entry to write to."));
    if (fields.none())
        return true;

    QStringList assignments;
    for (int i = 0; i < FieldCount; ++i)
        if (fields[i])
            assignments << quoted(fieldNames()[i]) + QStringLiteral(" = ?");
    QSqlQuery update(QSqlDatabase::database(m_connection, false));
    if (!update.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                            .arg(quoted(Table), assignments.join(QStringLiteral(", ")))))
        return fail(engineText(update.lastError()));
    int bound = 0;
    for (int i = 0; i < FieldCount; ++i)
        if (fields[i])
            update.bindValue(bound++, values[i]);
    update.bindValue(bound, *m_key);
    if (!update.exec())
        return fail(engineText(update.lastError()));
    // No row changed means the row is gone: saying "saved" would lose the text.
    if (update.numRowsAffected() != 1)
        return fail(QStringLiteral("This entry is no longer in the address book: another program has removed it."));
    for (int i = 0; i < FieldCount; ++i)
        if (fields[i])
            m_entry[i] = values[i];
    return true;
}
