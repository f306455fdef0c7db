#include "platform/keychain_secure_store.h"

// Built when the keychain library is missing: the session then lives in memory for the run only.
namespace bv::platform {

KeychainSecureStore::KeychainSecureStore(QString serviceName)
    : m_serviceName(std::move(serviceName))
    , m_memoryOnly(true)
{
}

QFuture<std::optional<QString>> KeychainSecureStore::read(const QString& key)
{
    return m_memory.read(key);
}

QFuture<void> KeychainSecureStore::write(const QString& key, const QString& value)
{
    return m_memory.write(key, value);
}

QFuture<void> KeychainSecureStore::remove(const QString& key)
{
    return m_memory.remove(key);
}

} // namespace bv::platform
