/*
 * Runs one round trip of remove, read and write against the memory store and the keychain store,
 * the latter also against a real Secret Service. That last test runs its own body in two
 * processes: the parent builds a temporary home and starts this same program again inside a
 * private D-Bus session, and the child, recognised by an environment variable, does the checks.
 * The parent then judges the child by its exit status and printed output.
 */
#include "platform/keychain_secure_store.h"
#include "platform/memory_secure_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace bv::platform {
namespace {

// Waits by processing events, because the stores complete on the asking thread, which a plain
// blocking wait would hold up. A stored failure is rethrown here, which is how SecureStoreError
// reaches EXPECT_THROW.
template <typename T>
T settle(QFuture<T> future)
{
    EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 30000));
    if constexpr (std::is_void_v<T>) {
        // There is no result to fetch from a void future, but this call still rethrows its
        // exception.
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
    // The process id keeps test runs going on at the same time from touching each other's entry.
    const QString key = QStringLiteral("brevanto.session.test.%1").arg(QCoreApplication::applicationPid());
    // Clears what an interrupted run with the same process id may have left, so that the next read
    // starts from nothing.
    settle(store.remove(key));
    EXPECT_EQ(settle(store.read(key)), std::nullopt);
    // The letter ő is outside Latin-1, so a store that narrows the text to one byte per character
    // fails the comparison.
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
    // A refused write must leave nothing behind under the key.
    EXPECT_FALSE(store.contains(QStringLiteral("k")));
}

TEST(SecureStore, keychainStoreRoundTripsOrKeepsTheValueInMemoryOnly)
{
    KeychainSecureStore store(QStringLiteral("BrevantoTest"));
    checkRoundTrip(store);
}

// Set in the child process that runs inside a private D-Bus session with a keyring of its own.
constexpr char SecretServiceChild[] = "BV_SECRET_SERVICE_CHILD";

TEST(SecureStore, keychainStoreKeepsTheValueInARealSecretService)
{
    // This branch runs in the child. It must return before the code below, which would otherwise
    // start another child.
    if (qEnvironmentVariableIsSet(SecretServiceChild)) {
        KeychainSecureStore store(QStringLiteral("BrevantoTest"));
        checkRoundTrip(store);
        EXPECT_FALSE(store.usesMemoryFallback());
        // A second store reads what the first wrote: the value is in the keyring, not in memory.
        const QString key = QStringLiteral("brevanto.session.shared");
        settle(store.write(key, QStringLiteral("value")));
        KeychainSecureStore other(QStringLiteral("BrevantoTest"));
        EXPECT_EQ(settle(other.read(key)), std::optional<QString>(QStringLiteral("value")));
        EXPECT_FALSE(other.usesMemoryFallback());
        return;
    }
    const QString session = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
    const QString keyring = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
    if (session.isEmpty() || keyring.isEmpty()) {
        GTEST_SKIP() << "No Secret Service can be started here (dbus-run-session and gnome-keyring-daemon are needed).";
    }
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString runtime = home.filePath(QStringLiteral("run"));
    ASSERT_TRUE(QDir().mkpath(runtime));
    // The XDG rules ask for a runtime directory that its owner alone can access.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(SecretServiceChild), QStringLiteral("1"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // Drops the inherited address of the desktop's own bus; dbus-run-session supplies the one of
    // the new session.
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    // The keyring is unlocked with a throw-away password; exit code 77 says it could not start.
    const QString script = QStringLiteral(
        "printf 'brevanto-test' | \"$1\" --unlock --components=secrets >/dev/null 2>&1 || exit 77; "
        "exec \"$0\" --gtest_filter=SecureStore.keychainStoreKeepsTheValueInARealSecretService");
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // After "sh -c script" the next two arguments become $0 and $1: this test program and the
    // keyring daemon. The script ends in exec, so the exit code seen here is the test program's
    // own.
    child.start(session,
                {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                 QCoreApplication::applicationFilePath(), keyring});
    ASSERT_TRUE(child.waitForStarted(10000));
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished();
        FAIL() << "the keyring test did not end within a minute";
    }
    const QString output = QString::fromUtf8(child.readAll());
    if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 77) {
        GTEST_SKIP() << "gnome-keyring-daemon could not start here: " << output.toStdString();
    }
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // Exit code 0 is not enough: a child that skipped the test, or whose filter matched none, also
    // ends with 0 but reports 0 tests passed.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

} // namespace
} // namespace bv::platform
