/*
 * Adapts the workspace repository and its document database to the storage interface of the
 * services. transact opens a database transaction, wraps it in an adapter for the caller's step,
 * and reports the outcome as a future that has already finished when it is returned. Reads and
 * plain writes go straight to the transaction, while outbox claims and versioned record writes go
 * through the repository.
 */
#include "store/repository_service_storage.h"

#include "store/task.h"
#include "store/workspace_repository.h"

namespace bv::store {

namespace {

// Lives only while a step runs and owns neither of its references, so a step must not keep it
// after returning.
class RepositoryTransaction final : public ServiceTransaction
{
public:
    RepositoryTransaction(Transaction& transaction, const WorkspaceRepository& repository)
        : m_transaction(transaction)
        , m_repository(repository)
    {
    }

    std::optional<core::Json> read(const QString& store, const QString& key) override
    {
        return m_transaction.get(store.toStdString(), RecordKey(key));
    }
    void write(const QString& store, const QString& key, const core::Json& value) override
    {
        m_transaction.put(store.toStdString(), RecordKey(key), value);
    }
    void remove(const QString& store, const QString& key) override
    {
        m_transaction.remove(store.toStdString(), RecordKey(key));
    }
    std::vector<QString> keys(const QString& store) override
    {
        std::vector<QString> result;
        for (const RecordKey& key : m_transaction.findKeys(store.toStdString())) {
            result.push_back(key.isInt() ? QString::number(key.toInt()) : key.toText());
        }
        return result;
    }
    std::vector<std::pair<qint64, core::Json>> outbox() override
    {
        std::vector<std::pair<qint64, core::Json>> result;
        std::vector<qint64> keys;
        for (const Record& record : m_transaction.find(stores::Outbox)) {
            // Only integer keys can be returned as qint64; an entry under a text key is neither
            // listed nor claimed.
            if (record.key.isInt()) {
                result.emplace_back(record.key.toInt(), record.value);
                keys.push_back(record.key.toInt());
            }
        }
        // What the synchronization read is what it uploads: no later write may replace it meanwhile.
        m_repository.claimOutbox(keys);
        return result;
    }
    // The qint64 makes an integer key. The general remove takes text and would build the text key
    // "12", which is a different key from the integer 12.
    void removeOutbox(qint64 key) override { m_transaction.remove(stores::Outbox, RecordKey(key)); }
    bool hasOutboxOperation(qint64 key) override { return m_transaction.exists(stores::Outbox, RecordKey(key)); }
    bool hasPendingOperation(const QString& kind, const QString& id) override
    {
        return m_transaction.count(stores::Outbox, pendingOperationFilter(kind, id)) > 0;
    }
    void writeRecord(const QString& kind, const QString& id, const core::Json& document, bool deleted) override
    {
        m_repository.writeRecord(m_transaction, kind, id, document, false, deleted);
    }
    void validateDocument(const QString& kind, const core::Json& document) override
    {
        validateWorkspaceDocument(kind, document);
    }

private:
    Transaction& m_transaction;
    const WorkspaceRepository& m_repository;
};

} // namespace

RepositoryServiceStorage::RepositoryServiceStorage(WorkspaceRepository& repository)
    : m_repository(repository)
{
}

QFuture<void> RepositoryServiceStorage::transact(std::function<void(ServiceTransaction&)> step)
{
    try {
        m_repository.database().transaction([&](Transaction& transaction) {
            RepositoryTransaction adapter(transaction, m_repository);
            step(adapter);
        });
    } catch (...) {
        // What the step or the transaction throws reaches the caller through the future instead of
        // leaving transact, so failures are handled in one place.
        QPromise<void> promise;
        promise.start();
        promise.setException(std::current_exception());
        promise.finish();
        return promise.future();
    }
    return QtFuture::makeReadyFuture();
}

} // namespace bv::store
