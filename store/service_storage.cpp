#include "store/service_storage.h"

#include "store/sync_records.h"
#include "store/task.h"

#include <QtConcurrent/QtConcurrentRun>

namespace bv::store {

namespace {

QString settingsStore()
{
    return QStringLiteral("settings");
}

} // namespace

bool ServiceTransaction::hasOutboxOperation(qint64 key)
{
    for (const auto& [operationKey, operation] : outbox()) {
        if (operationKey == key) {
            return true;
        }
    }
    return false;
}

bool ServiceTransaction::hasPendingOperation(const QString& kind, const QString& id)
{
    for (const auto& [operationKey, operation] : outbox()) {
        if (isPendingOperationOf(operation, kind, id)) {
            return true;
        }
    }
    return false;
}

QFuture<void> transactOffUiThread(ServiceStorage& storage, std::function<void(ServiceTransaction&)> step)
{
    return finishedOnUiThread(QtConcurrent::run([&storage, step = std::move(step)]() mutable {
        QFuture<void> done = storage.transact(std::move(step));
        done.waitForFinished(); // rethrows the step's failure
    }));
}

std::optional<core::Json> readSetting(ServiceTransaction& transaction, const QString& key)
{
    return transaction.read(settingsStore(), key);
}

void writeSetting(ServiceTransaction& transaction, const QString& key, const core::Json& value)
{
    transaction.write(settingsStore(), key, value);
}

void removeSetting(ServiceTransaction& transaction, const QString& key)
{
    transaction.remove(settingsStore(), key);
}

} // namespace bv::store
