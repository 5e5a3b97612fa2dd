#pragma once

#include <QString>
#include <array>
#include <bitset>
#include <memory>
#include <optional>
#include <utility>

class QSqlQuery;

// The one door to the address book's database: an SQLite file with table
// "book". Rows come in the engine's own order (by rowid) and are named by
// their key, never by their values, so that a write changes exactly the
// current row even where many rows hold the same text. Only the current
// row's key and fields are held, so paging costs the same on any size of
// book.
class AddressBookStore
{
public:
    static constexpr int FieldCount = 5;
    using Entry = std::array<QString, FieldCount>;
    using FieldSet = std::bitset<FieldCount>;
    enum class Move { First, Previous, Next, Last };

    // The fields, in the order of the panel's boxes.
    static const std::array<QString, FieldCount> &fieldNames();

    AddressBookStore();
    ~AddressBookStore();
    AddressBookStore(const AddressBookStore &) = delete;
    AddressBookStore &operator=(const AddressBookStore &) = delete;

    // Opens an existing book for reading and writing, shared with other
    // programs, and makes its first row current. Never creates the file.
    bool open(const QString &path);
    bool isOpen() const { return m_open; }
    // The book's file, as given to open().
    QString path() const { return m_path; }

    bool hasCurrent() const { return m_key.has_value(); }
    // The current row's fields as last read or written; a field without a
    // value is empty.
    const Entry &current() const { return m_entry; }

    // Moves, staying on the first or last row at the ends, and reads the row
    // that is then current. On a refusal nothing changes.
    bool move(Move move);
    // Where the current row stands: its number from 1 and the number of
    // rows; nothing without a current row or when the book cannot be read.
    // Counts the rows, so it is asked for only when someone reads it.
    std::optional<std::pair<qint64, qint64>> position();

    // Writes the given fields of the current row in one update.
    bool write(const Entry &values, FieldSet fields);
    // After a refusal that can pass (the book locked, read-only or busy),
    // the next move or write connects to the book afresh first, staying on
    // the same row: a connection made while the file was read-only stays
    // read-only.

    // Why the last refusal happened, in plain words ("it is locked by
    // another program").
    QString errorText() const { return m_error; }
    // What the user can do about that cause. All but ChangeEntry can pass
    // by themselves or by the user's hand elsewhere (a lock released, the
    // file made writable, space freed), so that trying again may succeed.
    enum class Remedy { ChangeEntry, TryAgainShortly, MakeWritable, FreeSpace, CheckDisk };
    Remedy errorRemedy() const { return m_errorRemedy; }

private:
    struct Queries;
    bool fail(const QString &error, Remedy remedy = Remedy::ChangeEntry);
    bool fail(const class QSqlError &error);
    bool connect();
    void disconnect();
    bool reconnectIfNeeded();
    // Runs one of the row queries: true with the row read, false when it
    // found none, nothing when the engine refused.
    std::optional<bool> fetch(QSqlQuery &query, std::optional<qint64> key);
    void close();

    const QString m_connection;
    QString m_path;
    std::unique_ptr<Queries> m_queries;
    bool m_open = false;
    bool m_reopen = false;
    Remedy m_errorRemedy = Remedy::ChangeEntry;
    std::optional<qint64> m_key;
    Entry m_entry;
    QString m_error;
};
