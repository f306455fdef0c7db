#include "store/workspace_repository.h"

#include "core/errors.h"
#include "core/uuid.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace bv::store {
namespace {

using bv::core::FormatError;

class WorkspaceRepositoryTest : public ::testing::Test
{
protected:
    WorkspaceRepositoryTest()
        : m_db(DocumentDb::open(m_dir.filePath(QStringLiteral("brevanto.db"))))
        , m_repo(*m_db)
    {
    }
    QTemporaryDir m_dir;
    std::unique_ptr<DocumentDb> m_db;
    WorkspaceRepository m_repo;
};

TEST_F(WorkspaceRepositoryTest, twoWritesInOneTransactionQueueConsecutiveBaseVersions)
{
    const Json first = {{"id", "t1"}, {"name", "Open"}};
    const Json second = {{"id", "t1"}, {"name", "Open 2"}};
    m_db->transaction([&](Transaction& t) {
        m_repo.writeRecord(t, kinds::Tournament, QStringLiteral("t1"), first);
        m_repo.writeRecord(t, kinds::Tournament, QStringLiteral("t1"), second);
    });
    const auto ops = m_repo.outboxOperations();
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_LT(ops[0].key, ops[1].key);
    EXPECT_EQ(ops[0].value["baseVersion"], Json(0));
    EXPECT_EQ(ops[1].value["baseVersion"], Json(1));
    EXPECT_EQ(ops[1].value["document"], second);
    EXPECT_NE(ops[0].value["operationId"], ops[1].value["operationId"]);
    EXPECT_TRUE(bv::core::isUuidText(QString::fromStdString(ops[0].value["operationId"].get<std::string>())));
    // The operation's keys come in the order the upload reads them.
    std::vector<std::string> keys;
    for (auto it = ops[0].value.begin(); it != ops[0].value.end(); ++it) {
        keys.push_back(it.key());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"kind", "tournamentId", "operationId", "baseVersion", "document", "deleted"}));
    EXPECT_EQ(m_db->get(stores::Metadata, "t1"), (Json{{"nextVersion", 2}, {"confirmedVersion", 0}}));
    EXPECT_EQ(m_db->get(stores::Tournaments, "t1"), second);
}

TEST_F(WorkspaceRepositoryTest, writeKeepsTheOtherKeysOfTheVersionRecord)
{
    m_db->transaction([&](Transaction& t) {
        t.put(stores::Metadata, "series/s1", Json{{"nextVersion", 4}, {"confirmedVersion", 9}});
        m_repo.writeRecord(t, kinds::Series, QStringLiteral("s1"), Json{{"id", "s1"}});
    });
    EXPECT_EQ(m_repo.outboxOperations().at(0).value["baseVersion"], Json(4));
    EXPECT_EQ(m_db->get(stores::Metadata, "series/s1"), (Json{{"nextVersion", 5}, {"confirmedVersion", 9}}));
}

TEST_F(WorkspaceRepositoryTest, localOnlyWriteQueuesNothing)
{
    m_db->transaction([&](Transaction& t) {
        m_repo.writeRecord(t, kinds::Tournament, QStringLiteral("demo"), Json{{"demo", true}}, true);
    });
    EXPECT_EQ(m_repo.outboxCount(), 0u);
    EXPECT_EQ(m_db->count(stores::Metadata), 0u);
    EXPECT_EQ(m_db->get(stores::Tournaments, "demo"), (Json{{"demo", true}}));
}

TEST_F(WorkspaceRepositoryTest, deletingAPlayerLeavesATombstoneAndQueuesTheDeletion)
{
    const Json doc = {{"schemaVersion", 1}, {"id", "p1"}};
    m_db->transaction([&](Transaction& t) { m_repo.writeRecord(t, kinds::Player, QStringLiteral("p1"), doc, false, true); });
    EXPECT_EQ(m_db->get(stores::Players, "p1"), (Json{{"schemaVersion", 1}, {"id", "p1"}, {"_deleted", true}}));
    const auto op = m_repo.outboxOperations().at(0).value;
    EXPECT_EQ(op["kind"], Json("player"));
    EXPECT_EQ(op["tournamentId"], Json("p1"));
    EXPECT_EQ(op["deleted"], Json(true));
    EXPECT_EQ(op["document"], doc);
    EXPECT_TRUE(m_db->get(stores::Metadata, "player/p1"));
    EXPECT_TRUE(m_repo.listDocuments(kinds::Player).empty());
}

TEST_F(WorkspaceRepositoryTest, listingSkipsOnlyBooleanTombstonesInKeyOrder)
{
    m_db->transaction([&](Transaction& t) {
        t.put(stores::Tournaments, "c", Json{{"id", "c"}, {"_deleted", "true"}});
        t.put(stores::Tournaments, "a", Json{{"id", "a"}, {"_deleted", false}});
        t.put(stores::Tournaments, "b", Json{{"id", "b"}, {"_deleted", true}});
    });
    const auto docs = m_repo.listDocuments(kinds::Tournament);
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_EQ(docs[0]["id"], Json("a"));
    EXPECT_EQ(docs[1]["id"], Json("c"));
}

TEST_F(WorkspaceRepositoryTest, unknownKindsAreRefused)
{
    for (const QString& kind : {QStringLiteral("team"), QStringLiteral("tournaments"), QString()}) {
        SCOPED_TRACE(kind.toStdString());
        try {
            m_repo.listDocuments(kind);
            ADD_FAILURE() << "listed";
        } catch (const FormatError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Unknown workspace record."));
        }
        EXPECT_THROW(m_db->transaction([&](Transaction& t) { m_repo.writeRecord(t, kind, QStringLiteral("x"), Json::object()); }),
                     FormatError);
    }
    EXPECT_EQ(workspaceRecordKey(kinds::Tournament, QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(workspaceRecordKey(kinds::Series, QStringLiteral("x")), QStringLiteral("series/x"));
}

TEST_F(WorkspaceRepositoryTest, pendingFilterTakesOperationsWithoutKindAsTournaments)
{
    m_db->transaction([&](Transaction& t) {
        t.put(stores::Outbox, 1, Json{{"tournamentId", "x"}});
        t.put(stores::Outbox, 2, Json{{"kind", "tournament"}, {"tournamentId", "x"}});
        t.put(stores::Outbox, 3, Json{{"kind", "player"}, {"tournamentId", "x"}});
        t.put(stores::Outbox, 4, Json{{"kind", "tournament"}, {"tournamentId", "y"}});
    });
    EXPECT_EQ(m_db->count(stores::Outbox, pendingOperationFilter(kinds::Tournament, QStringLiteral("x"))), 2u);
    const auto players = m_db->find(stores::Outbox, Finder::where(pendingOperationFilter(kinds::Player, QStringLiteral("x"))));
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0].key, RecordKey(3));
}

TEST_F(WorkspaceRepositoryTest, failedStepAfterTheWriteLeavesNothingBehind)
{
    EXPECT_THROW(m_db->transaction([&](Transaction& t) {
        m_repo.writeRecord(t, kinds::Tournament, QStringLiteral("t1"), Json{{"id", "t1"}});
        throw bv::core::StateError(QStringLiteral("refused"));
    }),
                 bv::core::StateError);
    EXPECT_EQ(m_repo.outboxCount(), 0u);
    EXPECT_EQ(m_db->count(stores::Metadata), 0u);
    EXPECT_EQ(m_db->count(stores::Tournaments), 0u);
}

} // namespace
} // namespace bv::store
