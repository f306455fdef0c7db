/*
 * Wraps the SQLite C calls so that a refused call is logged and thrown as a StateError instead of
 * being returned as a status. A Statement is prepared once, then bound, stepped and reset for each
 * run, and it is finalized with its scope. WriteTransaction ties a rollback to scope in the same
 * way, so an exception thrown between its start and commit undoes the writes.
 */
#include "players/fide/offline_list_sqlite.h"

#include "core/errors.h"

namespace bv::players::fide::offline {

const QString StorageUnavailable = QStringLiteral("Local FIDE storage is unavailable on this device.");

void storageFailure(sqlite3* db, const char* what)
{
    qCWarning(lcOfflineFide) << what << (db ? sqlite3_errmsg(db) : "no database");
    throw core::StateError(StorageUnavailable);
}

Statement::Statement(sqlite3* db, const QByteArray& sql)
    : m_db(db)
{
    // When preparing fails SQLite sets the handle to null, so nothing leaks although the
    // destructor does not run after a throwing constructor.
    if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &m_statement, nullptr) != SQLITE_OK) {
        storageFailure(db, "prepare");
    }
}

Statement::~Statement()
{
    sqlite3_finalize(m_statement);
}

void Statement::bind(int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call; the local buffer is gone once
    // this returns.
    check(sqlite3_bind_text(m_statement, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT));
}

void Statement::bind(int index, const std::string& text)
{
    check(sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
}

void Statement::bind(int index, qint64 value)
{
    check(sqlite3_bind_int64(m_statement, index, value));
}

void Statement::bindNull(int index)
{
    check(sqlite3_bind_null(m_statement, index));
}

void Statement::bindUtf16Key(int index, const QString& text)
{
    // The high byte goes first because blobs compare byte by byte: U+00FF becomes 00 FF and sorts
    // before U+0100, 01 00. With the low byte first the two would swap.
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        bytes[2 * i] = static_cast<char>(unit >> 8);
        bytes[2 * i + 1] = static_cast<char>(unit & 0xFF);
    }
    check(sqlite3_bind_blob(m_statement, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT));
}

void Statement::bindBlob(int index, const std::string& bytes)
{
    check(sqlite3_bind_blob(m_statement, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT));
}

bool Statement::step()
{
    const int status = sqlite3_step(m_statement);
    if (status == SQLITE_ROW) {
        return true;
    }
    if (status != SQLITE_DONE) {
        storageFailure(m_db, "step");
    }
    return false;
}

void Statement::reset()
{
    // The status can be ignored, since it only repeats an error that step has already thrown.
    // Resetting alone would keep the old bindings.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

std::string Statement::text(int column) const
{
    // The text is fetched before its length, so the length is that of the UTF-8 form. SQL NULL
    // reads as an empty string; isNull tells the two apart.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return data ? std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)))
                : std::string();
}

void Statement::check(int status)
{
    if (status != SQLITE_OK) {
        storageFailure(m_db, "bind");
    }
}

void execute(sqlite3* db, const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        qCWarning(lcOfflineFide) << "exec" << (message ? message : "");
        // SQLite allocated the message, so it is freed before the throw.
        sqlite3_free(message);
        throw core::StateError(StorageUnavailable);
    }
}

WriteTransaction::WriteTransaction(sqlite3* db)
    : m_db(db)
{
    // IMMEDIATE takes the write lock at once, so what is read inside the transaction cannot be
    // changed by another writer before the commit.
    execute(db, "BEGIN IMMEDIATE");
}

WriteTransaction::~WriteTransaction()
{
    if (!m_done) {
        // Calls SQLite directly because execute could throw, and this may run while another
        // exception is unwinding.
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void WriteTransaction::commit()
{
    execute(m_db, "COMMIT");
    // Set only after COMMIT succeeds; if it throws, the destructor still rolls back.
    m_done = true;
}

std::string_view columnText(Statement& statement, int column)
{
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement.handle(), column));
    return data ? std::string_view(data, static_cast<std::size_t>(sqlite3_column_bytes(statement.handle(), column)))
                : std::string_view();
}

std::string dumpJson(const core::Json& value)
{
    return value.dump();
}

core::Json parseStored(const std::string& text)
{
    return core::parseJson(text);
}

} // namespace bv::players::fide::offline
