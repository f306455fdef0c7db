#pragma once

// The SQLite calls of the downloaded FIDE list, for its own files only: every failure is logged
// with the database's message and reaches the caller as the one storage sentence.

#include "core/json.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>

#include <sqlite3.h>

#include <string>
#include <string_view>

namespace bv::players::fide {

Q_DECLARE_LOGGING_CATEGORY(lcOfflineFide)

namespace offline {

// "Local FIDE storage is unavailable on this device.", the sentence of every storage failure.
extern const QString StorageUnavailable;

// Logs what failed with the database's message, then throws StateError(StorageUnavailable).
[[noreturn]] void storageFailure(sqlite3* db, const char* what);

// One prepared statement; values are only ever bound, never written into the SQL text. Every call
// that the database refuses throws StateError(StorageUnavailable).
class Statement
{
public:
    Statement(sqlite3* db, const QByteArray& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int index, const QString& text);
    void bind(int index, const std::string& text);
    void bind(int index, qint64 value);
    void bindNull(int index);
    // UTF-16 big-endian: comparing the bytes compares the code units, as the descending keys need.
    void bindUtf16Key(int index, const QString& text);
    void bindBlob(int index, const std::string& bytes);

    // True while a row is available.
    bool step();
    // Ready to run again, with no value bound.
    void reset();

    std::string text(int column) const;
    bool isNull(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    qint64 integer(int column) const { return sqlite3_column_int64(m_statement, column); }
    sqlite3_stmt* handle() const { return m_statement; }

private:
    void check(int status);

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_statement = nullptr;
};

// Runs SQL that binds no values; throws StateError(StorageUnavailable) when it fails.
void execute(sqlite3* db, const char* sql);

// A transaction that rolls back unless committed, so a failed page leaves no half of itself.
class WriteTransaction
{
public:
    explicit WriteTransaction(sqlite3* db);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    void commit();

private:
    sqlite3* m_db;
    bool m_done = false;
};

// The column's text without a copy; it stays valid until the statement steps or resets.
std::string_view columnText(Statement& statement, int column);

// A JSON value as the databases store it, and back; parseStored throws what core::parseJson throws.
std::string dumpJson(const core::Json& value);
core::Json parseStored(const std::string& text);

} // namespace offline
} // namespace bv::players::fide
