#include "platform/keychain_secure_store.h"
#include "platform/memory_secure_store.h"

#include <QTest>

#include <gtest/gtest.h>

namespace bv::platform {
namespace {

template <typename T>
T settle(QFuture<T> future)
{
    EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 30000));
    if constexpr (std::is_void_v<T>) {
        future.waitForFinished();
    } else {
        return future.result();
    }
}

// The same contract holds for the memory store and for the keychain (or its in-memory fallback on
// a system without one): a value reads back until it is removed, and removing nothing succeeds.
template <typename Store>
void checkRoundTrip(Store& store)
{
    const QString key = QStringLiteral("brevanto.session.test.%1").arg(QCoreApplication::applicationPid());
    settle(store.remove(key));
    EXPECT_EQ(settle(store.read(key)), std::nullopt);
    settle(store.write(key, QStringLiteral("{\"token\":\"Erdős\"}")));
    EXPECT_EQ(settle(store.read(key)), std::optional<QString>(QStringLiteral("{\"token\":\"Erdős\"}")));
    settle(store.remove(key));
    EXPECT_EQ(settle(store.read(key)), std::nullopt);
    settle(store.remove(key));
}

TEST(SecureStore, memoryStoreRoundTripsAndFailsOnRequest)
{
    MemorySecureStore store;
    checkRoundTrip(store);
    store.setFailWrites(true);
    EXPECT_THROW(settle(store.write(QStringLiteral("k"), QStringLiteral("v"))), SecureStoreError);
    EXPECT_FALSE(store.contains(QStringLiteral("k")));
}

TEST(SecureStore, keychainStoreRoundTripsOrKeepsTheValueInMemoryOnly)
{
    KeychainSecureStore store(QStringLiteral("BrevantoTest"));
    checkRoundTrip(store);
}

} // namespace
} // namespace bv::platform
