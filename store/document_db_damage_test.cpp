/*
 * Writes database files with chosen or random damage, opens them with DocumentDb::open, and checks
 * which records survive, what the file holds afterwards and whether a copy of the damaged file was
 * kept. Transaction tests take a file that DocumentDb itself wrote and change a few bytes of it
 * with replaceOnce. Line tests compare the opening with parserReading, a second and simpler
 * reading of the same lines built on the JSON parser. An open database holds the workspace's lock,
 * so each test lets one database go out of scope before it opens the same path again.
 */
#include "store/document_db.h"

#include "core/errors.h"
#include "core/json.h"
#include "store/db_line.h"
#include "store/document_db_test_fixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

namespace bv::store {
namespace {

using bv::core::LoadError;
using testing::DocumentDbTest;
using testing::keysOf;
using testing::linesOf;
using testing::readFile;
using testing::writeFile;

// Gives bare file names sorted by name, not paths, so callers join them with m_dir.filePath before
// they read or remove a copy.
QStringList damagedCopies(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("brevanto.db.damaged-*")}, QDir::Files, QDir::Name);
}

// Each bad line follows one good record of key "a", and several of them name that same key. The
// record must still read 1 afterwards, which shows that a refused line neither overwrites nor
// deletes: the cut-short transaction carries value 9, and the deletion holds the text "true"
// rather than the boolean.
TEST_F(DocumentDbTest, skipsBadLinesAndRewritesTheFile)
{
    const std::string header = "{\"version\":1,\"brevanto-db\":1}\n";
    const std::string good = "{\"key\":\"a\",\"store\":\"s\",\"value\":1}\n";
    const struct
    {
        // Shown by SCOPED_TRACE, so that a failure inside the loop names its case.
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
        // All cases share one folder and a database never removes such copies, so those of the
        // case before would spoil the count below.
        for (const QString& copy : damagedCopies(m_dir.path())) {
            QFile::remove(m_dir.filePath(copy));
        }
        writeFile(path(), header + good + c.badLine);
        auto db = DocumentDb::open(path());
        EXPECT_EQ(db->find("s").size(), 1u);
        EXPECT_EQ(db->get("s", "a"), Json(1));
        // The file is compared while the database is still open: the bad line has to be gone once
        // open returns, not at some later commit or at closing.
        EXPECT_EQ(readFile(path()), header + good);
        const QStringList copies = damagedCopies(m_dir.path());
        // Stops the test when the count is wrong, which keeps the access to copies[0] below within
        // the list.
        ASSERT_EQ(copies.size(), c.keepsCopy ? 1 : 0);
        if (c.keepsCopy) {
            // The copy must hold the bytes from before the repair, bad line included.
            EXPECT_EQ(readFile(m_dir.filePath(copies[0])), header + good + c.badLine);
        }
    }
}

// The two damaged contents differ in their value and their bad line, so a second copy that
// overwrote the first would show as a missing content. The databases returned by open are
// temporaries, destroyed at the end of their statement, which frees the lock for the next opening.
TEST_F(DocumentDbTest, everyDamagedOpeningKeepsItsOwnCopy)
{
    const std::string header = "{\"version\":1,\"brevanto-db\":1}\n";
    const std::string first = header + "{\"key\":\"a\",\"store\":\"s\",\"value\":1}\n[1]\n";
    const std::string second = header + "{\"key\":\"a\",\"store\":\"s\",\"value\":2}\n[2]\n";
    writeFile(path(), first);
    DocumentDb::open(path());
    // An intact file makes no copy and removes none.
    DocumentDb::open(path());
    // Replaces the repaired file with a new damaged one, while the copy of the first stays in the
    // folder.
    writeFile(path(), second);
    DocumentDb::open(path());
    const QStringList copies = damagedCopies(m_dir.path());
    ASSERT_EQ(copies.size(), 2);
    // Compared as a set, so the test does not depend on which copy sorts first.
    std::set<std::string> contents{readFile(m_dir.filePath(copies[0])), readFile(m_dir.filePath(copies[1]))};
    EXPECT_EQ(contents, (std::set<std::string>{first, second}));
    // The pattern is anchored at the start only: after the date, the time with milliseconds and
    // the "Z", a name may go on.
    EXPECT_TRUE(
        copies[0].contains(QRegularExpression(QStringLiteral("^brevanto\\.db\\.damaged-\\d{8}T\\d{6}\\.\\d{3}Z"))));
}

// The commits of one file: single-line ones and transactions of several lines, each record named for
// its commit.
struct CommitFile
{
    // The bytes of the file after the database was closed.
    std::string content;
    // The keys put by each commit, in commit order; tests derive the surviving keys from it.
    std::vector<std::vector<std::string>> commits;
};

// Writes five commits through the database itself, so that markers, byte counts and checksums are
// real ones. The file then holds, after its header, a, the marked group g1 to g3, b, the marked
// group h1 and h2, and c. The tests can thus damage the g group and look for harm to the commits
// on both sides of it.
CommitFile writeCommits(const QString& path)
{
    const std::vector<std::vector<std::string>> commits = {{"a"}, {"g1", "g2", "g3"}, {"b"}, {"h1", "h2"}, {"c"}};
    {
        // The inner scope closes the database before the file is read, and leaves the lock free
        // for the openings of the calling test.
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

// Changes the first occurrence only. When from is absent the test is marked as failed and the text
// comes back unchanged, so a case cannot pass unnoticed without its damage. As "12345" stands in
// each record, callers first change it inside a single line and then swap that whole line in the
// content.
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
            // The comma belongs to the prefix: it fits a marker that goes on with more fields, and
            // keeps a count of 3 from matching 30.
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
    // The marker is followed by its three records, so the closing marker is the fourth line after
    // it.
    const std::string closing = *(markerAt + 4);
    ASSERT_TRUE(closing.starts_with("{\"txnEnd\":3,"));
    // The marker's text from the first digit of its byte count on. The case below replaces the
    // first two characters of it by a single 9, so that a count of 171, for example, would read
    // 91.
    const std::string bytesText = marker.substr(marker.find("\"bytes\":") + 8);
    // Written out by hand exactly as the database writes the line; if that format changes,
    // replaceOnce reports that the text was not found.
    const std::string g2 = R"({"key":"g2","store":"s","value":{"name":"g2","n":12345}})";
    const std::string g3 = R"({"key":"g3","store":"s","value":{"name":"g3","n":12345}})";
    // Damage to a framing line alone must keep the group, since its records still check; damage to
    // a record, or to the line feeds among the records, must drop all three. Changing 12345 to
    // 12845 keeps both the length and valid JSON, so only a checksum can tell. A count raised from
    // 3 to 5 would reach over the closing marker and into the commit of b, which must survive on
    // its own.
    const struct
    {
        const char* name;
        std::string content;
        // Whether g1, g2 and g3 are all expected after the opening; the other commits are expected
        // in each case.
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
            // The first key identifies the damaged transaction. It is expected whole or not at
            // all, so a single surviving g record fails the comparison too.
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
    // Unlike writeCommits, no commit stands between the two groups. The closing marker of g is
    // directly followed by the opening marker of h, so that losing one line feed glues two framing
    // lines together.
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
    // Finds the first line with that start. A missing line fails the test and gives an empty
    // string, so the iterator is not read past the end.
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
    // Puts a byte in the place of the line feed, so the file keeps its length and later lines keep
    // their offsets while two lines become one.
    const auto replaceFeedAfter = [&](const std::string& line, char byte) {
        return replaceOnce(content, line + "\n", line + std::string(1, byte));
    };
    // Has the same length as g1 and is valid JSON, so the change shows neither in a byte count nor
    // to the parser.
    const std::string otherG1 = replaceOnce(g1, "12345", "12845");
    const std::set<std::string> all = {"a", "g1", "g2", "g3", "h1", "h2", "c"};
    const std::set<std::string> withoutG = {"a", "h1", "h2", "c"};
    // Cases come in pairs: the same framing damage once with intact records, where all keys stay,
    // and once with a damaged record, where the whole g group goes. The unreadable opening marker
    // is cut after 14 characters and reads {"txn":3,"byte? which leaves the closing marker to
    // vouch for the group. In the last case g has only its opening marker left and h only its
    // closing one, and both are kept.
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
        // Filled inside a scope of its own, so that the first database is closed and its lock
        // released before the second opening.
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
        // The file now holds what the first opening left. The count differs if that left out a
        // kept record or if a dropped one comes back.
        EXPECT_EQ(again->count("s"), c.expected.size());
    }
}

// In the earlier marker format ({"txn": n} before the lines, no closing marker and no checksum) a count
// raised past the next marker takes no later commit along.
TEST_F(DocumentDbTest, raisedCountOfTheEarlierMarkerFormatKeepsTheLaterCommits)
{
    // Starts from a file in the present format and turns it into the earlier one by leaving out
    // the closing markers and cutting each opening marker after its count.
    const CommitFile file = writeCommits(path());
    std::string older;
    for (const auto& line : linesOf(file.content)) {
        if (line.starts_with("{\"txnEnd\":")) {
            continue;
        }
        if (line.starts_with("{\"txn\":")) {
            // Keeps the text before the first comma, so {"txn":3,"bytes":… becomes {"txn":3}.
            older += line.substr(0, line.find(',')) + "}\n";
            continue;
        }
        older += line + "\n";
    }
    const std::set<std::string> all = {"a", "g1", "g2", "g3", "b", "h1", "h2", "c"};
    // The true count is 3 and serves as the control. A count of 4 takes in the commit of b, 5 ends
    // on the marker of h, and 9 runs past the end of the file, as only eight lines follow the
    // marker.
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
        // The line's own object adds one level around the value, hence the one above the limit: a
        // value exactly at the limit still counts. A discarded result skips this check and is
        // refused by the next one.
        return false;
    }
    // An integer key such as 2 or -2 is taken while 2.0 is refused, as the parser reads it as a
    // floating-point number. The tests for a discarded result and for an object come first,
    // because the member accesses after them need an object.
    if (object.is_discarded() || !object.is_object() || !object.contains("key") || !object.contains("store")
        || !object["store"].is_string() || !(object["key"].is_string() || object["key"].is_number_integer())) {
        return false;
    }
    // A value counts whatever "deleted" says. Without one, "deleted" must be the boolean true; a
    // missing member reads as null and the text "true" is no match.
    return object.contains("value") || object.value("deleted", Json()) == Json(true);
}

// Replays the lines in file order, so a later record replaces an earlier one of the same key and a
// deletion removes it. The result is what an opening of the same lines must find.
std::map<std::string, std::map<RecordKey, Json>> parserReading(const std::vector<std::string>& lines)
{
    std::map<std::string, std::map<RecordKey, Json>> stores;
    for (const auto& line : lines) {
        // The last argument turns exceptions off: a line that does not parse gives a discarded
        // value, which isRecordLine refuses.
        const Json object = Json::parse(line, nullptr, false);
        if (!isRecordLine(object)) {
            continue;
        }
        const Json& key = object["key"];
        const RecordKey recordKey =
            key.is_string() ? RecordKey::fromUtf8(key.get<std::string>()) : RecordKey(key.get<qint64>());
        // Creates the store even when the line is a deletion, so a store whose records are all
        // deleted is expected to be found empty rather than not looked up.
        auto& store = stores[object["store"].get<std::string>()];
        // Asked before any deletion, so a line with both a value and "deleted": true stores its
        // value.
        if (object.contains("value")) {
            store.insert_or_assign(recordKey, object["value"]);
        } else {
            store.erase(recordKey);
        }
    }
    return stores;
}

// Looks up the stores named in expected and walks both sides in step, which relies on find giving
// records in RecordKey order.
void expectSameRecords(DocumentDb& db, const std::map<std::string, std::map<RecordKey, Json>>& expected)
{
    for (const auto& [store, records] : expected) {
        SCOPED_TRACE(store);
        const auto found = db.find(store);
        // Ends the function at a difference in size, as the iterator below would otherwise run
        // past the end of records.
        ASSERT_EQ(found.size(), records.size());
        auto it = records.begin();
        for (const auto& record : found) {
            EXPECT_EQ(record.key, it->first);
            // Compares the written form, which is stricter than comparing values: 2 and 2.0 are
            // equal as JSON numbers but are written differently.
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
    // 500 arrays inside one another, closed properly: faulty by its depth alone and not by its
    // syntax.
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
        // The header may stay in the list, since it has no "key" and parserReading passes over it.
        const std::vector<std::string> fileLines = {header, good, line};
        writeFile(path(), header + '\n' + good + '\n' + line + '\n');
        auto db = DocumentDb::open(path());
        expectSameRecords(*db, parserReading(fileLines));
        // The same rule that builds the expected records also decides whether the file may change,
        // so a line that is read rightly but rewritten needlessly fails as well.
        const bool taken = isRecordLine(Json::parse(line, nullptr, false));
        // A line taken stays as it was; a skipped one is gone after the rewrite.
        EXPECT_EQ(readFile(path()), taken ? header + '\n' + good + '\n' + line + '\n' : header + '\n' + good + '\n');
    }
}

// Random damage to record lines: whatever the parser makes of each line, the opening makes too.
TEST_F(DocumentDbTest, randomDamageIsReadAsTheJsonParserReadsIt)
{
    // Between them these hold text and integer keys, a deletion, raw and escaped non-ASCII
    // letters, escaped quotes, nested values, and a "deleted" inside a value that must not be
    // taken for the line's own.
    const std::vector<std::string> bases = {
        R"({"key":"p1","store":"players","value":{"name":"Erdős, Pál","rating":2105,"fideId":"700123","tags":[1,2.5,-3e2,true,false,null]}})",
        R"({"key":17,"store":"outbox","value":{"kind":"tournament","baseVersion":3,"document":{"id":"t\u00e9","rounds":[[{"w":1,"b":2,"r":"1-0"}]]},"deleted":false}})",
        R"({"key":"t1","deleted":true,"store":"tournaments"})",
        R"({"key":"t1","store":"tournaments","value":{"name":"Open \"Spring\"","dates":["2025-03-01"],"empty":{},"list":[]}})",
    };
    // Made of the characters JSON gives a meaning to, so that damage often yields lines that are
    // almost valid, or still valid but different.
    const std::string alphabet = "{}[]\":,\\/0123456789.eE+-tfnlrsu \t";
    // The fixed seed gives the same lines in each run, so a failure can be repeated.
    std::mt19937 random(20261216);
    std::vector<std::string> lines = {"{\"version\":1,\"brevanto-db\":1}"};
    while (lines.size() < 1500) {
        std::string line = bases[random() % bases.size()];
        const int damages = 1 + static_cast<int>(random() % 3);
        for (int d = 0; d < damages; ++d) {
            // May equal the line's length: an insertion then appends, while the other two kinds of
            // damage do nothing. The loop below moves off UTF-8 continuation bytes, so an
            // insertion cannot split a letter such as ő.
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
                // A lead byte of a longer character can still be at this place and is left alone,
                // as replacing it would orphan the bytes after it.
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
        // A line that does not parse is kept in the test, since both readings must skip it.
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
    // The 24 values take 24 MiB and another 4099 × 276 bytes, about 1.1 MB. As the lengths grow by
    // 4099 bytes, not a round 4096, line ends do not settle at one position relative to parts of a
    // fixed size.
    std::string content = "{\"version\":1,\"brevanto-db\":1}\n";
    constexpr int Records = 24;
    for (int i = 0; i < Records; ++i) {
        // Lengths that fall on every offset of the parts in turn.
        const std::string value((std::size_t{1} << 20) + static_cast<std::size_t>(i * 4099),
                                static_cast<char>('a' + i));
        content += "{\"key\":\"r" + std::to_string(i) + "\",\"store\":\"s\",\"value\":\"" + value + "\"}\n";
    }
    // Guards the test itself: with fewer or shorter records the file could fall below the size
    // this test is about, and it would pass without showing anything.
    ASSERT_GT(content.size(), std::size_t{16} << 20);
    writeFile(path(), content);
    auto db = DocumentDb::open(path());
    ASSERT_EQ(db->count("s"), static_cast<std::size_t>(Records));
    for (int i = 0; i < Records; ++i) {
        const auto value = db->get("s", RecordKey(QStringLiteral("r%1").arg(i)));
        ASSERT_TRUE(value) << i;
        const std::string text = value->get<std::string>();
        EXPECT_EQ(text.size(), (std::size_t{1} << 20) + static_cast<std::size_t>(i * 4099)) << i;
        // Finds a foreign byte anywhere in the value, which the length alone would miss if parts
        // were swapped or repeated.
        EXPECT_EQ(text.find_first_not_of(static_cast<char>('a' + i)), std::string::npos) << i;
    }
    // An intact file must come through the opening byte for byte, whatever its size.
    EXPECT_EQ(readFile(path()), content);
}

// Checks both directions of the depth limit: such a line in a file is dropped as damage, and a
// transaction refuses to write one.
TEST_F(DocumentDbTest, valueNestedBeyondTheReadersLimitIsDamageNotACrash)
{
    const std::string header = "{\"version\":1,\"brevanto-db\":1}\n";
    const std::string good = "{\"key\":\"selected\",\"store\":\"settings\",\"value\":\"t1\"}\n";
    // Stands before the good record in the file, so the test also shows that reading goes on after
    // it. At this depth, a reader that calls itself for each level could exhaust the stack.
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
    // The outer array is already one level and the loop adds MaxJsonNestingDepth more, so the
    // value is exactly one level too deep. The pointer stays valid because a parent gets no
    // further element once its child has been entered.
    for (int level = 1; level <= bv::core::MaxJsonNestingDepth; ++level) {
        innermost->push_back(Json::array());
        innermost = &innermost->back();
    }
    EXPECT_THROW(db->transaction([&](Transaction& t) {
        // A valid change in the same transaction as the refused one. It must vanish too, which the
        // two checks after the throw confirm in memory and in the file.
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
    // 0xC3 opens a two-byte character, but 0x28 is no continuation byte, so the line cannot be
    // decoded although its JSON structure is in order.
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
    // A line with a key but no store is ordinary damage, of the kind that is dropped with a copy
    // kept when the file is UTF-8. Here the undecodable line beside it makes the whole opening
    // fail.
    EXPECT_THROW(DocumentDb::open(path()), LoadError);
}

} // namespace
} // namespace bv::store
