#include "store/service_storage.h"

namespace bv::store {

namespace {

QString settingsStore()
{
    return QStringLiteral("settings");
}

} // namespace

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
