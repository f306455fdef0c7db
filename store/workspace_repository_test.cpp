/*
 * Runs the repository's writes against real database files in temporary directories and checks
 * what each leaves in the document store, the outbox and the version record. The fixture tests get
 * a fresh database each, while the replacement tests use a file of their own, so pending
 * operations have to be found from the file alone. Version records are compared as whole JSON
 * values, so a stray or missing key fails a test as a wrong number does.
 */
#include "store/workspace_repository.h"

#include "core/errors.h"
#include "core/tournament.h"
#include "core/uuid.h"

#include <QFile>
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
    // Declaration order is initialisation order: the directory must exist before a file is opened
    // in it, and the repository keeps a reference to the open database. Destruction runs
    // backwards, so the database is closed before its directory is removed.
    QTemporaryDir m_dir;
    std::unique_ptr<DocumentDb> m_db;
    WorkspaceRepository m_repo;
};

// Only an operation left by an earlier transaction is replaced, so two writes inside one
// transaction queue two operations. The base versions step 0, 1 and "nextVersion" ends at 2, while
// "confirmedVersion" stays 0 because nothing was uploaded.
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
    // Iteration has to give the order of writing: sorted keys would start with "baseVersion" and
    // fail the comparison below.
    for (auto it = ops[0].value.begin(); it != ops[0].value.end(); ++it) {
        keys.push_back(it.key());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"kind", "tournamentId", "operationId", "baseVersion", "document", "deleted"}));
    EXPECT_EQ(m_db->get(stores::Metadata, "t1"), (Json{{"nextVersion", 2}, {"confirmedVersion", 0}}));
    EXPECT_EQ(m_db->get(stores::Tournaments, "t1"), second);
}

// The pending operation of a record is found again in the file by the next start, however it was
// written, and a later write takes its place instead of queueing the record's whole document again.
TEST(OutboxReplacementTest, aPendingOperationOfTheFileIsReplacedAfterReopening)
{
    struct Case
    {
        const char* name;
        bool asTournament; // saved as a tournament (the document's text) or written as a value
    };
    for (const Case& c : {Case{"a value", false}, Case{"a tournament's text", true}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("brevanto.db"));
        const QString id = QStringLiteral("10000000-0000-4000-8000-000000000001");
        // Each call runs its own transaction, which is what makes the operation of the call before
        // it replaceable.
        const auto write = [&](WorkspaceRepository& repo, const QString& name) {
            repo.database().transaction([&](Transaction& t) {
                if (c.asTournament) {
                    bv::core::Tournament tournament(name);
                    tournament.id = id;
                    repo.saveTournament(t, tournament);
                } else {
                    repo.writeRecord(t, kinds::Series, id, Json{{"id", id.toStdString()}, {"name", name.toStdString()}});
                }
            });
        };
        const QString key = c.asTournament ? id : workspaceRecordKey(kinds::Series, id);
        {
            auto db = DocumentDb::open(path);
            WorkspaceRepository repo(*db);
            // Starting at 4 tells a kept base version from a fresh one. "First" queues on 4 and
            // raises "nextVersion" to 5; "Second" and "Third" take its place and leave both
            // numbers as they are.
            db->transaction([&](Transaction& t) {
                t.put(stores::Metadata, RecordKey(key), Json{{"nextVersion", 4}, {"confirmedVersion", 4}});
            });
            write(repo, QStringLiteral("First"));
            write(repo, QStringLiteral("Second"));
        }
        // The first database and repository ended with the block above, so this pair knows of the
        // pending operation only what the file says.
        auto db = DocumentDb::open(path);
        WorkspaceRepository repo(*db);
        write(repo, QStringLiteral("Third"));
        const auto ops = repo.outboxOperations();
        ASSERT_EQ(ops.size(), 1u);
        EXPECT_EQ(ops[0].value["baseVersion"], Json(4));
        EXPECT_EQ(ops[0].value["document"]["name"], Json("Third"));
        EXPECT_EQ(db->get(stores::Metadata, RecordKey(key)), (Json{{"nextVersion", 5}, {"confirmedVersion", 4}}));
    }
}

// A file of an earlier version holds an operation per edit (and, older still, operations without
// "kind", which are a tournament's): it opens as it is, its operations stay queued in their order for
// upload, and a new edit takes the place of the last one only, on the same base version.
TEST(OutboxReplacementTest, aFileWithAnOperationPerEditStillOpensAndUploadsItsOperationsInOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("brevanto.db"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // After the header, each line is one record. The key "series/s1" of "metadata" comes twice
        // and the later line counts, so "nextVersion" starts at 3, not 2. Operation 3 has no
        // "kind" and must still be found as the one of tournament t1.
        file.write(R"({"version":1,"brevanto-db":1}
{"key":"s1","store":"series","value":{"id":"s1","name":"Third"}}
{"key":1,"store":"outbox","value":{"kind":"series","tournamentId":"s1","operationId":"a","baseVersion":0,"document":{"id":"s1","name":"First"},"deleted":false}}
{"key":2,"store":"outbox","value":{"kind":"series","tournamentId":"s1","operationId":"b","baseVersion":1,"document":{"id":"s1","name":"Second"},"deleted":false}}
{"key":"series/s1","store":"metadata","value":{"nextVersion":2,"confirmedVersion":0}}
{"key":"t1","store":"tournaments","value":{"id":"t1"}}
{"key":3,"store":"outbox","value":{"tournamentId":"t1","operationId":"c","baseVersion":0,"document":{"id":"t1"},"deleted":false}}
{"key":"t1","store":"metadata","value":{"nextVersion":1,"confirmedVersion":0}}
{"key":4,"store":"outbox","value":{"kind":"series","tournamentId":"s1","operationId":"d","baseVersion":2,"document":{"id":"s1","name":"Third"},"deleted":false}}
{"key":"series/s1","store":"metadata","value":{"nextVersion":3,"confirmedVersion":0}}
)");
    }
    auto db = DocumentDb::open(path);
    WorkspaceRepository repo(*db);
    // The two writes concern different records, so each replaces the last pending operation of its
    // own record: key 4 for the series and key 3 for the tournament.
    db->transaction([&](Transaction& t) {
        repo.writeRecord(t, kinds::Series, QStringLiteral("s1"), Json{{"id", "s1"}, {"name", "Fourth"}});
        repo.writeRecord(t, kinds::Tournament, QStringLiteral("t1"), Json{{"id", "t1"}, {"name", "Open"}});
    });
    const auto ops = repo.outboxOperations();
    ASSERT_EQ(ops.size(), 4u);
    // Listed in key order with the base versions: keys 1 and 2 keep their documents, key 3 now
    // carries "Open" on base version 0, and key 4 carries "Fourth" on base version 2.
    const std::vector<std::pair<std::string, qint64>> expected{{"First", 0}, {"Second", 1}, {"Open", 0}, {"Fourth", 2}};
    for (std::size_t i = 0; i < ops.size(); ++i) {
        SCOPED_TRACE(i);
        // Keys 1 to 4 without a gap show that no operation was added or moved to the end of the
        // queue.
        EXPECT_EQ(ops[i].key, RecordKey(qint64(i + 1)));
        EXPECT_EQ(ops[i].value["document"].value("name", std::string()), expected[i].first);
        EXPECT_EQ(ops[i].value["baseVersion"], Json(expected[i].second));
    }
    EXPECT_EQ(ops[0].value["operationId"], Json("a"));
    EXPECT_EQ(ops[1].value["operationId"], Json("b"));
    // Replacing raises no version: both records read as the file left them.
    EXPECT_EQ(db->get(stores::Metadata, "series/s1"), (Json{{"nextVersion", 3}, {"confirmedVersion", 0}}));
    EXPECT_EQ(db->get(stores::Metadata, "t1"), (Json{{"nextVersion", 1}, {"confirmedVersion", 0}}));
}

TEST_F(WorkspaceRepositoryTest, writeKeepsTheOtherKeysOfTheVersionRecord)
{
    m_db->transaction([&](Transaction& t) {
        // A confirmed version above the next one makes any change to it visible: the write may
        // take 4 as its base and store 5, but must carry the 9 over. The record is put in the same
        // transaction, so the write has to read it from there.
        t.put(stores::Metadata, "series/s1", Json{{"nextVersion", 4}, {"confirmedVersion", 9}});
        m_repo.writeRecord(t, kinds::Series, QStringLiteral("s1"), Json{{"id", "s1"}});
    });
    EXPECT_EQ(m_repo.outboxOperations().at(0).value["baseVersion"], Json(4));
    EXPECT_EQ(m_db->get(stores::Metadata, "series/s1"), (Json{{"nextVersion", 5}, {"confirmedVersion", 9}}));
}

TEST_F(WorkspaceRepositoryTest, localOnlyWriteQueuesNothing)
{
    m_db->transaction([&](Transaction& t) {
        // The last argument is localOnly: the document is stored, but neither an operation nor a
        // version record may appear.
        m_repo.writeRecord(t, kinds::Tournament, QStringLiteral("demo"), Json{{"demo", true}}, true);
    });
    EXPECT_EQ(m_repo.outboxCount(), 0u);
    EXPECT_EQ(m_db->count(stores::Metadata), 0u);
    EXPECT_EQ(m_db->get(stores::Tournaments, "demo"), (Json{{"demo", true}}));
}

TEST_F(WorkspaceRepositoryTest, deletingAPlayerLeavesATombstoneAndQueuesTheDeletion)
{
    const Json doc = {{"schemaVersion", 1}, {"id", "p1"}};
    // The arguments after the document are localOnly = false and deleted = true, so the deletion
    // is queued for upload. The marker "_deleted" belongs to the stored document alone; the
    // operation has its own "deleted" flag and the plain document.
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
        // The text "true" is no tombstone, as only the boolean counts. The records are put as c,
        // a, b, so the expected a, c also shows that the listing sorts by key.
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
    // The plural "tournaments" names a store, not a kind, and must be refused like any unknown
    // word.
    for (const QString& kind : {QStringLiteral("team"), QStringLiteral("tournaments"), QString()}) {
        SCOPED_TRACE(kind.toStdString());
        try {
            m_repo.listDocuments(kind);
            // Without this, a call that returned normally would pass unnoticed, since the message
            // is checked only in the handler.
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
        // Operation 1 has no "kind" and operation 2 names the tournament, so both match tournament
        // x. Operation 3 differs in kind and 4 in id, which proves that the filter tests both
        // fields.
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
    // The exception leaves the callback after the write has been made, so the transaction has to
    // undo the document, the queued operation and the version record together.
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
