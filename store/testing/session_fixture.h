#pragma once

#include "platform/memory_secure_store.h"
#include "store/account_client.h"
#include "store/account_session.h"
#include "store/service_client.h"
#include "store/testing/event_loop_waits.h"
#include "store/testing/fake_service.h"
#include "store/testing/memory_service_storage.h"

#include <QFuture>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

#include <ostream>

// Lets test failures show texts as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace bv::store::testing {

// The result of a future that must succeed.
template <typename T>
T resultOf(QFuture<T> future)
{
    EXPECT_TRUE(waitFor(future)) << "the operation did not finish";
    if constexpr (std::is_void_v<T>) {
        future.waitForFinished();
    } else {
        return future.result();
    }
}

// The text a user sees for the failure of a future; empty when it succeeded.
template <typename T>
QString failureText(QFuture<T> future)
{
    EXPECT_TRUE(waitFor(future)) << "the operation did not finish";
    try {
        future.waitForFinished();
    } catch (const std::exception& error) {
        return userErrorMessage(error);
    }
    return {};
}

// A session of a workspace held in memory against a local service, with short time limits.
class SessionFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        session = std::make_unique<AccountSession>(storage, secureStore, service.baseUrl());
        ServiceTimeLimits limits;
        limits.tokenCheck = std::chrono::milliseconds(3000);
        limits.synchronization = std::chrono::milliseconds(3000);
        limits.auth = std::chrono::milliseconds(3000);
        limits.deletion = std::chrono::milliseconds(3000);
        session->setTimeLimits(limits);
        client = std::make_unique<AccountClient>(*session);
    }

    // Signs in by password through the service; the account is created first.
    void signIn(const QString& email = QStringLiteral("ada@example.com"),
                const QString& password = QStringLiteral("correct horse battery"))
    {
        service.addAccount(email, password);
        resultOf(client->signInWithPassword(email, password));
        ASSERT_TRUE(session->isSignedIn());
    }

    QString settingText(const char* key) const
    {
        const auto value = storage.get(QStringLiteral("settings"), QString::fromLatin1(key));
        return value && value->is_string() ? QString::fromStdString(value->get<std::string>()) : QString();
    }

    FakeService service;
    MemoryServiceStorage storage;
    platform::MemorySecureStore secureStore;
    std::unique_ptr<AccountSession> session;
    std::unique_ptr<AccountClient> client;
};

} // namespace bv::store::testing
