#include "store/document_db.h"

#include "core/errors.h"
#include "core/json.h"
#include "store/crc32.h"
#include "store/db_file.h"
#include "store/db_line.h"
#include "store/document_db_test_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace bv::store {
namespace {

using bv::core::LoadError;
using testing::DocumentDbTest;
using testing::keysOf;
using testing::linesOf;
using testing::readFile;
using testing::writeFile;

TEST_F(DocumentDbTest, writesTheLineFormatAndReadsItBack)
{
    {
        auto db = DocumentDb::open(path());
        db->transaction([](Transaction& t) { t.put("settings", "theme", Json("dark")); });
        db->transaction([](Transaction& t) { t.remove("settings", "theme"); });
        db->transaction([](Transaction& t) { t.put("outbox", 7, Json::parse(R"({"b":1.0,"a":[1,"x"]})")); });
    }
    const auto lines = linesOf(readFile(path()));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], R"({"version":1,"brevanto-db":1})");
    EXPECT_EQ(lines[1], R"({"key":"theme","store":"settings","value":"dark"})");
    EXPECT_EQ(lines[2], R"({"key":"theme","deleted":true,"store":"settings"})");
    EXPECT_EQ(lines[3], R"({"key":7,"store":"outbox","value":{"b":1.0,"a":[1,"x"]}})");

    auto db = DocumentDb::open(path());
    EXPECT_FALSE(db->get("settings", "theme"));
    // Key order of the value and the real number's fraction survive the round trip.
    EXPECT_EQ(db->get("outbox", 7)->dump(), R"({"b":1.0,"a":[1,"x"]})");
}

// Large commits, of one line and of several, end the file at their last byte, and each follows the
// one before straight on.
TEST_F(DocumentDbTest, largeCommitsEndTheFileAtTheirLastLine)
{
    const std::string large(std::size_t{3} << 20, 'x');
    {
        auto db = DocumentDb::open(path());
        db->transaction([&](Transaction& t) { t.put("s", "a", Json(large)); });
        db->transaction([&](Transaction& t) {
            t.put("s", "b", Json(large));
            t.put("s", "c", Json("small"));
        });
    }
    const std::string content = readFile(path());
    ASSERT_EQ(content.back(), '\n');
    EXPECT_EQ(content.find('\0'), std::string::npos);
    EXPECT_EQ(static_cast<qint64>(content.size()), QFileInfo(path()).size());
    const auto lines = linesOf(content);
    EXPECT_EQ(lines[1], R"({"key":"a","store":"s","value":")" + large + R"("})");
    auto db = DocumentDb::open(path());
    EXPECT_EQ(db->get("s", "b"), Json(large));
    EXPECT_EQ(db->get("s", "c"), Json("small"));
}

TEST_F(DocumentDbTest, recordsThatShareOneTextWriteTheirOwnLines)
{
    // An operation around a document, and the document itself as a view into the operation's text.
    const std::string document = R"({"id":"t","name":"Erdős"})";
    const std::string head = R"({"kind":"tournament","document":)";
    const SharedText operation = SharedText::of(head + document + "}");
    {
        auto db = DocumentDb::open(path());
        db->transaction([&](Transaction& t) {
            t.putText(
                "tournaments", "t", SharedText{operation.owner, operation.text.substr(head.size(), document.size())});
            t.addText("outbox", operation);
            t.put("metadata", "t", Json::parse(R"({"nextVersion":1})"));
        });
        EXPECT_EQ(db->get("tournaments", "t"), Json::parse(document));
        EXPECT_EQ(db->get("outbox", RecordKey(1)), Json::parse(std::string(operation.text)));
        // A rewrite writes the lines as the commit did.
        db->compact();
    }
    const auto lines = linesOf(readFile(path()));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], R"({"key":"t","store":"metadata","value":{"nextVersion":1}})");
    EXPECT_EQ(lines[2],
              R"({"key":1,"store":"outbox","value":{"kind":"tournament","document":{"id":"t","name":"Erdős"}}})");
    EXPECT_EQ(lines[3], R"({"key":"t","store":"tournaments","value":{"id":"t","name":"Erdős"}})");
    auto db = DocumentDb::open(path());
    EXPECT_EQ(db->get("tournaments", "t"), Json::parse(document));
}

TEST_F(DocumentDbTest, largeRecordsOfAStoreKeptOnDiskReadBackFromTheFile)
{
    const auto large = [](char c) {
        return Json::object({{"document", std::string(std::size_t{200} << 10, c)}});
    };
    const auto onDisk = [](const DocumentDb& db, const RecordKey& key) {
        bool found = false;
        db.read("outbox", [&](const DocumentDb::RecordRefs& records) {
            for (const auto& [k, record] : records) {
                found = found || (*k == key && record->isOnDisk());
            }
        });
        return found;
    };
    auto db = DocumentDb::open(path());
    db->keepOnDisk("outbox");
    db->transaction([&](Transaction& t) {
        t.addText("outbox", large('a').dump());
        t.addText("outbox", Json::object({{"document", "small"}}).dump());
        t.putText("tournaments", "t", large('t').dump());
    });
    db->transaction([&](Transaction& t) { t.addText("outbox", large('b').dump()); });
    // Only the large lines of that store stay out of memory, and each reads as it was written.
    EXPECT_TRUE(onDisk(*db, RecordKey(1)));
    EXPECT_FALSE(onDisk(*db, RecordKey(2)));
    EXPECT_TRUE(onDisk(*db, RecordKey(3)));
    EXPECT_EQ(db->get("outbox", RecordKey(1)), large('a'));
    EXPECT_EQ(db->get("outbox", RecordKey(3)), large('b'));
    EXPECT_EQ(db->get("tournaments", "t"), large('t'));

    // A rewrite moves every line: they are read from the new file, and so is a commit made after it.
    db->compact();
    db->transaction([&](Transaction& t) { t.addText("outbox", large('c').dump()); });
    db->transaction([&](Transaction& t) { t.remove("outbox", RecordKey(1)); });
    EXPECT_TRUE(onDisk(*db, RecordKey(3)));
    EXPECT_EQ(db->find("outbox").size(), 3u);
    const auto found = db->find("outbox", Finder::where(Filter::equals("document", large('c')["document"])));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].key, RecordKey(4));
    EXPECT_EQ(found[0].value, large('c'));
    EXPECT_EQ(db->get("outbox", RecordKey(3)), large('b'));
    EXPECT_EQ(db->get("outbox", RecordKey(4)), large('c'));
    db->compact();
    db.reset();
    db = DocumentDb::open(path());
    EXPECT_EQ(db->get("outbox", RecordKey(3)), large('b'));
    EXPECT_EQ(db->get("outbox", RecordKey(4)), large('c'));

    // A file cut short behind the database's back is a failure to read, never another value.
    db->keepOnDisk("outbox");
    db->transaction([&](Transaction& t) { t.addText("outbox", large('d').dump()); });
    ASSERT_EQ(::truncate(QFile::encodeName(path()).constData(), QFileInfo(path()).size() - 1000), 0);
    EXPECT_THROW(db->get("outbox", RecordKey(5)), LoadError);
}

TEST_F(DocumentDbTest, readsFilesOfOtherWritersWithoutMarkers)
{
    // Another installation's file: its own format key, lines of one commit without any marker, a
    // later header, text and integer keys.
    writeFile(path(),
              "{\"version\":1,\"sembast\":1}\n"
              "{\"key\":\"b\",\"store\":\"tournaments\",\"value\":{\"n\":1}}\n"
              "{\"key\":1,\"store\":\"outbox\",\"value\":{\"op\":1}}\n"
              "{\"key\":\"a\",\"store\":\"tournaments\",\"value\":{\"n\":2}}\n"
              "{\"version\":1,\"sembast\":1}\n"
              "{\"key\":\"b\",\"store\":\"tournaments\",\"value\":{\"n\":3}}\n");
    auto db = DocumentDb::open(path());
    const auto records = db->find("tournaments");
    EXPECT_EQ(keysOf(records), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(records[1].value, Json::parse(R"({"n":3})"));
    EXPECT_EQ(db->count("outbox"), 1u);
    db->transaction([](Transaction& t) { EXPECT_EQ(t.add("outbox", Json(2)), 2); });
    EXPECT_EQ(linesOf(readFile(path()))[0], R"({"version":1,"sembast":1})");
}

TEST_F(DocumentDbTest, failedTransactionKeepsNothing)
{
    auto db = DocumentDb::open(path());
    db->transaction([](Transaction& t) { t.put("s", "keep", Json(1)); });
    const std::string before = readFile(path());
    EXPECT_THROW(db->transaction([](Transaction& t) {
        t.put("s", "keep", Json(2));
        t.put("s", "new", Json(3));
        t.add("outbox", Json(4));
        throw bv::core::StateError(QStringLiteral("refused"));
    }),
                 bv::core::StateError);
    EXPECT_EQ(readFile(path()), before);
    EXPECT_EQ(db->get("s", "keep"), Json(1));
    EXPECT_FALSE(db->get("s", "new"));
    EXPECT_EQ(db->count("outbox"), 0u);
    // Nested transactions would commit apart from their outer one.
    EXPECT_THROW(db->transaction([&](Transaction&) { db->transaction([](Transaction&) {}); }), bv::core::StateError);
}

TEST_F(DocumentDbTest, transactionSeesItsOwnWritesInOrder)
{
    auto db = DocumentDb::open(path());
    db->transaction([](Transaction& t) {
        t.put("s", "b", Json(1));
        t.put("s", "d", Json(1));
    });
    db->transaction([](Transaction& t) {
        t.put("s", "c", Json(2));
        t.put("s", "a", Json(2));
        t.remove("s", "d");
        t.put("s", "b", Json(2));
        EXPECT_EQ(keysOf(t.find("s")), (std::vector<std::string>{"a", "b", "c"}));
        EXPECT_EQ(t.get("s", "b"), Json(2));
        EXPECT_FALSE(t.exists("s", "d"));
        EXPECT_EQ(t.count("s", Filter::equals("", Json(2))), 0u); // an empty path names no field
        Finder last{std::nullopt, true, 2};
        EXPECT_EQ(keysOf(t.find("s", last)), (std::vector<std::string>{"c", "b"}));
    });
    db.reset();
    auto reopened = DocumentDb::open(path());
    EXPECT_EQ(keysOf(reopened->find("s")), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(reopened->get("s", "b"), Json(2));
}

// CRC-32 as zlib computes it, bit by bit (0xCBF43926 for "123456789").
std::uint32_t zlibCrc32(const std::string& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= static_cast<unsigned char>(byte);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ ((crc & 1u) != 0 ? 0xEDB88320u : 0u);
        }
    }
    return ~crc;
}

TEST_F(DocumentDbTest, transactionOfSeveralLinesIsFramedWithItsCountsAndChecksum)
{
    auto db = DocumentDb::open(path());
    db->transaction([](Transaction& t) { t.put("s", "z", Json(0)); });
    db->transaction([](Transaction& t) {
        t.put("s", "x", Json(1));
        t.put("s", "y", Json(1));
        t.remove("s", "z");
        t.put("s", "x", Json(2));
    });
    // One line per changed record with its final state, between an opening marker that counts the
    // lines and their bytes and a closing one; both carry the lines' CRC-32.
    const auto lines = linesOf(readFile(path()));
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[3], R"({"key":"x","store":"s","value":2})");
    EXPECT_EQ(lines[4], R"({"key":"y","store":"s","value":1})");
    EXPECT_EQ(lines[5], R"({"key":"z","deleted":true,"store":"s"})");
    const std::string body = lines[3] + '\n' + lines[4] + '\n' + lines[5] + '\n';
    const Json opening = Json::parse(lines[2]);
    EXPECT_EQ(opening["txn"], 3);
    EXPECT_EQ(opening["bytes"], body.size());
    EXPECT_EQ(Json::parse(lines[6]), (Json{{"txnEnd", 3}, {"crc32", opening["crc32"]}}));
    ASSERT_EQ(zlibCrc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(opening["crc32"].get<std::uint32_t>(), zlibCrc32(body));
}

// The checksum folds several bytes per step, by tables or by carry-less multiplication from 64 bytes
// on; every length, start and split of a run must give what the bitwise definition gives.
TEST(DbLineTest, checksumMatchesTheBitwiseDefinitionForEveryLengthAndSplit)
{
    std::string bytes;
    for (int i = 0; i < 4096; ++i) {
        bytes += static_cast<char>((i * 151 + 7 + i / 256) % 256);
    }
    using Checksum = std::uint32_t (*)(std::string_view, std::uint32_t);
    for (const Checksum checksum : {&computeCrc32, &computeCrc32ByTables}) {
        for (std::size_t length = 0; length <= 300; ++length) {
            for (const std::size_t start : {0, 1, 7}) {
                const std::string part = bytes.substr(start, length);
                SCOPED_TRACE(::testing::Message() << "length " << length << ", start " << start);
                ASSERT_EQ(checksum(part, 0), zlibCrc32(part));
                const std::size_t split = length / 3;
                ASSERT_EQ(checksum(std::string_view(part).substr(split), checksum(part.substr(0, split), 0)),
                          zlibCrc32(part));
            }
        }
        EXPECT_EQ(checksum(bytes, 0), zlibCrc32(bytes));
        EXPECT_EQ(checksum("123456789", 0), 0xCBF43926u);
    }
    EXPECT_EQ(DbLine::crc32(bytes), zlibCrc32(bytes));
}

TEST_F(DocumentDbTest, filtersMatchFieldsAndNestedFields)
{
    auto db = DocumentDb::open(path());
    db->transaction([](Transaction& t) {
        t.put("players", "p1", Json::parse(R"({"player":{"fideId":"720011"}})"));
        t.put("players", "p2", Json::parse(R"({"player":{"fideId":""}})"));
        t.put("players", "p3", Json::parse(R"({"player":"720011"})"));
        t.put("outbox", 1, Json::parse(R"({"kind":"tournament","tournamentId":"x"})"));
        t.put("outbox", 2, Json::parse(R"({"tournamentId":"x"})"));
        t.put("outbox", 3, Json::parse(R"({"kind":null,"tournamentId":"x"})"));
        t.put("outbox", 4, Json::parse(R"({"kind":"player","tournamentId":"x"})"));
        t.put("outbox", 5, Json::parse(R"({"kind":"tournament","tournamentId":"y"})"));
    });
    EXPECT_EQ(keysOf(db->find("players", Finder::where(Filter::equals("player.fideId", Json("720011"))))),
              (std::vector<std::string>{"p1"}));
    const Filter pending =
        Filter::allOf({Filter::equals("tournamentId", Json("x")),
                       Filter::anyOf({Filter::equals("kind", Json("tournament")), Filter::isNull("kind")})});
    EXPECT_EQ(keysOf(db->find("outbox", Finder::where(pending))), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(db->count("outbox", pending), 3u);
}

TEST_F(DocumentDbTest, generatedKeysKeepIncreasing)
{
    {
        auto db = DocumentDb::open(path());
        db->transaction([](Transaction& t) {
            EXPECT_EQ(t.add("outbox", Json(1)), 1);
            EXPECT_EQ(t.add("outbox", Json(2)), 2);
        });
        EXPECT_ANY_THROW(db->transaction([](Transaction& t) {
            t.add("outbox", Json(3));
            throw bv::core::StateError();
        }));
        db->transaction([](Transaction& t) { EXPECT_GT(t.add("outbox", Json(4)), 2); });
        db->transaction([](Transaction& t) { t.remove("outbox", 1); });
    }
    auto db = DocumentDb::open(path());
    db->transaction([](Transaction& t) { EXPECT_GT(t.add("outbox", Json(5)), 3); });
    const auto records = db->find("outbox");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].value, Json(2));
    EXPECT_EQ(records[2].value, Json(5));
}

TEST_F(DocumentDbTest, compactsWhenObsoleteLinesPassTheThreshold)
{
    auto db = DocumentDb::open(path());
    db->transaction([](Transaction& t) {
        for (int i = 0; i < 30; ++i) {
            t.put("s", RecordKey(QString::number(100 + i)), Json(i));
        }
    });
    // 33 lines; five rewrites of one record make 5 obsolete lines (and the two markers 7), which is
    // below a fifth of the file.
    for (int i = 0; i < 5; ++i) {
        db->transaction([&](Transaction& t) { t.put("s", "100", Json(-i)); });
    }
    EXPECT_EQ(linesOf(readFile(path())).size(), 38u);
    EXPECT_EQ(db->obsoleteLineCount(), 7u);
    // 39 lines with 9 that a rewrite drops (the deletion line too): more than 20 %.
    db->transaction([](Transaction& t) { t.remove("s", "101"); });
    const auto lines = linesOf(readFile(path()));
    EXPECT_EQ(lines.size(), 30u);
    EXPECT_EQ(lines[1], R"({"key":"100","store":"s","value":-4})");
    EXPECT_FALSE(QFile::exists(tempPath()));
    EXPECT_EQ(db->obsoleteLineCount(), 0u);
    db.reset();
    auto reopened = DocumentDb::open(path());
    EXPECT_EQ(reopened->count("s"), 29u);
}

// A large record edited often among many small ones: its replaced lines are few, but they are
// most of the file's bytes. The file stays within a few times what its live records hold.
TEST_F(DocumentDbTest, theFileStaysWithinAFewTimesItsLiveRecordsWhenLargeRecordsChange)
{
    auto db = DocumentDb::open(path());
    db->transaction([](Transaction& t) {
        for (int i = 0; i < 2000; ++i) {
            t.put("small", RecordKey(QString::number(i)), Json(i));
        }
    });
    const std::string large(200 * 1024, 'x');
    std::size_t largest = 0;
    for (int edit = 0; edit < 60; ++edit) {
        db->transaction([&](Transaction& t) { t.put("large", "doc", Json(large + std::to_string(edit))); });
        largest = std::max(largest, std::size_t(QFileInfo(path()).size()));
    }
    const std::size_t live = readFile(path()).size() - db->obsoleteByteCount();
    EXPECT_LT(largest, 10 * live);
    EXPECT_LT(db->obsoleteLineCount() * 5, db->lineCount()) << "not compacted for its lines";
    db.reset();
    EXPECT_EQ(DocumentDb::open(path())->get("large", "doc"), Json(large + "59"));
}

// Two large records and a few small ones, the small ones edited until the file is worth rewriting:
// a file of that size is rewritten on another thread, so the commit that finds it worth rewriting
// leaves the file in its place for now.
class LargeFileRewriteTest : public DocumentDbTest
{
protected:
    // The commits meanwhile find the rewrite still under way, whatever the thread's speed.
    void SetUp() override { DocumentDb::holdRewritesForTesting(true); }
    void TearDown() override
    {
        DocumentDb::holdRewritesForTesting(false);
        DbFile::setSpaceLeftForTesting(std::nullopt);
    }

    const std::string m_large = std::string(std::size_t{5} << 19, 'x'); // 2.5 MiB
    int m_lastEdit = 0;

    std::unique_ptr<DocumentDb> openWithRewriteUnderWay()
    {
        auto db = DocumentDb::open(path());
        db->transaction([&](Transaction& t) {
            t.put("docs", "a", Json(m_large + "a0"));
            t.put("docs", "b", Json(m_large + "b0"));
            for (int i = 0; i < 10; ++i) {
                t.put("small", RecordKey(QString::number(i)), Json(i));
            }
        });
        while (m_lastEdit < 20 && !db->rewriteUnderWay()) {
            const std::string before = readFile(path());
            ++m_lastEdit;
            db->transaction([&](Transaction& t) { t.put("small", "0", Json(-m_lastEdit)); });
            if (db->rewriteUnderWay()) {
                // The file is the one the commits appended to, with the replaced lines still in it.
                EXPECT_EQ(readFile(path()).substr(0, before.size()), before);
            }
        }
        EXPECT_TRUE(db->rewriteUnderWay());
        return db;
    }

    // Commits meanwhile: a large record replaced, one removed, one added, a small one changed.
    void changeMeanwhile(DocumentDb& db) const
    {
        db.transaction([&](Transaction& t) { t.put("docs", "a", Json(m_large + "a1")); });
        db.transaction([&](Transaction& t) { t.remove("docs", "b"); });
        db.transaction([&](Transaction& t) {
            t.put("docs", "c", Json("c"));
            t.put("small", "1", Json(11));
        });
    }

    void expectEverythingCommitted(const DocumentDb& db) const
    {
        EXPECT_EQ(db.get("docs", "a"), Json(m_large + "a1"));
        EXPECT_FALSE(db.get("docs", "b"));
        EXPECT_EQ(db.get("docs", "c"), Json("c"));
        EXPECT_EQ(db.get("small", "0"), Json(-m_lastEdit));
        EXPECT_EQ(db.get("small", "1"), Json(11));
        EXPECT_EQ(db.count("small"), 10u);
    }
};

TEST_F(LargeFileRewriteTest, aLargeFileIsRewrittenBesideTheCommitsThatGoOnAndKeepsThem)
{
    auto db = openWithRewriteUnderWay();
    db->awaitRewrite();
    changeMeanwhile(*db);

    // A crash before a commit took the rewrite: the file as it is holds every commit, and the
    // opening removes the rewrite.
    {
        QTemporaryDir crashed;
        const QString copy = crashed.filePath(QStringLiteral("brevanto.db"));
        writeFile(copy, readFile(path()));
        ASSERT_TRUE(QFile::exists(tempPath()));
        writeFile(crashed.filePath(QStringLiteral("~brevanto.db")), readFile(tempPath()));
        auto reopened = DocumentDb::open(copy);
        expectEverythingCommitted(*reopened);
        EXPECT_FALSE(QFile::exists(crashed.filePath(QStringLiteral("~brevanto.db"))));
    }

    const std::size_t linesBefore = linesOf(readFile(path())).size();
    DocumentDb::holdRewritesForTesting(false);
    db->transaction([&](Transaction& t) { t.put("small", "2", Json(12)); });
    EXPECT_FALSE(db->rewriteUnderWay());
    EXPECT_FALSE(QFile::exists(tempPath()));
    // The header and the twelve records as the rewrite began; the four records changed since, the
    // deletion of b among them; the commit's line.
    const auto lines = linesOf(readFile(path()));
    EXPECT_LT(lines.size(), linesBefore);
    EXPECT_EQ(lines.size(), 18u);
    EXPECT_EQ(db->lineCount(), lines.size());
    EXPECT_EQ(lines.back(), R"({"key":"2","store":"small","value":12})");
    expectEverythingCommitted(*db);
    // Later commits append to the new file.
    db->transaction([&](Transaction& t) { t.put("small", "3", Json(13)); });
    db.reset();
    auto reopened = DocumentDb::open(path());
    expectEverythingCommitted(*reopened);
    EXPECT_EQ(reopened->get("small", "2"), Json(12));
    EXPECT_EQ(reopened->get("small", "3"), Json(13));
}

// The commit that would put the rewrite in the file's place finds the disk full: the file stays as
// it was, the commit is refused like any other on a full disk, and the next one goes to the file.
TEST_F(LargeFileRewriteTest, aRewriteThatCannotTakeTheFilesPlaceLeavesTheFileAsItWas)
{
    auto db = openWithRewriteUnderWay();
    changeMeanwhile(*db);
    db->awaitRewrite();
    DocumentDb::holdRewritesForTesting(false);
    DbFile::setSpaceLeftForTesting(0);
    EXPECT_THROW(db->transaction([&](Transaction& t) { t.put("small", "2", Json(12)); }), LoadError);
    DbFile::setSpaceLeftForTesting(std::nullopt);
    EXPECT_FALSE(QFile::exists(tempPath()));
    EXPECT_EQ(db->get("small", "2"), Json(2));
    db->transaction([&](Transaction& t) { t.put("small", "3", Json(13)); });
    expectEverythingCommitted(*db);
    db.reset();
    auto reopened = DocumentDb::open(path());
    expectEverythingCommitted(*reopened);
    EXPECT_EQ(reopened->get("small", "2"), Json(2));
    EXPECT_EQ(reopened->get("small", "3"), Json(13));
}

TEST_F(LargeFileRewriteTest, aRewriteUnderWayWhenTheDatabaseClosesLeavesTheFileWhole)
{
    auto db = openWithRewriteUnderWay();
    changeMeanwhile(*db);
    db.reset();
    EXPECT_FALSE(QFile::exists(tempPath()));
    expectEverythingCommitted(*DocumentDb::open(path()));
}

TEST_F(DocumentDbTest, recoversTheTemporaryFileOfAnInterruptedRewrite)
{
    const std::string whole = "{\"version\":1,\"brevanto-db\":1}\n{\"key\":\"a\",\"store\":\"s\",\"value\":1}\n";
    // Cut after the old file was removed: the temporary file is the database.
    writeFile(tempPath(), whole);
    EXPECT_EQ(DocumentDb::open(path())->get("s", "a"), Json(1));
    EXPECT_FALSE(QFile::exists(tempPath()));
    // Cut while the temporary file was written: the old file holds everything.
    writeFile(tempPath(), "{\"version\":1,\"brevanto-db\":1}\n{\"key\":\"a\",\"sto");
    EXPECT_EQ(DocumentDb::open(path())->get("s", "a"), Json(1));
    EXPECT_FALSE(QFile::exists(tempPath()));
}

TEST_F(DocumentDbTest, refusesAFileWithAValueCodec)
{
    writeFile(path(), "{\"version\":1,\"brevanto-db\":1,\"codec\":\"x\"}\n");
    try {
        DocumentDb::open(path());
        FAIL() << "opened";
    } catch (const LoadError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Invalid codec signature"));
    }
}

// A FIFO in the file's place would make the opening wait for a writer for ever, and a folder there
// cannot be read: both are refused with a sentence. A FIFO in the temporary file's place is replaced.
TEST_F(DocumentDbTest, aWorkspacePathThatIsNoRegularFileIsRefused)
{
    const QString message = QStringLiteral("The workspace file %1 is not a regular file.").arg(path());
    ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
    try {
        DocumentDb::open(path());
        FAIL() << "opened a FIFO";
    } catch (const LoadError& error) {
        EXPECT_EQ(error.message(), message);
    }
    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("brevanto.db")));
    try {
        DocumentDb::open(path());
        FAIL() << "opened a folder";
    } catch (const LoadError& error) {
        EXPECT_EQ(error.message(), message);
    }
    ASSERT_TRUE(QDir(m_dir.path()).rmdir(QStringLiteral("brevanto.db")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(tempPath()).constData(), 0600), 0);
    auto db = DocumentDb::open(path());
    db->transaction([](Transaction& t) { t.put("s", "a", Json(1)); });
    db->compact();
    EXPECT_TRUE(QFileInfo(path()).isFile());
    EXPECT_FALSE(QFile::exists(tempPath()));
}

} // namespace
} // namespace bv::store
