#pragma once

#include "core/json.h"

#include <QFuture>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace bv::store {

// One database transaction over the workspace stores, as the service features use them. Every
// write is kept only when the whole step succeeds.
class ServiceTransaction
{
public:
    virtual ~ServiceTransaction() = default;

    // Records of the text-keyed stores ("tournaments", "players", "series", "metadata",
    // "conflicts", "settings", and the other features' stores of the same database).
    virtual std::optional<core::Json> read(const QString& store, const QString& key) = 0;
    virtual void write(const QString& store, const QString& key, const core::Json& value) = 0;
    virtual void remove(const QString& store, const QString& key) = 0;
    virtual std::vector<QString> keys(const QString& store) = 0;

    // The outbox, in ascending key order (the order of queuing).
    virtual std::vector<std::pair<qint64, core::Json>> outbox() = 0;
    virtual void removeOutbox(qint64 key) = 0;
    // Whether the outbox holds the operation with that key. Each synchronization step asks this or
    // the next, so a store answers without copying the outbox where it can.
    virtual bool hasOutboxOperation(qint64 key);
    // Whether the outbox holds an operation of the record (one without "kind" is a tournament's).
    virtual bool hasPendingOperation(const QString& kind, const QString& id);

    // The versioned write of a synchronized document: stores it (with "_deleted" when deleted),
    // queues its outbox operation with the record's base version and raises the next version.
    virtual void writeRecord(const QString& kind, const QString& id, const core::Json& document, bool deleted) = 0;
    // Reads and validates a document of a kind; throws the reader's or validator's error.
    virtual void validateDocument(const QString& kind, const core::Json& document) = 0;
};

// The workspace database as the session and the synchronization reach it.
class ServiceStorage
{
public:
    virtual ~ServiceStorage() = default;

    // Runs the step in one transaction; the future fails with the step's error, and then nothing
    // of the step is kept. May be called on any thread: one transaction runs at a time.
    virtual QFuture<void> transact(std::function<void(ServiceTransaction&)> step) = 0;
};

// Runs the step in one transaction on a worker thread; the future finishes on the UI thread, with
// the step's error when it failed (nothing of it kept). For the steps that read, check and store a
// whole list answer of the service, so that the window goes on painting meanwhile. The step works
// only on the transaction and on data that it owns.
QFuture<void> transactOffUiThread(ServiceStorage& storage, std::function<void(ServiceTransaction&)> step);

// Settings helpers inside a transaction.
std::optional<core::Json> readSetting(ServiceTransaction& transaction, const QString& key);
void writeSetting(ServiceTransaction& transaction, const QString& key, const core::Json& value);
void removeSetting(ServiceTransaction& transaction, const QString& key);

} // namespace bv::store
