#pragma once

#include "platform/memory_secure_store.h"
#include "platform/secure_store.h"

#include <QString>

namespace bv::platform {

// Secure storage in the platform keychain (Secret Service on Linux, the credential store on
// Windows). When the platform has no keychain the values live in memory for this run only: they
// are never written anywhere in the clear.
class KeychainSecureStore final : public SecureStore
{
public:
    explicit KeychainSecureStore(QString serviceName = QStringLiteral("Brevanto"));

    QFuture<std::optional<QString>> read(const QString& key) override;
    QFuture<void> write(const QString& key, const QString& value) override;
    QFuture<void> remove(const QString& key) override;

    // True once the keychain answered that it is not there; the memory fallback then holds the values.
    bool usesMemoryFallback() const { return m_memoryOnly; }

private:
    QString m_serviceName;
    bool m_memoryOnly = false;
    MemorySecureStore m_memory;
};

} // namespace bv::platform
