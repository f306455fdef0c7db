/*
 * Stacks a repository and its storage adapter on a document database in the temporary folder.
 * transact() goes through the adapter, while get(), set(), outbox() and size() reach the database
 * directly and queueWrite() has the repository write inside a database transaction, so a test can
 * arrange and check the data beneath the adapter. The constructor builds the stack through
 * reopen().
 */
#include "store/testing/database_service_storage.h"

namespace bv::store::testing {

DatabaseServiceStorage::DatabaseServiceStorage()
{
    reopen();
}

void DatabaseServiceStorage::reopen()
{
    // Teardown runs from the top layer down, because each layer was built on a reference to the
    // one below. The old database object is gone before open() runs on the same file name.
    m_storage.reset();
    m_repository.reset();
    m_db.reset();
    m_db = DocumentDb::open(m_folder.filePath(QStringLiteral("brevanto.db")));
    m_repository = std::make_unique<WorkspaceRepository>(*m_db);
    m_storage = std::make_unique<RepositoryServiceStorage>(*m_repository);
}

QFuture<void> DatabaseServiceStorage::transact(std::function<void(ServiceTransaction&)> step)
{
    return m_storage->transact(std::move(step));
}

std::optional<core::Json> DatabaseServiceStorage::get(const QString& store, const QString& key) const
{
    return m_db->get(store.toStdString(), RecordKey(key));
}

void DatabaseServiceStorage::set(const QString& store, const QString& key, const core::Json& value)
{
    m_db->transaction([&](Transaction& t) { t.put(store.toStdString(), RecordKey(key), value); });
}

std::vector<std::pair<qint64, core::Json>> DatabaseServiceStorage::outbox() const
{
    std::vector<std::pair<qint64, core::Json>> operations;
    for (const Record& record : m_db->find(stores::Outbox)) {
        operations.emplace_back(record.key.toInt(), record.value);
    }
    return operations;
}

std::size_t DatabaseServiceStorage::size(const QString& store) const
{
    return m_db->count(store.toStdString());
}

void DatabaseServiceStorage::queueWrite(const QString& kind,
                                        const QString& id,
                                        const core::Json& document,
                                        bool deleted)
{
    m_db->transaction([&](Transaction& t) { m_repository->writeRecord(t, kind, id, document, false, deleted); });
}

} // namespace bv::store::testing
