/*
 * Keeps the entries in a hash and answers with futures that are already finished. A failure switch
 * is checked before the hash is touched, so a failed write or removal leaves the entries
 * unchanged.
 */
#include "platform/memory_secure_store.h"

#include <QPromise>

namespace bv::platform {

namespace {

// Builds a finished future that carries a SecureStoreError, which is thrown when the caller asks
// for the result.
template <typename T>
QFuture<T> failed(const QString& description)
{
    QPromise<T> promise;
    promise.start();
    promise.setException(SecureStoreError(description));
    promise.finish();
    return promise.future();
}

} // namespace

QFuture<std::optional<QString>> MemorySecureStore::read(const QString& key)
{
    // Counted before the failure check, so failed reads are included.
    ++m_reads;
    if (m_failReads) {
        return failed<std::optional<QString>>(QStringLiteral("The secure store could not be read."));
    }
    return QtFuture::makeReadyFuture(value(key));
}

QFuture<void> MemorySecureStore::write(const QString& key, const QString& value)
{
    if (m_failWrites) {
        return failed<void>(QStringLiteral("The secure store could not be written."));
    }
    m_entries.insert(key, value);
    return QtFuture::makeReadyFuture();
}

QFuture<void> MemorySecureStore::remove(const QString& key)
{
    if (m_failRemovals) {
        return failed<void>(QStringLiteral("The secure store entry could not be deleted."));
    }
    m_entries.remove(key);
    return QtFuture::makeReadyFuture();
}

// None means the key is absent; a stored empty string comes back as a value. It neither counts as
// a read nor obeys the failure switches.
std::optional<QString> MemorySecureStore::value(const QString& key) const
{
    const auto it = m_entries.constFind(key);
    if (it == m_entries.constEnd()) {
        return std::nullopt;
    }
    return *it;
}

} // namespace bv::platform
