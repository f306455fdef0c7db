/*
 * Opens and closes a SQLite connection through jobs on a one-thread pool. As that thread runs them
 * in order, m_db needs no lock: open() sets it, close() clears it, and the destructor touches it
 * once the pool is idle. A job that runs before open() has succeeded finds it null and fails.
 */
#include "players/fide/offline_list_database.h"

#include "players/fide/offline_list_schema.h"

#include <QByteArray>
#include <QFile>

namespace bv::players::fide {

using offline::execute;
using offline::StorageUnavailable;

OfflineListDatabase::OfflineListDatabase(QString path, bool catalogue)
    : m_path(std::move(path))
    , m_catalogue(catalogue)
{
    m_pool.setMaxThreadCount(1);
    m_pool.setExpiryTimeout(-1);
}

OfflineListDatabase::~OfflineListDatabase()
{
    // Every queued job refers to this object, so none may outlive it.
    m_pool.waitForDone();
    if (m_db) {
        sqlite3_close_v2(m_db);
    }
}

QFuture<void> OfflineListDatabase::open()
{
    return store::finishedOnUiThread(QtConcurrent::run(&m_pool, [this] {
        sqlite3* db = nullptr;
        const QByteArray path = QFile::encodeName(m_path);
        const int status = sqlite3_open_v2(
            path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (status != SQLITE_OK) {
            // SQLite can hand back a handle even when opening fails; it carries the error text and
            // must still be closed.
            qCWarning(lcOfflineFide) << "open" << m_path << (db ? sqlite3_errmsg(db) : "");
            sqlite3_close_v2(db);
            throw core::StateError(StorageUnavailable);
        }
        try {
            // Set first, so that the switch to WAL already waits up to five seconds for another
            // connection's lock.
            sqlite3_busy_timeout(db, 5000);
            execute(db, "PRAGMA journal_mode=WAL");
            if (m_catalogue) {
                execute(db, "PRAGMA synchronous=FULL");
                execute(db, "CREATE TABLE IF NOT EXISTS entries(name TEXT PRIMARY KEY, value TEXT NOT NULL)");
            } else {
                // Each page commits atomically with its progress record; losing the last pages to a
                // power cut only makes the resume fetch them again.
                execute(db, "PRAGMA synchronous=NORMAL");
                // A negative size counts KiB: 65536 KiB is a 64 MiB cache.
                execute(db, "PRAGMA cache_size=-65536");
                execute(db, "PRAGMA mmap_size=2147483648");
                offline::openGenerationLayout(db);
            }
        } catch (...) {
            sqlite3_close_v2(db);
            throw;
        }
        // Stored last, so a setup that throws never leaves its closed handle here.
        m_db = db;
    }));
}

QFuture<void> OfflineListDatabase::close()
{
    return store::finishedOnUiThread(QtConcurrent::run(&m_pool, [this] {
        if (m_db) {
            sqlite3_close_v2(m_db);
            m_db = nullptr;
        }
    }));
}

} // namespace bv::players::fide
