#include "store/document_db.h"

#include "core/errors.h"
#include "core/json.h"
#include "store/crc32.h"
#include "store/db_file.h"
#include "store/db_line.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <random>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bv::store {
namespace {

using bv::core::LoadError;

std::string readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll().toStdString();
}

void writeFile(const QString& path, const std::string& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content.data(), static_cast<qint64>(content.size()));
}

std::vector<std::string> linesOf(const std::string& content)
{
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < content.size()) {
        const auto nl = content.find('\n', pos);
        lines.push_back(content.substr(pos, nl - pos));
        pos = nl == std::string::npos ? content.size() : nl + 1;
    }
    return lines;
}

std::vector<std::string> keysOf(const std::vector<Record>& records)
{
    std::vector<std::string> keys;
    for (const auto& r : records) {
        keys.push_back(r.key.toText().toStdString());
    }
    return keys;
}

class DocumentDbTest : public ::testing::Test
{
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("brevanto.db")); }
    QString tempPath() const { return m_dir.filePath(QStringLiteral("~brevanto.db")); }
    QTemporaryDir m_dir;
};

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
                SCOPED_TRACE(testing::Message() << "length " << length << ", start " << start);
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

QStringList damagedCopies(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("brevanto.db.damaged-*")}, QDir::Files, QDir::Name);
}

TEST_F(DocumentDbTest, skipsBadLinesAndRewritesTheFile)
{
    const std::string header = "{\"version\":1,\"brevanto-db\":1}\n";
    const std::string good = "{\"key\":\"a\",\"store\":\"s\",\"value\":1}\n";
    const struct
    {
        const char* name;
        std::string badLine;
        // A commit that a crash cut short was never reported as saved: dropping it loses nothing.
        bool keepsCopy;
    } cases[] = {
        {"not JSON", "{\"key\":\"b\",\"store\n", true},
        {"not an object", "[1,2]\n", true},
        {"empty line", "\n", true},
        {"record without value", "{\"key\":\"a\",\"store\":\"s\"}\n", true},
        {"deletion that is not true", "{\"key\":\"a\",\"deleted\":\"true\",\"store\":\"s\"}\n", true},
        {"neither key nor version", "{\"hello\":1}\n", true},
        {"key of another type", "{\"key\":[1],\"store\":\"s\",\"value\":2}\n", true},
        {"announced transaction cut short", "{\"txn\":3}\n{\"key\":\"a\",\"store\":\"s\",\"value\":9}\n", false},
        {"torn last line", "{\"key\":\"a\",\"store\":\"s\",\"val", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& copy : damagedCopies(m_dir.path())) {
            QFile::remove(m_dir.filePath(copy));
        }
        writeFile(path(), header + good + c.badLine);
        auto db = DocumentDb::open(path());
        EXPECT_EQ(db->find("s").size(), 1u);
        EXPECT_EQ(db->get("s", "a"), Json(1));
        EXPECT_EQ(readFile(path()), header + good);
        const QStringList copies = damagedCopies(m_dir.path());
        ASSERT_EQ(copies.size(), c.keepsCopy ? 1 : 0);
        if (c.keepsCopy) {
            EXPECT_EQ(readFile(m_dir.filePath(copies[0])), header + good + c.badLine);
        }
    }
}

TEST_F(DocumentDbTest, everyDamagedOpeningKeepsItsOwnCopy)
{
    const std::string header = "{\"version\":1,\"brevanto-db\":1}\n";
    const std::string first = header + "{\"key\":\"a\",\"store\":\"s\",\"value\":1}\n[1]\n";
    const std::string second = header + "{\"key\":\"a\",\"store\":\"s\",\"value\":2}\n[2]\n";
    writeFile(path(), first);
    DocumentDb::open(path());
    // An intact file makes no copy and removes none.
    DocumentDb::open(path());
    writeFile(path(), second);
    DocumentDb::open(path());
    const QStringList copies = damagedCopies(m_dir.path());
    ASSERT_EQ(copies.size(), 2);
    std::set<std::string> contents{readFile(m_dir.filePath(copies[0])), readFile(m_dir.filePath(copies[1]))};
    EXPECT_EQ(contents, (std::set<std::string>{first, second}));
    EXPECT_TRUE(
        copies[0].contains(QRegularExpression(QStringLiteral("^brevanto\\.db\\.damaged-\\d{8}T\\d{6}\\.\\d{3}Z"))));
}

// The commits of one file: single-line ones and transactions of several lines, each record named for
// its commit.
struct CommitFile
{
    std::string content;
    std::vector<std::vector<std::string>> commits;
};

CommitFile writeCommits(const QString& path)
{
    const std::vector<std::vector<std::string>> commits = {{"a"}, {"g1", "g2", "g3"}, {"b"}, {"h1", "h2"}, {"c"}};
    {
        auto db = DocumentDb::open(path);
        for (const auto& commit : commits) {
            db->transaction([&](Transaction& t) {
                for (const auto& key : commit) {
                    t.put("s", RecordKey::fromUtf8(key), Json{{"name", key}, {"n", 12345}});
                }
            });
        }
    }
    return {readFile(path), commits};
}

std::string replaceOnce(std::string text, const std::string& from, const std::string& to)
{
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// A transaction is kept only whole, and damage to one never takes the commits after it along.
TEST_F(DocumentDbTest, damagedTransactionIsDroppedWholeAndAloneWhateverWasHit)
{
    const CommitFile file = writeCommits(path());
    const auto markerOf = [&](std::size_t lines) {
        for (const auto& line : linesOf(file.content)) {
            if (line.starts_with("{\"txn\":" + std::to_string(lines) + ",")) {
                return line;
            }
        }
        ADD_FAILURE() << "no marker";
        return std::string();
    };
    const std::string marker = markerOf(3);
    const auto lines = linesOf(file.content);
    const auto markerAt = std::find(lines.begin(), lines.end(), marker);
    ASSERT_LT(markerAt + 4, lines.end());
    const std::string closing = *(markerAt + 4);
    ASSERT_TRUE(closing.starts_with("{\"txnEnd\":3,"));
    const std::string bytesText = marker.substr(marker.find("\"bytes\":") + 8);
    const std::string g2 = R"({"key":"g2","store":"s","value":{"name":"g2","n":12345}})";
    const std::string g3 = R"({"key":"g3","store":"s","value":{"name":"g3","n":12345}})";
    const struct
    {
        const char* name;
        std::string content;
        bool keepsG;
    } cases[] = {
        {"a member is no JSON any more", replaceOnce(file.content, g2, g2.substr(0, 20)), false},
        {"a member is other valid JSON", replaceOnce(file.content, g2, replaceOnce(g2, "12345", "12845")), false},
        {"the count grew", replaceOnce(file.content, marker, replaceOnce(marker, "\"txn\":3", "\"txn\":5")), true},
        {"the count shrank", replaceOnce(file.content, marker, replaceOnce(marker, "\"txn\":3", "\"txn\":2")), true},
        {"the count is gone", replaceOnce(file.content, marker, replaceOnce(marker, "\"txn\":3", "\"txn\":0")), true},
        {"the byte count changed",
         replaceOnce(file.content, marker, replaceOnce(marker, "\"bytes\":" + bytesText.substr(0, 2), "\"bytes\":9")),
         true},
        {"the opening checksum changed",
         replaceOnce(file.content,
                     marker,
                     marker.substr(0, marker.size() - 2) + (marker[marker.size() - 2] == '0' ? "1}" : "0}")),
         true},
        {"the closing marker is no JSON any more", replaceOnce(file.content, closing, closing.substr(0, 9)), true},
        {"the closing marker is lost", replaceOnce(file.content, closing + "\n", ""), true},
        {"the closing marker is lost and a member damaged",
         replaceOnce(replaceOnce(file.content, closing + "\n", ""), g2, replaceOnce(g2, "12345", "12845")),
         false},
        {"a line feed is lost", replaceOnce(file.content, g2 + "\n", g2), false},
        {"a line feed is added", replaceOnce(file.content, g2, replaceOnce(g2, ",\"n\"", "\n,\"n\"")), false},
        {"a byte is lost", replaceOnce(file.content, g3, replaceOnce(g3, "12345", "1234")), false},
        {"a byte is added", replaceOnce(file.content, g3, replaceOnce(g3, "12345", "123456")), false},
        {"the marker is no JSON any more", replaceOnce(file.content, marker, marker.substr(0, 12)), true},
        {"an older marker with a damaged member",
         replaceOnce(replaceOnce(file.content, marker, "{\"txn\":3}"), g2, g2.substr(0, 20)),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path(), c.content);
        auto db = DocumentDb::open(path());
        std::set<std::string> expected;
        for (const auto& commit : file.commits) {
            if (commit.front() != "g1" || c.keepsG) {
                expected.insert(commit.begin(), commit.end());
            }
        }
        const auto keys = keysOf(db->find("s"));
        EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()), expected);
    }
}

// One byte in place of a line feed glues a framing line to its neighbour; a damaged opening marker
// leaves a transaction with its closing marker only. Every transaction whose lines check is kept, and
// the others are dropped whole, never applied in part.
TEST_F(DocumentDbTest, framingDamageKeepsEveryTransactionThatChecks)
{
    const std::vector<std::vector<std::string>> commits = {{"a"}, {"g1", "g2", "g3"}, {"h1", "h2"}, {"c"}};
    {
        auto db = DocumentDb::open(path());
        for (const auto& commit : commits) {
            db->transaction([&](Transaction& t) {
                for (const auto& key : commit) {
                    t.put("s", RecordKey::fromUtf8(key), Json{{"name", key}, {"n", 12345}});
                }
            });
        }
    }
    const std::string content = readFile(path());
    const auto lines = linesOf(content);
    const auto lineStarting = [&](const std::string& start) {
        const auto it = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(start); });
        EXPECT_NE(it, lines.end()) << start;
        return it == lines.end() ? std::string() : *it;
    };
    const std::string openG = lineStarting("{\"txn\":3,");
    const std::string closeG = lineStarting("{\"txnEnd\":3,");
    const std::string openH = lineStarting("{\"txn\":2,");
    const std::string g1 = lineStarting("{\"key\":\"g1\"");
    const std::string g2 = lineStarting("{\"key\":\"g2\"");
    const auto replaceFeedAfter = [&](const std::string& line, char byte) {
        return replaceOnce(content, line + "\n", line + std::string(1, byte));
    };
    const std::string otherG1 = replaceOnce(g1, "12345", "12845");
    const std::set<std::string> all = {"a", "g1", "g2", "g3", "h1", "h2", "c"};
    const std::set<std::string> withoutG = {"a", "h1", "h2", "c"};
    const struct
    {
        const char* name;
        std::string content;
        std::set<std::string> expected;
    } cases[] = {
        {"the line feed after a closing marker is replaced", replaceFeedAfter(closeG, 'x'), all},
        {"the line feed after a closing marker is replaced by a brace", replaceFeedAfter(closeG, '{'), all},
        {"the line feed after a closing marker is replaced by a byte that is not UTF-8",
         replaceFeedAfter(closeG, '\xff'),
         all},
        {"the line feed after an opening marker is replaced", replaceFeedAfter(openG, ' '), all},
        {"the line feed after an opening marker is replaced and its first record damaged",
         replaceOnce(replaceFeedAfter(openG, ' '), g1, otherG1),
         withoutG},
        {"the line feed between two records is replaced", replaceFeedAfter(g1, 'x'), all},
        {"the line feed between two records is replaced and a record damaged",
         replaceOnce(replaceFeedAfter(g1, 'x'), g2, replaceOnce(g2, "12345", "12845")),
         withoutG},
        {"the opening marker cannot be read", replaceOnce(content, openG, openG.substr(0, 14) + "?"), all},
        {"the opening marker cannot be read and a record is damaged",
         replaceOnce(replaceOnce(content, openG, openG.substr(0, 14) + "?"), g2, replaceOnce(g2, "12345", "12845")),
         withoutG},
        {"the opening marker cannot be read and a record is no JSON any more",
         replaceOnce(replaceOnce(content, openG, openG.substr(0, 14) + "?"), g2, g2.substr(0, 20)),
         withoutG},
        {"the closing marker and the next opening marker cannot be read",
         replaceOnce(replaceOnce(content, closeG, closeG.substr(0, 9)), openH, openH.substr(0, 9)),
         all},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path(), c.content);
        std::set<std::string> keys;
        {
            auto db = DocumentDb::open(path());
            for (const auto& key : keysOf(db->find("s"))) {
                keys.insert(key);
            }
        }
        EXPECT_EQ(keys, c.expected);
        // The rewrite keeps exactly that.
        auto again = DocumentDb::open(path());
        EXPECT_EQ(again->count("s"), c.expected.size());
    }
}

// In the earlier marker format ({"txn": n} before the lines, no closing marker and no checksum) a count
// raised past the next marker takes no later commit along.
TEST_F(DocumentDbTest, raisedCountOfTheEarlierMarkerFormatKeepsTheLaterCommits)
{
    const CommitFile file = writeCommits(path());
    std::string older;
    for (const auto& line : linesOf(file.content)) {
        if (line.starts_with("{\"txnEnd\":")) {
            continue;
        }
        if (line.starts_with("{\"txn\":")) {
            older += line.substr(0, line.find(',')) + "}\n";
            continue;
        }
        older += line + "\n";
    }
    const std::set<std::string> all = {"a", "g1", "g2", "g3", "b", "h1", "h2", "c"};
    for (const int count : {3, 4, 5, 9}) {
        SCOPED_TRACE(count);
        writeFile(path(), replaceOnce(older, "{\"txn\":3}", "{\"txn\":" + std::to_string(count) + "}"));
        auto db = DocumentDb::open(path());
        const auto keys = keysOf(db->find("s"));
        EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()), all);
    }
}

// The records that a file of record lines holds by the reading of the JSON parser: lines that parse as
// objects with a key, a text store and a value (or a true "deleted") count, every other line is
// skipped. The files below hold no headers after the first line and no transaction markers.
bool isRecordLine(const Json& object)
{
    // Deeper than the reader's limit (one level more for the line around the value) is damage.
    if (!object.is_discarded() && bv::core::nestsDeeperThan(object, bv::core::MaxJsonNestingDepth + 1)) {
        return false;
    }
    if (object.is_discarded() || !object.is_object() || !object.contains("key") || !object.contains("store")
        || !object["store"].is_string() || !(object["key"].is_string() || object["key"].is_number_integer())) {
        return false;
    }
    return object.contains("value") || object.value("deleted", Json()) == Json(true);
}

std::map<std::string, std::map<RecordKey, Json>> parserReading(const std::vector<std::string>& lines)
{
    std::map<std::string, std::map<RecordKey, Json>> stores;
    for (const auto& line : lines) {
        const Json object = Json::parse(line, nullptr, false);
        if (!isRecordLine(object)) {
            continue;
        }
        const Json& key = object["key"];
        const RecordKey recordKey =
            key.is_string() ? RecordKey::fromUtf8(key.get<std::string>()) : RecordKey(key.get<qint64>());
        auto& store = stores[object["store"].get<std::string>()];
        if (object.contains("value")) {
            store.insert_or_assign(recordKey, object["value"]);
        } else {
            store.erase(recordKey);
        }
    }
    return stores;
}

void expectSameRecords(DocumentDb& db, const std::map<std::string, std::map<RecordKey, Json>>& expected)
{
    for (const auto& [store, records] : expected) {
        SCOPED_TRACE(store);
        const auto found = db.find(store);
        ASSERT_EQ(found.size(), records.size());
        auto it = records.begin();
        for (const auto& record : found) {
            EXPECT_EQ(record.key, it->first);
            EXPECT_EQ(record.value.dump(), it->second.dump());
            ++it;
        }
    }
}

// The opening checks lines without building their values; it must take and refuse exactly the lines
// that the JSON parser takes and refuses, and find the same values in them.
TEST_F(DocumentDbTest, readsEachLineAsTheJsonParserDoes)
{
    const std::string header = "{\"version\":1,\"brevanto-db\":1}";
    const std::string good = "{\"key\":\"a\",\"store\":\"s\",\"value\":1}";
    const std::string deep = std::string(500, '[') + std::string(500, ']');
    const std::vector<std::string> lines = {
        R"({"store":"s","value":{"x":[1,2.5e3,-0,true,null,"\/\\\"\b\f\n\r\t"]},"key":"b"})",
        " { \"key\" : \"b\" , \"store\" : \"s\" , \"value\" : 2 } \r",
        R"({"k\u0065y":"b","st\u006Fre":"s","value":3})",
        R"({"key":"b\u00e9\ud83d\ude00","store":"s","value":4})",
        R"({"key":"b","store":"s","value":1,"value":5})",
        R"({"key":"b","store":"s","value":"\ud800"})",
        R"({"key":"b","store":"s","value":"\udc00x"})",
        R"({"key":"b","store":"s","value":"\u12"})",
        R"({"key":"b","store":"s","value":"\x"})",
        R"({"key":"b","store":"s","value":1e400})",
        R"({"key":"b","store":"s","value":-1E-400})",
        "{\"key\":\"b\",\"store\":\"s\",\"value\":" + std::string(400, '9') + "}",
        R"({"key":"b","store":"s","value":[1,]})",
        R"({"key":"b","store":"s","value":01})",
        R"({"key":"b","store":"s","value":1.})",
        R"({"key":"b","store":"s","value":-})",
        R"({"key":"b","store":"s","value":tru})",
        R"({"key":"b","store":"s","value":nul})",
        "{\"key\":\"b\",\"store\":\"s\",\"value\":\"tab\there\"}",
        "{\"key\":\"b\",\"store\":\"s\",\"value\":\"\x7F\"}",
        "\xEF\xBB\xBF{\"key\":\"b\",\"store\":\"s\",\"value\":6}",
        "{\"key\":\"b\",\"store\":\"s\",\"value\":" + deep + "}",
        "{\"key\":\"b\",\"store\":\"s\",\"value\":" + std::string(256, '[') + std::string(256, ']') + "}",
        "{\"key\":\"b\",\"store\":\"s\",\"value\":" + std::string(257, '[') + std::string(257, ']') + "}",
        "\xEF\xBB\xBF{\"key\":\"b\",\"store\":\"s\",\"value\":" + deep + "}",
        R"({"key":2,"store":"s","value":7})",
        R"({"key":-2,"store":"s","value":7})",
        R"({"key":2.0,"store":"s","value":7})",
        R"({"key":"b","deleted":true,"store":"s","value":8})",
        R"({"key":"a","deleted":true,"store":"s"})",
        R"({"key":"a","store":"s","deleted":true,"deleted":false})",
        R"({"key":"b","store":"s","value":{"a":{"b":"c"}}}x)",
        R"({"key":"b","store":"s","value":{"a":1}}})",
        R"({"key":"b","store":"s","value":{"a" 1}})",
        R"({"key":"b","store":"s","value":{"a":1,}})",
        R"({"key":"b","store":7,"value":1})",
        R"({"key":"b","value":1})",
        R"(["key","b"])",
        R"("key")",
        "",
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line.substr(0, 80));
        const std::vector<std::string> fileLines = {header, good, line};
        writeFile(path(), header + '\n' + good + '\n' + line + '\n');
        auto db = DocumentDb::open(path());
        expectSameRecords(*db, parserReading(fileLines));
        const bool taken = isRecordLine(Json::parse(line, nullptr, false));
        // A line taken stays as it was; a skipped one is gone after the rewrite.
        EXPECT_EQ(readFile(path()), taken ? header + '\n' + good + '\n' + line + '\n' : header + '\n' + good + '\n');
    }
}

// Random damage to record lines: whatever the parser makes of each line, the opening makes too.
TEST_F(DocumentDbTest, randomDamageIsReadAsTheJsonParserReadsIt)
{
    const std::vector<std::string> bases = {
        R"({"key":"p1","store":"players","value":{"name":"Erdős, Pál","rating":2105,"fideId":"700123","tags":[1,2.5,-3e2,true,false,null]}})",
        R"({"key":17,"store":"outbox","value":{"kind":"tournament","baseVersion":3,"document":{"id":"t\u00e9","rounds":[[{"w":1,"b":2,"r":"1-0"}]]},"deleted":false}})",
        R"({"key":"t1","deleted":true,"store":"tournaments"})",
        R"({"key":"t1","store":"tournaments","value":{"name":"Open \"Spring\"","dates":["2025-03-01"],"empty":{},"list":[]}})",
    };
    const std::string alphabet = "{}[]\":,\\/0123456789.eE+-tfnlrsu \t";
    std::mt19937 random(20261216);
    std::vector<std::string> lines = {"{\"version\":1,\"brevanto-db\":1}"};
    while (lines.size() < 1500) {
        std::string line = bases[random() % bases.size()];
        const int damages = 1 + static_cast<int>(random() % 3);
        for (int d = 0; d < damages; ++d) {
            std::size_t at = random() % (line.size() + 1);
            // Only ASCII bytes change, so the file stays UTF-8 and the opening stays lenient.
            while (at < line.size() && (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80) {
                ++at;
            }
            const char c = alphabet[random() % alphabet.size()];
            switch (random() % 3) {
            case 0:
                line.insert(at, 1, c);
                break;
            case 1:
                if (at < line.size() && static_cast<unsigned char>(line[at]) < 0x80) {
                    line[at] = c;
                }
                break;
            default:
                if (at < line.size() && static_cast<unsigned char>(line[at]) < 0x80) {
                    line.erase(at, 1);
                }
                break;
            }
        }
        const Json parsed = Json::parse(line, nullptr, false);
        if (!parsed.is_discarded() && parsed.is_object() && !parsed.contains("key")) {
            continue; // no headers or markers: the reading above does not model them
        }
        lines.push_back(line);
    }
    std::string content;
    for (const auto& line : lines) {
        content += line + '\n';
    }
    writeFile(path(), content);
    auto db = DocumentDb::open(path());
    expectSameRecords(*db, parserReading(std::vector<std::string>(lines.begin() + 1, lines.end())));
}

// A large file is read in parts on several threads; the parts must join into the file as it is, with
// lines that run across the joins.
TEST_F(DocumentDbTest, largeFileReadsWholeAcrossTheJoinsOfItsParts)
{
    std::string content = "{\"version\":1,\"brevanto-db\":1}\n";
    constexpr int Records = 24;
    for (int i = 0; i < Records; ++i) {
        // Lengths that fall on every offset of the parts in turn.
        const std::string value((std::size_t{1} << 20) + static_cast<std::size_t>(i * 4099),
                                static_cast<char>('a' + i));
        content += "{\"key\":\"r" + std::to_string(i) + "\",\"store\":\"s\",\"value\":\"" + value + "\"}\n";
    }
    ASSERT_GT(content.size(), std::size_t{16} << 20);
    writeFile(path(), content);
    auto db = DocumentDb::open(path());
    ASSERT_EQ(db->count("s"), static_cast<std::size_t>(Records));
    for (int i = 0; i < Records; ++i) {
        const auto value = db->get("s", RecordKey(QStringLiteral("r%1").arg(i)));
        ASSERT_TRUE(value) << i;
        const std::string text = value->get<std::string>();
        EXPECT_EQ(text.size(), (std::size_t{1} << 20) + static_cast<std::size_t>(i * 4099)) << i;
        EXPECT_EQ(text.find_first_not_of(static_cast<char>('a' + i)), std::string::npos) << i;
    }
    EXPECT_EQ(readFile(path()), content);
}

TEST_F(DocumentDbTest, valueNestedBeyondTheReadersLimitIsDamageNotACrash)
{
    const std::string header = "{\"version\":1,\"brevanto-db\":1}\n";
    const std::string good = "{\"key\":\"selected\",\"store\":\"settings\",\"value\":\"t1\"}\n";
    const std::string hostile = "{\"key\":\"theme\",\"store\":\"settings\",\"value\":" + std::string(100000, '[')
                                + std::string(100000, ']') + "}\n";
    writeFile(path(), header + hostile + good);
    {
        auto db = DocumentDb::open(path());
        EXPECT_FALSE(db->get("settings", "theme"));
        EXPECT_EQ(db->get("settings", "selected"), Json("t1"));
        EXPECT_EQ(readFile(path()), header + good);
    }
    // Nor can such a value be stored, to be lost at the next opening.
    auto db = DocumentDb::open(path());
    Json deep = Json::array();
    Json* innermost = &deep;
    for (int level = 1; level <= bv::core::MaxJsonNestingDepth; ++level) {
        innermost->push_back(Json::array());
        innermost = &innermost->back();
    }
    EXPECT_THROW(db->transaction([&](Transaction& t) {
        t.put("settings", "selected", Json("t2"));
        t.put("settings", "theme", deep);
    }),
                 bv::core::InvalidArgumentError);
    EXPECT_EQ(db->get("settings", "selected"), Json("t1"));
    EXPECT_EQ(readFile(path()), header + good);
}

TEST_F(DocumentDbTest, fileThatIsNotUtf8SkipsOnlyUndecodableLines)
{
    const std::string header = "{\"version\":1,\"brevanto-db\":1}\n";
    const std::string good = "{\"key\":\"a\",\"store\":\"s\",\"value\":\"\xC3\xA9\"}\n";
    const std::string undecodable = "{\"key\":\"b\",\"store\":\"s\",\"value\":\"\xC3\x28\"}\n";
    writeFile(path(), header + undecodable + good);
    {
        auto db = DocumentDb::open(path());
        EXPECT_EQ(db->count("s"), 1u);
        EXPECT_EQ(db->get("s", "a"), Json("\xC3\xA9"));
        EXPECT_EQ(readFile(path()), header + good);
    }
    // In such a file every other damage is a fault that the opening refuses.
    writeFile(path(), header + undecodable + "{\"key\":\"c\"}\n" + good);
    EXPECT_THROW(DocumentDb::open(path()), LoadError);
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
