/*
 * Runs one keychain job per call and turns its finished signal into the result of a future. The
 * first job that finds no usable backend sets m_memoryOnly, which is not reset: from then on calls
 * go straight to the memory store. Other keychain errors reach the caller as SecureStoreError and
 * leave the mode alone. The job handlers use the store's members, so the store has to outlive its
 * running jobs.
 */
#include "platform/keychain_secure_store.h"

#include <QLoggingCategory>
#include <QPromise>
#include <qt6keychain/keychain.h>

#include <memory>

namespace bv::platform {

namespace {

Q_LOGGING_CATEGORY(lcPlatform, "bv.platform")

// Without a reachable keychain service (no Secret Service on the session bus, no session bus at
// all) the library reports one of these; the session then lives in memory for this run.
bool backendMissing(QKeychain::Error error)
{
    // OtherError is the library's catch-all, so an unspecific failure also switches the store to
    // memory for the rest of the run.
    return error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented
           || error == QKeychain::OtherError;
}

} // namespace

KeychainSecureStore::KeychainSecureStore(QString serviceName)
    : m_serviceName(std::move(serviceName))
{
}

QFuture<std::optional<QString>> KeychainSecureStore::read(const QString& key)
{
    if (m_memoryOnly) {
        return m_memory.read(key);
    }
    // Shared with the handler, because the job finishes after this method has returned and the
    // promise must live until then.
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    auto* job = new QKeychain::ReadPasswordJob(m_serviceName);
    // The job deletes itself after finishing, so the handler may still read its data but nothing
    // may keep the pointer.
    job->setAutoDelete(true);
    // Forbids the library to fall back to unencrypted storage; a missing keychain is then reported
    // as an error and handled below.
    job->setInsecureFallback(false);
    job->setKey(key);
    QObject::connect(job, &QKeychain::Job::finished, job, [this, promise, job, key] {
        const auto error = job->error();
        if (error == QKeychain::NoError) {
            promise->addResult(std::optional<QString>(job->textData()));
        } else if (error == QKeychain::EntryNotFound) {
            // A key that was never stored is a normal answer, none, and not a failure.
            promise->addResult(std::optional<QString>());
        } else if (backendMissing(error)) {
            qCInfo(lcPlatform) << "No keychain on this system; the session is kept in memory only";
            m_memoryOnly = true;
            // Looks in memory because another job that was running at the same time may have
            // fallen back first and left a value there.
            promise->addResult(m_memory.value(key));
        } else {
            promise->setException(SecureStoreError(job->errorString()));
        }
        promise->finish();
    });
    // Started only once the handler is connected, so the finished signal cannot be missed.
    job->start();
    return promise->future();
}

QFuture<void> KeychainSecureStore::write(const QString& key, const QString& value)
{
    if (m_memoryOnly) {
        return m_memory.write(key, value);
    }
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    auto* job = new QKeychain::WritePasswordJob(m_serviceName);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    job->setTextData(value);
    // Captures a copy of the value, so that it can still be kept in memory if the keychain turns
    // out to be missing.
    QObject::connect(job, &QKeychain::Job::finished, job, [this, promise, job, key, value] {
        const auto error = job->error();
        if (backendMissing(error)) {
            qCInfo(lcPlatform) << "No keychain on this system; the session is kept in memory only";
            m_memoryOnly = true;
            m_memory.setValue(key, value);
        } else if (error != QKeychain::NoError) {
            promise->setException(SecureStoreError(job->errorString()));
        }
        promise->finish();
    });
    job->start();
    return promise->future();
}

QFuture<void> KeychainSecureStore::remove(const QString& key)
{
    if (m_memoryOnly) {
        return m_memory.remove(key);
    }
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    auto* job = new QKeychain::DeletePasswordJob(m_serviceName);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    QObject::connect(job, &QKeychain::Job::finished, job, [this, promise, job] {
        const auto error = job->error();
        if (backendMissing(error)) {
            m_memoryOnly = true;
        } else if (error != QKeychain::NoError && error != QKeychain::EntryNotFound) {
            // Removing a key that has no entry succeeds, as it does in the memory store.
            promise->setException(SecureStoreError(job->errorString()));
        }
        promise->finish();
    });
    job->start();
    return promise->future();
}

} // namespace bv::platform
