/*
 * Keeps named stores of JSON records and an outbox of numbered operations in maps, and lets a
 * caller's step change them through a Transaction that can be undone. The transaction works
 * directly on the shared State: before it first changes a place it saves the old value, and
 * rollBack restores the saved values when the step throws. writeRecord changes a record, its
 * version entry under "metadata" and the outbox together. The mutex is recursive, so a running
 * step keeps other threads out yet may itself call get or outbox.
 */
#include "store/testing/memory_service_storage.h"

#include "core/errors.h"
#include "core/uuid.h"
#include "store/sync_records.h"
#include "store/task.h"

#include <algorithm>

namespace bv::store::testing {

namespace {

using core::Json;

// Doubles as the check of the kind: anything but the three known kinds throws, and
// validateDocument calls it for that alone.
QString storeOfKind(const QString& kind)
{
    if (kind == u"tournament") {
        return QStringLiteral("tournaments");
    }
    if (kind == u"player") {
        return QStringLiteral("players");
    }
    if (kind == u"series") {
        return QStringLiteral("series");
    }
    throw core::FormatError(QStringLiteral("Unknown workspace record."));
}

// The key of a record's version entry in "metadata". A tournament uses its bare id and the other
// kinds go in front of theirs, so player "7" becomes "player/7" and stays apart from tournament
// "7".
QString keyOf(const QString& kind, const QString& id)
{
    return kind == u"tournament" ? id : kind + u'/' + id;
}

class Transaction final : public ServiceTransaction
{
public:
    Transaction(MemoryServiceStorage::State& state, const MemoryServiceStorage::Validator& validator)
        : m_state(state)
        , m_validator(validator)
    {
    }

    std::optional<Json> read(const QString& store, const QString& key) override
    {
        const auto s = m_state.stores.find(store);
        if (s == m_state.stores.end()) {
            return std::nullopt;
        }
        const auto r = s->second.find(key);
        if (r == s->second.end()) {
            return std::nullopt;
        }
        return r->second;
    }
    void write(const QString& store, const QString& key, const Json& value) override
    {
        // The old value has to be saved first, since keepForUndo reads whatever the store holds at
        // that moment.
        keepForUndo(store, key);
        m_state.stores[store][key] = value;
    }
    void remove(const QString& store, const QString& key) override
    {
        keepForUndo(store, key);
        m_state.stores[store].erase(key);
    }
    std::vector<QString> keys(const QString& store) override
    {
        std::vector<QString> result;
        for (const auto& [key, value] : m_state.stores[store]) {
            result.push_back(key);
        }
        return result;
    }
    std::vector<std::pair<qint64, Json>> outbox() override { return {m_state.outbox.begin(), m_state.outbox.end()}; }
    // Answered in place: the run asks after every upload, and a copy of the outbox each time makes a
    // run of n uploads cost n squared.
    bool hasOutboxOperation(qint64 key) override { return m_state.outbox.contains(key); }
    bool hasPendingOperation(const QString& kind, const QString& id) override
    {
        return std::any_of(m_state.outbox.begin(), m_state.outbox.end(), [&](const auto& entry) {
            return isPendingOperationOf(entry.second, kind, id);
        });
    }
    void removeOutbox(qint64 key) override
    {
        keepOutboxForUndo(key);
        m_state.outbox.erase(key);
    }

    void writeRecord(const QString& kind, const QString& id, const Json& document, bool deleted) override
    {
        const QString store = storeOfKind(kind);
        const QString key = keyOf(kind, id);
        // The mark goes on the stored copy only; the queued operation carries the unchanged
        // document and its own deleted flag.
        Json stored = document;
        if (deleted) {
            stored["_deleted"] = true;
        }
        write(store, id, stored);
        // A record without a version entry starts at 0. The operation takes the number before the
        // increase: the first write queues baseVersion 0 and leaves nextVersion 1, the second
        // queues 1 and leaves 2.
        Json version =
            read(QStringLiteral("metadata"), key).value_or(Json{{"nextVersion", 0}, {"confirmedVersion", 0}});
        Json operation = Json::object();
        operation["kind"] = kind.toStdString();
        operation["tournamentId"] = id.toStdString();
        operation["operationId"] = core::newUuidV4().toStdString();
        operation["baseVersion"] = version.value("nextVersion", qint64(0));
        operation["document"] = document;
        operation["deleted"] = deleted;
        // Nothing exists under this key yet, so an absence is saved and rollBack will erase the
        // new operation.
        keepOutboxForUndo(m_state.nextOutboxKey);
        m_state.outbox[m_state.nextOutboxKey++] = operation;
        version["nextVersion"] = version.value("nextVersion", qint64(0)) + 1;
        write(QStringLiteral("metadata"), key, version);
    }

    void validateDocument(const QString& kind, const Json& document) override
    {
        storeOfKind(kind);
        if (m_validator) {
            m_validator(kind, document);
        } else if (!document.is_object() || !document.contains("id") || !document["id"].is_string()) {
            throw core::FormatError(QStringLiteral("Invalid workspace document."));
        }
    }

    // Puts back every record as it was before the transaction changed it.
    void rollBack()
    {
        for (auto& [place, value] : m_undo) {
            auto& store = m_state.stores[place.first];
            if (value) {
                store[place.second] = std::move(*value);
            } else {
                store.erase(place.second);
            }
        }
        for (auto& [key, value] : m_outboxUndo) {
            if (value) {
                m_state.outbox[key] = std::move(*value);
            } else {
                m_state.outbox.erase(key);
            }
        }
        // Keys used by the failed step are given out again: if it began at 5 and queued two
        // operations, the counter returns from 7 to 5.
        m_state.nextOutboxKey = m_nextOutboxKey;
    }

private:
    // The records' values before their first change in this transaction (none: absent), so that a
    // transaction costs what it changes, not a copy of every store.
    void keepForUndo(const QString& store, const QString& key)
    {
        const auto place = std::make_pair(store, key);
        // Only the first change saves anything: after A is written over O and then B over A, the
        // saved value is still O.
        if (!m_undo.contains(place)) {
            m_undo.emplace(place, read(store, key));
        }
    }
    void keepOutboxForUndo(qint64 key)
    {
        if (!m_outboxUndo.contains(key)) {
            const auto it = m_state.outbox.find(key);
            m_outboxUndo.emplace(key, it == m_state.outbox.end() ? std::nullopt : std::optional<Json>(it->second));
        }
    }

    MemoryServiceStorage::State& m_state;
    const MemoryServiceStorage::Validator& m_validator;
    std::map<std::pair<QString, QString>, std::optional<Json>> m_undo;
    std::map<qint64, std::optional<Json>> m_outboxUndo;
    // Members are initialized in declaration order, so m_state is already bound when this takes
    // the counter's starting value.
    qint64 m_nextOutboxKey = m_state.nextOutboxKey;
};

} // namespace

MemoryServiceStorage::MemoryServiceStorage() = default;

MemoryServiceStorage& MemoryServiceStorage::operator=(MemoryServiceStorage&& other)
{
    const std::scoped_lock lock(m_mutex, other.m_mutex);
    m_state = std::move(other.m_state);
    m_validator = std::move(other.m_validator);
    m_fail = other.m_fail;
    m_transactions = other.m_transactions;
    m_lastThread = other.m_lastThread;
    return *this;
}

// The step runs on the calling thread before this returns, and the future handed back is already
// finished, with or without an error. Changes a step makes through set instead of its transaction
// are not recorded for undo.
QFuture<void> MemoryServiceStorage::transact(std::function<void(ServiceTransaction&)> step)
{
    const std::lock_guard lock(m_mutex);
    // Counted before the failure switch is looked at, so refused transactions show in
    // transactionCount too.
    ++m_transactions;
    m_lastThread = QThread::currentThread();
    if (m_fail) {
        return failedFuture<void>(core::LoadError(QStringLiteral("The workspace database could not be written.")));
    }
    Transaction transaction(m_state, m_validator);
    try {
        step(transaction);
    } catch (...) {
        // Undone while the mutex is still held, so no other thread can read a half-made change.
        // The exception then travels in the future instead of leaving this call.
        transaction.rollBack();
        QPromise<void> promise;
        promise.start();
        promise.setException(std::current_exception());
        promise.finish();
        return promise.future();
    }
    return QtFuture::makeReadyFuture();
}

std::optional<Json> MemoryServiceStorage::get(const QString& store, const QString& key) const
{
    const std::lock_guard lock(m_mutex);
    const auto s = m_state.stores.find(store);
    if (s == m_state.stores.end()) {
        return std::nullopt;
    }
    const auto r = s->second.find(key);
    if (r == s->second.end()) {
        return std::nullopt;
    }
    return r->second;
}

void MemoryServiceStorage::set(const QString& store, const QString& key, const Json& value)
{
    const std::lock_guard lock(m_mutex);
    m_state.stores[store][key] = value;
}

std::vector<std::pair<qint64, Json>> MemoryServiceStorage::outbox() const
{
    const std::lock_guard lock(m_mutex);
    return {m_state.outbox.begin(), m_state.outbox.end()};
}

// Records marked "_deleted" count as well, since writeRecord keeps them in the store; an unknown
// store gives 0.
std::size_t MemoryServiceStorage::size(const QString& store) const
{
    const std::lock_guard lock(m_mutex);
    const auto s = m_state.stores.find(store);
    return s == m_state.stores.end() ? 0 : s->second.size();
}

// Does not go through transact: the call is not counted, the failure switch and the validator do
// not apply, and an exception reaches the caller directly. An unknown kind throws before anything
// has changed.
void MemoryServiceStorage::queueWrite(const QString& kind, const QString& id, const Json& document, bool deleted)
{
    const std::lock_guard lock(m_mutex);
    Transaction transaction(m_state, m_validator);
    transaction.writeRecord(kind, id, document, deleted);
}

} // namespace bv::store::testing
