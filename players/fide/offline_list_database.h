#pragma once

#include "core/errors.h"
#include "players/fide/offline_list_sqlite.h"
#include "store/task.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QtConcurrent>

#include <sqlite3.h>

#include <exception>

namespace bv::players::fide {

// One open SQLite database of the downloaded FIDE list and the single worker thread that does all
// its work, in order. Every job runs on that worker and its future finishes on the UI thread;
// failures reach the job's future as StateError(StorageUnavailable), other core errors as they are.
class OfflineListDatabase final : public QObject
{
public:
    // A catalogue holds the active and pending entries; any other database is one generation.
    OfflineListDatabase(QString path, bool catalogue);
    // Waits for the queued jobs, which all refer to this object, then closes the connection.
    ~OfflineListDatabase() override;

    // Runs work(db) on the worker; it fails when the database is not open.
    template <typename Work>
    auto run(Work work) -> QFuture<decltype(work(static_cast<sqlite3*>(nullptr)))>;

    // Opens or creates the file and brings it to its layout (offline_list_schema.h).
    QFuture<void> open();
    // Closes the connection on the worker; later jobs fail as storage errors.
    QFuture<void> close();

    const QString& path() const { return m_path; }

private:
    QString m_path;
    bool m_catalogue = false;
    sqlite3* m_db = nullptr;
    QThreadPool m_pool;
};

template <typename Work>
auto OfflineListDatabase::run(Work work) -> QFuture<decltype(work(static_cast<sqlite3*>(nullptr)))>
{
    return store::finishedOnUiThread(QtConcurrent::run(&m_pool, [this, work = std::move(work)]() {
        if (!m_db) {
            throw core::StateError(offline::StorageUnavailable);
        }
        try {
            return work(m_db);
        } catch (const core::Error&) {
            throw;
        } catch (const std::exception& error) {
            qCWarning(lcOfflineFide) << "storage" << error.what();
            throw core::StateError(offline::StorageUnavailable);
        }
    }));
}

} // namespace bv::players::fide
