/*
 * Runs sign-in, a record write, an upload and sign-out against a real database file in a temporary
 * directory, with a fake service and an in-memory secure store. The fixture builds a chain in
 * which each object works on the one before: database, repository, storage, session, client. The
 * single test takes its steps in order, and later checks rely on the state that earlier steps
 * left.
 */
#include "store/repository_service_storage.h"

#include "core/uuid.h"
#include "store/account_client.h"
#include "store/account_session.h"
#include "store/conflict_resolution.h"
#include "store/document_db.h"
#include "store/testing/session_fixture.h"
#include "store/workspace_repository.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace bv::store {
namespace {

using testing::failureText;
using testing::resultOf;

// The session and the synchronization on the real workspace database file.
class RepositoryServiceStorageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion returns from SetUp at once, so no database is opened without a
        // directory for it.
        ASSERT_TRUE(m_dir.isValid());
        db = DocumentDb::open(m_dir.filePath(QStringLiteral("brevanto.db")));
        repository = std::make_unique<WorkspaceRepository>(*db);
        storage = std::make_unique<RepositoryServiceStorage>(*repository);
        session = std::make_unique<AccountSession>(*storage, secureStore, service.baseUrl());
        client = std::make_unique<AccountClient>(*session);
        service.addAccount(QStringLiteral("ada@example.com"), QStringLiteral("correct horse battery"));
    }

    // Members are destroyed in reverse order: the client goes first, then what it refers to, and
    // the database before its directory.
    QTemporaryDir m_dir;
    testing::FakeService service;
    platform::MemorySecureStore secureStore;
    std::unique_ptr<DocumentDb> db;
    std::unique_ptr<WorkspaceRepository> repository;
    std::unique_ptr<RepositoryServiceStorage> storage;
    std::unique_ptr<AccountSession> session;
    std::unique_ptr<AccountClient> client;
};

TEST_F(RepositoryServiceStorageTest, signsInUploadsAndSignsOutThroughTheDatabase)
{
    resultOf(client->signInWithPassword(QStringLiteral("ada@example.com"), QStringLiteral("correct horse battery")));
    EXPECT_EQ(repository->setting(QStringLiteral("scope")),
              Json((session->baseUrl() + QStringLiteral("|ada@example.com")).toStdString()));

    const QString id = core::newUuidV4();
    db->transaction([&](Transaction& t) {
        repository->writeRecord(t, QStringLiteral("tournament"), id, Json{{"id", id.toStdString()}, {"name", "Open"}});
    });
    EXPECT_EQ(resultOf(session->synchronize(QSet<QString>{id})), QStringLiteral("1 changes uploaded."));
    EXPECT_EQ(repository->outboxCount(), 0u);
    // The one write took version 1 and the upload confirmed it, so both numbers are 1.
    EXPECT_EQ(db->get(stores::Metadata, RecordKey(id)), Json::parse(R"({"nextVersion":1,"confirmedVersion":1})"));

    // A failing step keeps nothing: the database refuses a write outside the known stores' rules.
    EXPECT_FALSE(failureText(storage->transact([](ServiceTransaction& t) {
                     // Written before the throw, so the later absence of x shows that the write
                     // was undone, not that it was never made.
                     t.write(QStringLiteral("settings"), QStringLiteral("x"), Json(1));
                     throw core::StateError(QStringLiteral("stop"));
                 })).isEmpty());
    EXPECT_FALSE(repository->setting(QStringLiteral("x")).has_value());

    resultOf(client->signOut());
    EXPECT_EQ(repository->setting(QStringLiteral("signedOut")), Json(true));
}

} // namespace
} // namespace bv::store
