#pragma once

#include "platform/secure_store.h"

#include <QHash>

namespace bv::platform {

// Secure storage that lives in memory only: the fallback when the platform has no keychain, and the
// store of tests. Test seams: each operation can be made to fail.
class MemorySecureStore final : public SecureStore
{
public:
    QFuture<std::optional<QString>> read(const QString& key) override;
    QFuture<void> write(const QString& key, const QString& value) override;
    QFuture<void> remove(const QString& key) override;

    bool contains(const QString& key) const { return m_entries.contains(key); }
    std::optional<QString> value(const QString& key) const;
    void setValue(const QString& key, const QString& value) { m_entries.insert(key, value); }

    void setFailReads(bool fail) { m_failReads = fail; }
    void setFailWrites(bool fail) { m_failWrites = fail; }
    void setFailRemovals(bool fail) { m_failRemovals = fail; }
    int readCount() const { return m_reads; }

private:
    QHash<QString, QString> m_entries;
    bool m_failReads = false;
    bool m_failWrites = false;
    bool m_failRemovals = false;
    int m_reads = 0;
};

} // namespace bv::platform
