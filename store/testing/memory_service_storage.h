#pragma once

#include "store/service_storage.h"

#include <QThread>

#include <functional>
#include <map>
#include <mutex>

namespace bv::store::testing {

// Test seam: the workspace stores in memory with all-or-nothing transactions, one at a time on any
// thread, and the versioned write of the workspace repository. The document check defaults to "an object whose "id" is a
// text"; tests may replace it.
class MemoryServiceStorage final : public ServiceStorage
{
public:
    using Validator = std::function<void(const QString& kind, const core::Json& document)>;

    MemoryServiceStorage();
    // Takes over the other's stores and settings (a test starts a case afresh).
    MemoryServiceStorage& operator=(MemoryServiceStorage&& other);

    QFuture<void> transact(std::function<void(ServiceTransaction&)> step) override;

    // Direct access for arranging and checking a test.
    std::optional<core::Json> get(const QString& store, const QString& key) const;
    void set(const QString& store, const QString& key, const core::Json& value);
    std::vector<std::pair<qint64, core::Json>> outbox() const;
    std::size_t size(const QString& store) const;
    void addOutbox(const core::Json& operation)
    {
        const std::lock_guard lock(m_mutex);
        m_state.outbox[m_state.nextOutboxKey++] = operation;
    }
    void queueWrite(const QString& kind, const QString& id, const core::Json& document, bool deleted = false);
    void setValidator(Validator validator) { m_validator = std::move(validator); }
    // The next transactions fail before they change anything.
    void setFailTransactions(bool fail) { m_fail = fail; }
    int transactionCount() const
    {
        const std::lock_guard lock(m_mutex);
        return m_transactions;
    }
    // The thread the last transaction ran on.
    QThread* lastTransactionThread() const
    {
        const std::lock_guard lock(m_mutex);
        return m_lastThread;
    }

    struct State
    {
        std::map<QString, std::map<QString, core::Json>> stores;
        std::map<qint64, core::Json> outbox;
        qint64 nextOutboxKey = 1;
    };

private:
    // Transactions may run on a worker thread (transactOffUiThread) while a test reads.
    mutable std::recursive_mutex m_mutex;
    State m_state;
    Validator m_validator;
    bool m_fail = false;
    int m_transactions = 0;
    QThread* m_lastThread = nullptr;
};

} // namespace bv::store::testing
