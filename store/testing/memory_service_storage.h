#pragma once

#include "store/service_storage.h"

#include <functional>
#include <map>

namespace bv::store::testing {

// Test seam: the workspace stores in memory with all-or-nothing transactions and the versioned
// write of the workspace repository. The document check defaults to "an object whose "id" is a
// text"; tests may replace it.
class MemoryServiceStorage final : public ServiceStorage
{
public:
    using Validator = std::function<void(const QString& kind, const core::Json& document)>;

    MemoryServiceStorage();

    QFuture<void> transact(std::function<void(ServiceTransaction&)> step) override;

    // Direct access for arranging and checking a test.
    std::optional<core::Json> get(const QString& store, const QString& key) const;
    void set(const QString& store, const QString& key, const core::Json& value);
    std::vector<std::pair<qint64, core::Json>> outbox() const;
    std::size_t size(const QString& store) const;
    void queueWrite(const QString& kind, const QString& id, const core::Json& document, bool deleted = false);
    void setValidator(Validator validator) { m_validator = std::move(validator); }
    // The next transactions fail before they change anything.
    void setFailTransactions(bool fail) { m_fail = fail; }
    int transactionCount() const { return m_transactions; }

    struct State
    {
        std::map<QString, std::map<QString, core::Json>> stores;
        std::map<qint64, core::Json> outbox;
        qint64 nextOutboxKey = 1;
    };

private:
    State m_state;
    Validator m_validator;
    bool m_fail = false;
    int m_transactions = 0;
};

} // namespace bv::store::testing
