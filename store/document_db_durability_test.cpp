#include "store/document_db.h"

#include "core/errors.h"
#include "core/json.h"
#include "store/crc32.h"
#include "store/db_file.h"
#include "store/document_db_test_fixture.h"

#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace bv::store {
namespace {

using bv::core::LoadError;
using testing::DocumentDbTest;
using testing::linesOf;
using testing::readFile;
using testing::writeFile;

// A disk that is full: writes take what fits and then fail, as the system's do.
class FullDisk
{
public:
    explicit FullDisk(std::size_t bytesLeft = 0) { DbFile::setSpaceLeftForTesting(bytesLeft); }
    ~FullDisk() { DbFile::setSpaceLeftForTesting(std::nullopt); }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
};

// An intact workspace whose rewrite is due opens on a full disk as it is, and says so; a save that
// does not fit is refused whole, and the file stays as it was.
TEST_F(DocumentDbTest, aFullDiskOpensTheIntactFileAndRefusesWholeSavesOnly)
{
    std::string content = "{\"version\":1,\"brevanto-db\":1}\n";
    for (int i = 0; i < 10; ++i) {
        content += "{\"key\":\"a\",\"store\":\"s\",\"value\":" + std::to_string(i) + "}\n";
    }
    content += "{\"key\":\"b\",\"store\":\"s\",\"value\":\"kept\"}\n";
    writeFile(path(), content);
    const QString full =
        QStringLiteral("The disk is full, so %1 could not be written. Free some space, then try again.").arg(path());
    {
        FullDisk disk;
        auto db = DocumentDb::open(path());
        EXPECT_EQ(db->get("s", "a"), Json(9));
        ASSERT_TRUE(db->storageNotice().has_value());
        EXPECT_TRUE(db->storageNotice()->startsWith(QStringLiteral("The disk is full.")));
        EXPECT_EQ(readFile(path()), content);
        EXPECT_FALSE(QFile::exists(tempPath()));

        for (const std::size_t room : {std::size_t(0), std::size_t(10), std::size_t(60)}) {
            SCOPED_TRACE(room);
            DbFile::setSpaceLeftForTesting(room);
            try {
                db->transaction([](Transaction& t) {
                    t.put("s", "a", Json(10));
                    t.put("s", "c", Json("new"));
                });
                FAIL() << "saved on a full disk";
            } catch (const LoadError& error) {
                EXPECT_EQ(error.message(), full);
            }
            EXPECT_EQ(readFile(path()), content);
            EXPECT_EQ(db->get("s", "a"), Json(9));
            EXPECT_FALSE(db->get("s", "c"));
        }

        // Room again: the save goes through, and the database is whole.
        DbFile::setSpaceLeftForTesting(std::nullopt);
        db->transaction([](Transaction& t) { t.put("s", "c", Json("new")); });
    }
    auto db = DocumentDb::open(path());
    EXPECT_EQ(db->get("s", "a"), Json(9));
    EXPECT_EQ(db->get("s", "b"), Json("kept"));
    EXPECT_EQ(db->get("s", "c"), Json("new"));
    EXPECT_FALSE(db->storageNotice());
    EXPECT_EQ(linesOf(readFile(path())).size(), 4u);
}

// On a full disk a commit that a crash cut short at the end is cut off in place; damage that only a
// rewrite mends fails the opening with a sentence that says why.
TEST_F(DocumentDbTest, aFullDiskMendsACutShortEndInPlaceAndRefusesOtherRepairs)
{
    const std::string whole = "{\"version\":1,\"brevanto-db\":1}\n{\"key\":\"a\",\"store\":\"s\",\"value\":1}\n";
    const std::string cut = "{\"txn\":2,\"bytes\":80,\"crc32\":1}\n{\"key\":\"b\",\"store\":\"s\",\"value\":2}\n{\"key\":\"c\",\"st";
    writeFile(path(), whole + cut);
    {
        FullDisk disk;
        auto db = DocumentDb::open(path());
        EXPECT_EQ(db->get("s", "a"), Json(1));
        EXPECT_FALSE(db->get("s", "b"));
        EXPECT_EQ(readFile(path()), whole);
        DbFile::setSpaceLeftForTesting(std::nullopt);
        db->transaction([](Transaction& t) { t.put("s", "d", Json(4)); });
    }
    {
        auto db = DocumentDb::open(path());
        EXPECT_EQ(db->count("s"), 2u);
    }

    const std::string damaged = whole + "{\"key\":\"x\",\"store\"}\n{\"key\":\"e\",\"store\":\"s\",\"value\":5}\n";
    writeFile(path(), damaged);
    FullDisk disk;
    try {
        DocumentDb::open(path());
        FAIL() << "repaired on a full disk";
    } catch (const LoadError& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("The disk is full, so "))) << error.message().toStdString();
    }
    EXPECT_EQ(readFile(path()), damaged);
}

// A commit cut at any byte must come back whole or not at all.
TEST_F(DocumentDbTest, commitCutAtAnyByteIsAllOrNothing)
{
    std::string before;
    std::string after;
    {
        auto db = DocumentDb::open(path());
        db->transaction([](Transaction& t) { t.put("tournaments", "t1", Json::parse(R"({"v":0})")); });
        before = readFile(path());
        db->transaction([](Transaction& t) {
            t.put("tournaments", "t1", Json::parse(R"({"v":1,"name":"Open \u00e9t\u00e9"})"));
            t.add("outbox", Json::parse(R"({"tournamentId":"t1","baseVersion":0})"));
            t.put("metadata", "t1", Json::parse(R"({"nextVersion":1,"confirmedVersion":0})"));
        });
        after = readFile(path());
    }
    ASSERT_GT(after.size(), before.size());
    for (std::size_t cut = before.size(); cut <= after.size(); ++cut) {
        SCOPED_TRACE(cut);
        writeFile(path(), after.substr(0, cut));
        auto db = DocumentDb::open(path());
        const bool whole = db->get("tournaments", "t1") == Json::parse(R"({"v":1,"name":"Open \u00e9t\u00e9"})");
        EXPECT_EQ(whole, cut == after.size() || cut == after.size() - 1);
        EXPECT_EQ(db->count("outbox"), whole ? 1u : 0u);
        EXPECT_EQ(db->get("metadata", "t1").has_value(), whole);
        if (!whole) {
            EXPECT_EQ(db->get("tournaments", "t1"), Json::parse(R"({"v":0})"));
        }
    }
}

// A child process commits transactions of three records in a loop and reports each success on a
// pipe; it is killed at random moments. After every kill the file must hold every reported commit,
// and every record only together with the rest of its transaction.
TEST_F(DocumentDbTest, survivesKillsAtRandomMoments)
{
    std::mt19937 random(20261215);
    std::set<int> reported;
    int next = 0;
    const std::string padding(3000, 'x');
    for (int round = 0; round < 200; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            try {
                auto db = DocumentDb::open(path());
                for (int n = next;; ++n) {
                    db->transaction([&](Transaction& t) {
                        const std::string id = "t" + std::to_string(n % 40);
                        Json doc = {{"n", n}, {"padding", padding}};
                        t.put("tournaments", RecordKey::fromUtf8(id), doc);
                        t.add("outbox", Json{{"tournamentId", id}, {"n", n}});
                        t.put("metadata", RecordKey::fromUtf8(id), Json{{"nextVersion", n}});
                    });
                    if (::write(fds[1], &n, sizeof n) != sizeof n) {
                        ::_exit(3);
                    }
                }
            } catch (...) {
                ::_exit(2);
            }
        }
        ::close(fds[1]);
        // Kill only once the child is saving, at a random moment of its loop.
        int first = 0;
        ASSERT_EQ(::read(fds[0], &first, sizeof first), static_cast<ssize_t>(sizeof first));
        reported.insert(first);
        ::usleep(static_cast<useconds_t>(random() % 6000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself with " << WEXITSTATUS(status);
        int n = 0;
        while (::read(fds[0], &n, sizeof n) == sizeof n) {
            reported.insert(n);
        }
        ::close(fds[0]);

        auto db = DocumentDb::open(path());
        std::set<int> inOutbox;
        for (const auto& op : db->find("outbox")) {
            inOutbox.insert(op.value["n"].get<int>());
        }
        int newest = -1;
        for (const auto& doc : db->find("tournaments")) {
            const int number = doc.value["n"].get<int>();
            newest = std::max(newest, number);
            ASSERT_TRUE(inOutbox.contains(number)) << number;
            ASSERT_EQ(db->get("metadata", doc.key), (Json{{"nextVersion", number}}));
        }
        for (const int number : inOutbox) {
            const std::string id = "t" + std::to_string(number % 40);
            ASSERT_GE(db->get("tournaments", RecordKey::fromUtf8(id)).value()["n"].get<int>(), number);
        }
        for (const int number : reported) {
            ASSERT_TRUE(inOutbox.contains(number)) << "reported commit " << number << " lost";
        }
        next = std::max(newest, reported.empty() ? -1 : *reported.rbegin()) + 1;
        // Keep the outbox from growing without end, as an upload would.
        if (db->count("outbox") > 200) {
            db->transaction([&](Transaction& t) {
                for (const auto& key : t.findKeys("outbox", {std::nullopt, false, 100})) {
                    const auto value = t.get("outbox", key).value();
                    reported.erase(value["n"].get<int>());
                    t.remove("outbox", key);
                }
            });
        }
    }
}

} // namespace
} // namespace bv::store
