/*
 * Tests the offline list through real database files in the fixture's folder. Most tests write
 * pages, activate the generation and then read it back by lookup or search. The helper outcome
 * turns a future into "<ok>" or the error's message, and valueOf gives its value. Searches are
 * checked against a reference built in memory from offlineSearchRow, or against orders worked out
 * by hand. One test writes a file of the earlier layout with SQLite directly, before the storage
 * first opens it.
 */
#include "players/fide/offline_fide_storage.h"

#include "core/errors.h"
#include "players/fide/fide_name_folding.h"
#include "players/fide/offline_fide_search.h"
#include "players/fide/testing/fake_fide_service.h"
#include "players/fide/testing/offline_list_fixture.h"

#include <QDir>
#include <QSet>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>

namespace bv::players::fide {
namespace {

using core::Json;
using core::PlayerLibrarySort;
using testing::outcome;
using testing::valueOf;

// Adds shortcuts to the fixture, which supplies the storage and its folder. The assertions in
// storeGeneration leave only that helper, so the calling test runs on after a failure there.
class OfflineFideStorageTest : public testing::OfflineListFixture
{
protected:
    // Stores the players as one complete generation and activates it.
    void storeGeneration(const QString& generation, const QList<Json>& players)
    {
        // An empty sent cursor marks the first page and no next cursor the last, so this one call
        // makes the progress complete.
        ASSERT_EQ(outcome(storage->writePage(generation, players, QString(), std::nullopt)), QStringLiteral("<ok>"));
        // The count must equal the number of stored records, or activate refuses the entry.
        const Json entry{{"generation", core::toStdString(generation)}, {"status", {{"playerCount", players.size()}}}};
        ASSERT_EQ(outcome(storage->activate(entry, QStringLiteral("2025-03-02T10:00:00.000Z"))), QStringLiteral("<ok>"));
    }

    // Keeps the order of the records, so comparing two results also compares their sorting.
    static QStringList idsOf(const QList<Json>& players)
    {
        QStringList ids;
        for (const Json& player : players) {
            ids.append(core::toQString(player["fideId"].get<std::string>()));
        }
        return ids;
    }
};

// Starts from a generated record, so fields not set here, such as the rapid and blitz ratings,
// keep generated values. An ID that is no number, such as "X-17", makes toLongLong return 0 as the
// seed, which is why the ID text is written over the generated one.
Json namedPlayer(const QString& id, const QString& name, const char* federation, qint64 standard)
{
    Json player = testing::generatedFidePlayer(id.toLongLong());
    player["fideId"] = core::toStdString(id);
    player["name"] = core::toStdString(name);
    player["federation"] = federation;
    player["standardRating"] = standard;
    return player;
}

TEST(OfflineFideStorageNamesTest, generationsNameTheirDatabaseOrAreRefusedBeforeAnythingOpens)
{
    EXPECT_EQ(offlineCatalogDatabaseName(), QStringLiteral("brevanto_fide_catalog"));
    EXPECT_EQ(offlineListDatabaseName(QStringLiteral("2025-03-a1")), QStringLiteral("brevanto_fide_2025-03-a1"));
    EXPECT_EQ(offlineListDatabaseName(QString(64, u'x')), QStringLiteral("brevanto_fide_") + QString(64, u'x'));
    // The refused texts cover an underscore, a space, an empty text, one character over the limit
    // of 64, and three that would act as paths.
    for (const QString& bad : {QStringLiteral("a_b"), QStringLiteral("a b"), QString(), QString(65, u'x'),
                               QStringLiteral("../x"), QStringLiteral("a/b"), QStringLiteral("..")}) {
        try {
            offlineListDatabaseName(bad);
            // Reached only when no exception came; it records the failure and the loop goes on to
            // the next text.
            ADD_FAILURE() << bad.toStdString();
        } catch (const core::FormatError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Invalid offline FIDE list."));
        }
    }
}

TEST(OfflineFideStorageNamesTest, searchRowsCarryReadyMadeKeysForEveryOrder)
{
    Json player = testing::generatedFidePlayer(1);
    // The accents are folded away, and the hyphen and the comma only separate words. The repeated
    // "Jan" stays twice in the folded name but is listed once among the words.
    player["name"] = "Dvořák-Novák, Jan Jan";
    player["federation"] = "CZE";
    player["standardRating"] = 2100;
    // A rating of 0 means unrated: both of its keys must be 99999, so that it sorts last in either
    // direction.
    player["rapidRating"] = 0;
    const Json row = offlineSearchRow(player);
    EXPECT_EQ(row["id"], player["fideId"]);
    EXPECT_EQ(row["p"], player);
    EXPECT_EQ(row["n"], "dvorak novak jan jan");
    EXPECT_EQ(row["t"], Json::array({"dvorak", "novak", "jan"}));
    EXPECT_EQ(row["f"], "CZE");
    EXPECT_EQ(row["s"], 2100);
    EXPECT_EQ(row["sd"], -2100);
    EXPECT_EQ(row["r"], 99999);
    EXPECT_EQ(row["rd"], 99999);
    EXPECT_EQ(core::toQString(row["d"].get<std::string>()), descendingSortKey(QStringLiteral("dvorak novak jan jan")));
}

TEST_F(OfflineFideStorageTest, aPageIsStoredOnlyAfterTheStoredOneAndTheCopyActivatesOnlyWhenComplete)
{
    const QString generation = QStringLiteral("g1");
    const QList<Json> first{testing::generatedFidePlayer(0), testing::generatedFidePlayer(1)};
    // The first page sends the empty cursor and leaves "c1" as the cursor that the next page has
    // to send.
    ASSERT_EQ(outcome(storage->writePage(generation, first, QString(), QStringLiteral("c1"))), QStringLiteral("<ok>"));
    // The same page again (a resume that forgot its progress) is refused and counts nothing twice.
    EXPECT_NE(outcome(storage->writePage(generation, first, QString(), QStringLiteral("c1"))), QStringLiteral("<ok>"));
    // Still 2 records and "c1": the refused repeat changed neither the count nor the cursor.
    const auto progress = valueOf(storage->readProgress(generation));
    ASSERT_TRUE(progress.has_value());
    EXPECT_EQ(progress->toJson(), (Json{{"count", 2}, {"cursor", "c1"}, {"complete", false}}));

    // The entry promises 3 records while 2 are stored and a cursor is still open, so the first
    // activation must fail.
    const Json entry{{"generation", "g1"}, {"status", {{"playerCount", 3}}}};
    EXPECT_EQ(outcome(storage->activate(entry, QStringLiteral("2025-03-02T10:00:00.000Z"))),
              QStringLiteral("The FIDE download has not completed."));
    // Sends the stored cursor "c1" and has no next one: the count becomes 2 + 1 = 3 and the
    // progress complete, so the same entry is now accepted.
    ASSERT_EQ(outcome(storage->writePage(generation, {testing::generatedFidePlayer(2)}, QStringLiteral("c1"), std::nullopt)),
              QStringLiteral("<ok>"));
    ASSERT_EQ(outcome(storage->activate(entry, QStringLiteral("2025-03-02T10:00:00.000Z"))), QStringLiteral("<ok>"));
    const auto active = valueOf(storage->readActiveEntry());
    ASSERT_TRUE(active.has_value());
    EXPECT_EQ((*active)["downloadedAt"], "2025-03-02T10:00:00.000Z");
    EXPECT_FALSE(valueOf(storage->readPendingEntry()).has_value());
    EXPECT_EQ(valueOf(storage->readPlayer(generation, QStringLiteral("100007"))), testing::generatedFidePlayer(1));
}

TEST_F(OfflineFideStorageTest, opensOfOneDatabaseAreSharedAndDeletingAGenerationRemovesItsFiles)
{
    const QString generation = QStringLiteral("g2");
    // Both reads start before either result is awaited, so the second has to join the first one's
    // open; the count of 1 below depends on that.
    QFuture<std::optional<OfflineListProgress>> a = storage->readProgress(generation);
    QFuture<std::optional<OfflineListProgress>> b = storage->readProgress(generation);
    EXPECT_FALSE(valueOf(a).has_value());
    EXPECT_FALSE(valueOf(b).has_value());
    EXPECT_EQ(storage->openCount(), 1);
    // Reading the progress is enough to create the file, though nothing was stored in it.
    EXPECT_TRUE(filesInFolder().contains(QStringLiteral("brevanto_fide_g2")));
    ASSERT_EQ(outcome(storage->deleteGeneration(generation)), QStringLiteral("<ok>"));
    // The prefix also covers the side files, whose names add a suffix such as "-wal" to the
    // database's name.
    for (const QString& file : filesInFolder()) {
        EXPECT_FALSE(file.startsWith(QStringLiteral("brevanto_fide_g2"))) << file.toStdString();
    }
}

// The local search gives what a plain filter and sort over the rows gives, for narrow searches
// (answered from the word table) and broad ones (answered by walking a sort index) alike.
TEST_F(OfflineFideStorageTest, localSearchesMatchAPlainFilterAndSortInEveryOrder)
{
    QList<Json> players;
    for (qint64 i = 0; i < 250; ++i) {
        players.append(testing::generatedFidePlayer(i));
    }
    // A crowd of one name and one federation makes the broad searches.
    for (qint64 i = 0; i < 150; ++i) {
        // Only seven names for 150 players, so each is shared by 21 or 22 of them and the FIDE ID
        // has to break the ties. Every fifth player is unrated, 30 in all; the others have
        // distinct ratings from 1201 to 1349.
        players.append(namedPlayer(QString::number(900000 + i), QStringLiteral("Common, Name %1").arg(i % 7), "AAA",
                                   i % 5 == 0 ? 0 : 1200 + i));
    }
    // Names with two words of one prefix, which the word table lists under both.
    for (qint64 i = 0; i < 60; ++i) {
        // The prefix "mar" fits marin, markov and mara of the same record, which must still be
        // returned once. Nine possible ratings among 60 players give ties by rating as well, and
        // every fourth player is unrated.
        players.append(namedPlayer(QString::number(950000 + i),
                                   QStringLiteral("Marin-Markov, Mara %1").arg(i % 3),
                                   "BBB",
                                   i % 4 == 0 ? 0 : 1500 + (i % 9)));
    }
    storeGeneration(QStringLiteral("g3"), players);

    struct Case
    {
        const char* query;
        const char* federation;
        PlayerLibrarySort sort;
        bool descending;
        int offset;
    };
    // The cases mix one word, two words and none, with and without a federation, in both
    // directions. The list has 250 + 150 + 60 = 460 players, so the unfiltered search from offset
    // 350 still fills a page with rows 350 to 400.
    const Case cases[] = {
        {"common", "", PlayerLibrarySort::standard, true, 0},
        {"common", "", PlayerLibrarySort::standard, false, 50},
        {"comm na", "AAA", PlayerLibrarySort::name, true, 0},
        {"", "AAA", PlayerLibrarySort::rapid, true, 100},
        {"", "HUN", PlayerLibrarySort::name, false, 0},
        {"", "", PlayerLibrarySort::name, false, 0},
        {"", "", PlayerLibrarySort::federation, true, 200},
        {"", "", PlayerLibrarySort::blitz, false, 350},
        {"nov", "", PlayerLibrarySort::name, false, 0},
        {"Müller", "", PlayerLibrarySort::standard, true, 0},
        {"kovacs", "HUN", PlayerLibrarySort::standard, false, 0},
        {"son ma", "", PlayerLibrarySort::name, true, 0},
        {"mar", "", PlayerLibrarySort::name, false, 10},
        {"mar", "", PlayerLibrarySort::name, true, 0},
        {"mar", "BBB", PlayerLibrarySort::blitz, true, 0},
        {"mar mar", "", PlayerLibrarySort::standard, true, 20},
    };
    // The table is indexed by the numeric value of the sort, so its rows must follow the
    // declaration order of PlayerLibrarySort. The second column holds the descending key:
    // standard, descending gives "sd".
    const auto keyOf = [](PlayerLibrarySort sort, bool descending) -> std::string {
        const char* keys[5][2] = {{"n", "d"}, {"s", "sd"}, {"r", "rd"}, {"b", "bd"}, {"f", "fd"}};
        return keys[static_cast<int>(sort)][descending ? 1 : 0];
    };
    for (const Case& c : cases) {
        // Only the words of the plan are used below, so a case must not be a FIDE ID or a single
        // character, which the search treats differently.
        const OfflineSearchPlan plan = planOfflineSearch(QString::fromUtf8(c.query), QString::fromLatin1(c.federation), c.offset);
        const std::string key = keyOf(c.sort, c.descending);
        QList<Json> rows;
        for (const Json& player : players) {
            const Json row = offlineSearchRow(player);
            // Without words all_of is true, so an empty query keeps every player. Two query words
            // may be met by the same word of the name: for "mar mar" a single "marin" is enough.
            const bool wordsMatch = std::all_of(plan.words.begin(), plan.words.end(), [&](const QString& word) {
                return std::any_of(row["t"].begin(), row["t"].end(), [&](const Json& w) {
                    return core::toQString(w.get<std::string>()).startsWith(word);
                });
            });
            if (wordsMatch && (std::string(c.federation).empty() || row["f"] == c.federation)) {
                rows.append(row);
            }
        }
        std::stable_sort(rows.begin(), rows.end(), [&](const Json& a, const Json& b) {
            if (a[key] != b[key]) {
                // Text keys are compared as QString, by UTF-16 code units. Comparing the
                // std::string values would go by UTF-8 bytes, which orders some characters
                // differently. Rating keys are numbers and are compared directly.
                if (a[key].is_string()) {
                    return core::toQString(a[key].get<std::string>()) < core::toQString(b[key].get<std::string>());
                }
                return a[key] < b[key];
            }
            // The ID breaks ties in ascending order whichever direction is asked for, since the
            // direction is already part of the key.
            return a["id"] < b["id"];
        });
        QStringList expected;
        // Takes at most 51 rows, the same page size as the search, and stops at the end of the
        // list, so an offset beyond it gives an empty page.
        for (qsizetype i = c.offset; i < rows.size() && i < c.offset + 51; ++i) {
            expected.append(core::toQString(rows[i]["id"].get<std::string>()));
        }
        const QList<Json> found = valueOf(searchOfflineFideList(*storage, QStringLiteral("g3"), QString::fromUtf8(c.query),
                                                                c.descending, QString::fromLatin1(c.federation), c.offset,
                                                                c.sort));
        // Runs the same search with each way of finding the page forced, so a difference shows
        // even when the automatic choice would have taken the other way.
        for (const auto forced : {OfflineSearchQuery::Plan::collect, OfflineSearchQuery::Plan::walk}) {
            OfflineSearchQuery query;
            query.words = plan.words;
            // Finds the enumerator whose name equals the key, which ties the enum to the row keys.
            // The limit is left at its default of 51, matching the reference.
            query.sortKey = [&] {
                const std::string name = keyOf(c.sort, c.descending);
                for (const auto k : {OfflineSortKey::n, OfflineSortKey::d, OfflineSortKey::f, OfflineSortKey::fd,
                                     OfflineSortKey::s, OfflineSortKey::r, OfflineSortKey::b, OfflineSortKey::sd,
                                     OfflineSortKey::rd, OfflineSortKey::bd}) {
                    if (offlineSortKeyName(k).toStdString() == name) {
                        return k;
                    }
                }
                return OfflineSortKey::n;
            }();
            query.federation = QString::fromLatin1(c.federation);
            query.offset = c.offset;
            query.plan = forced;
            EXPECT_EQ(idsOf(valueOf(storage->search(QStringLiteral("g3"), query))), expected)
                << c.query << " " << c.federation << " " << c.offset << (forced == OfflineSearchQuery::Plan::walk ? " walk" : " collect");
        }
        EXPECT_EQ(idsOf(found), expected) << c.query << " " << c.federation << " " << c.offset;
    }
}

// Records are stored in a packed form when they have the list's usual keys, types and order, and as
// they came otherwise; either way a lookup and a search give back exactly the record downloaded.
// Ties of a sort key come in the text order of the FIDE IDs, whatever their lengths.
TEST_F(OfflineFideStorageTest, everyRecordReadsBackAsDownloadedAndTiesFollowTheIdText)
{
    // Name, federation and standard rating are equal, so only the ID can decide the order under
    // those three sorts.
    const auto tied = [](const char* id) {
        return namedPlayer(QString::fromLatin1(id), QStringLiteral("Tied, Player"), "TIE", 1500);
    };
    Json extraKey = tied("1000000");
    extraKey["note"] = "kept";
    // Not stored itself: it only supplies the values for the reordered record with the same ID.
    const Json usual = tied("999999");
    Json otherOrder = Json::object();
    // These two keys go in first. The loop below then assigns every key, and one that is already
    // there keeps its place, so the record has the usual content in another order.
    for (const char* key : {"name", "fideId"}) {
        otherOrder[key] = usual[key];
    }
    for (auto it = usual.begin(); it != usual.end(); ++it) {
        otherOrder[it.key()] = it.value();
    }
    // The leading zero belongs to the ID and must survive storage. With a null name the record has
    // no words, so no word search can find it.
    Json noName = tied("0123");
    noName["name"] = nullptr;
    noName["federation"] = "TIE";
    Json unratedKey = tied("12");
    // The same number that stands for unrated in the sort keys, here as a real value: it must read
    // back as 99999 and not as 0.
    unratedKey["rapidRating"] = 99999;
    Json separator = tied("120");
    // The literal is split because a hexadecimal escape takes every hex digit that follows, and
    // the b would otherwise become part of it.
    separator["otherTitles"] = "a\x1F"
                               "b";
    // Eleven digits, the longest text that the search still takes as a FIDE ID; the twelve digits
    // of tooLong are one too many.
    Json negative = tied("99999999999");
    negative["blitzRating"] = -5;
    negative["birthYear"] = 0;
    Json notDigits = tied("X-17");
    Json tooLong = tied("123456789012");
    const QList<Json> players{tied("7"),
                              tied("70"),
                              tied("1000001"),
                              extraKey,
                              otherOrder,
                              noName,
                              unratedKey,
                              separator,
                              negative,
                              notDigits,
                              tooLong};
    storeGeneration(QStringLiteral("g5"), players);

    for (const Json& player : players) {
        const QString id = core::toQString(player["fideId"].get<std::string>());
        const auto stored = valueOf(storage->readPlayer(QStringLiteral("g5"), id));
        ASSERT_TRUE(stored.has_value()) << id.toStdString();
        // Comparing the dumped text also catches a changed key order or a null that was dropped.
        EXPECT_EQ(stored->dump(), player.dump());
    }
    // "123" must not find the record stored as "0123", nor "X-18" the one stored as "X-17": a
    // lookup goes by the exact text.
    EXPECT_FALSE(valueOf(storage->readPlayer(QStringLiteral("g5"), QStringLiteral("123"))).has_value());
    EXPECT_FALSE(valueOf(storage->readPlayer(QStringLiteral("g5"), QStringLiteral("X-18"))).has_value());

    // The faulty IDs first (they have no key of their own), then the text order of the IDs; the
    // record without a name is found by its ID only.
    QHash<QString, std::string> dumps;
    for (const Json& player : players) {
        dumps.insert(core::toQString(player["fideId"].get<std::string>()), player.dump());
    }
    // Text order, not numeric order: "1000001" comes before "12", and "12" before "120" because a
    // prefix sorts first.
    const QString byId = QStringLiteral("1000000 1000001 12 120 7 70 999999 99999999999");
    // Rapid and blitz are left out because their ratings come from the generated records and need
    // not be equal. The expected order of IDs is the same in both directions.
    for (const auto sort : {PlayerLibrarySort::name, PlayerLibrarySort::federation, PlayerLibrarySort::standard}) {
        for (const bool descending : {false, true}) {
            SCOPED_TRACE(static_cast<int>(sort) * 2 + (descending ? 1 : 0));
            const QList<Json> found = valueOf(searchOfflineFideList(
                *storage, QStringLiteral("g5"), QStringLiteral("tied"), descending, QString(), 0, sort));
            const QStringList ids = idsOf(found);
            // Ten of the eleven records, all but the nameless one. This has to be an assertion,
            // because the next check reads the first two IDs.
            ASSERT_EQ(ids.size(), players.size() - 1);
            // Compared as a set, since the order of these two between themselves is not fixed. The
            // remaining eight must follow exactly.
            EXPECT_EQ(QSet<QString>(ids.begin(), ids.begin() + 2),
                      (QSet<QString>{QStringLiteral("X-17"), QStringLiteral("123456789012")}));
            EXPECT_EQ(ids.mid(2).join(u' '), byId);
            for (const Json& record : found) {
                EXPECT_EQ(record.dump(), dumps.value(core::toQString(record["fideId"].get<std::string>())));
            }
        }
    }
}

// A list stored by the earlier layout, which kept every order's key in the rows, is converted the
// first time it is opened: the same lookups and searches, and far less room.
TEST_F(OfflineFideStorageTest, aListOfTheEarlierLayoutIsConvertedWhenOpened)
{
    QList<Json> players;
    for (qint64 i = 0; i < 120; ++i) {
        players.append(testing::generatedFidePlayer(i));
    }
    // The file gets the very name and folder that the storage will look for, so its first use of
    // this generation opens it.
    const QString path = QDir(folder.path()).filePath(offlineListDatabaseName(QStringLiteral("g6")));
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        const auto exec = [db](const std::string& sql) {
            char* message = nullptr;
            // sqlite3_exec allocates the message, so it is freed here; on success it is null,
            // which sqlite3_free accepts.
            EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
            sqlite3_free(message);
        };
        // One transaction around everything, so the 120 inserts do not each wait for a commit of
        // their own.
        exec("BEGIN");
        exec("CREATE TABLE players(id TEXT PRIMARY KEY, p TEXT NOT NULL, n TEXT NOT NULL, d BLOB NOT NULL,"
             " f TEXT NOT NULL, fd BLOB NOT NULL, t TEXT NOT NULL, s INTEGER NOT NULL, r INTEGER NOT NULL,"
             " b INTEGER NOT NULL, sd INTEGER NOT NULL, rd INTEGER NOT NULL, bd INTEGER NOT NULL)");
        // The key is limited to 0, so the table can hold a single row.
        exec("CREATE TABLE progress(k INTEGER PRIMARY KEY CHECK (k = 0), count INTEGER NOT NULL, cursor TEXT,"
             " complete INTEGER NOT NULL)");
        exec("CREATE TABLE indexed(k INTEGER PRIMARY KEY CHECK (k = 0))");
        exec("CREATE INDEX by_s ON players(s, id)");
        exec("CREATE TABLE words(w TEXT NOT NULL, k INTEGER NOT NULL, PRIMARY KEY (w, k)) WITHOUT ROWID");
        for (const Json& player : players) {
            const Json row = offlineSearchRow(player);
            // Makes an SQL text literal by doubling each single quote: O'Brien becomes 'O''Brien'.
            const auto quoted = [](const std::string& text) {
                std::string out = "'";
                for (const char c : text) {
                    out += c == '\'' ? std::string("''") : std::string(1, c);
                }
                return out + "'";
            };
            // The descending keys get only fillers, x'00' and 0, so the descending search below
            // cannot come out right by reading them from the old rows.
            exec("INSERT INTO players VALUES (" + quoted(row["id"].get<std::string>()) + ", " + quoted(row["p"].dump())
                 + ", " + quoted(row["n"].get<std::string>()) + ", x'00', " + quoted(row["f"].get<std::string>())
                 + ", x'00', " + quoted(row["t"].dump()) + ", " + std::to_string(row["s"].get<qint64>()) + ", "
                 + std::to_string(row["r"].get<qint64>()) + ", " + std::to_string(row["b"].get<qint64>())
                 + ", 0, 0, 0)");
        }
        // A null cursor and complete = 1 describe a finished download of all 120 records.
        exec("INSERT INTO progress VALUES (0, 120, NULL, 1)");
        exec("INSERT INTO indexed VALUES (0)");
        exec("COMMIT");
        // The connection is closed before the storage opens the same file.
        sqlite3_close(db);
    }
    EXPECT_EQ(valueOf(storage->readPlayer(QStringLiteral("g6"), QStringLiteral("100007"))),
              testing::generatedFidePlayer(1));
    const QList<Json> found = valueOf(searchOfflineFideList(
        *storage, QStringLiteral("g6"), QString(), true, QString(), 0, PlayerLibrarySort::standard));
    ASSERT_EQ(found.size(), 51);
    for (qsizetype i = 1; i < found.size(); ++i) {
        const qint64 before = found[i - 1]["standardRating"].get<qint64>();
        const qint64 after = found[i]["standardRating"].get<qint64>();
        // Ratings may not rise, and once an unrated player appears only unrated ones may follow:
        // 2100, 2000, 0, 0 passes, while 0 followed by 1500 fails.
        EXPECT_TRUE(after == 0 || (before != 0 && before >= after)) << i;
    }
    // The progress must survive the conversion, or a finished list would look like an unfinished
    // download.
    const auto progress = valueOf(storage->readProgress(QStringLiteral("g6")));
    ASSERT_TRUE(progress.has_value());
    EXPECT_TRUE(progress->complete);
    EXPECT_EQ(progress->count, 120);
}

TEST_F(OfflineFideStorageTest, idsSingleLettersAndBadFiltersFollowTheSearchRules)
{
    QList<Json> players{namedPlayer(QStringLiteral("1503014"), QStringLiteral("Carlsen, Magnus"), "NOR", 2830),
                        namedPlayer(QStringLiteral("2020009"), QStringLiteral("Caruana, Fabiano"), "USA", 2800)};
    storeGeneration(QStringLiteral("g4"), players);
    // Gives the outcome as text, for the refusals; the lambda after it gives the IDs found, for
    // the searches that succeed.
    const auto search = [&](const char* query, const char* federation, int offset) {
        return outcome(searchOfflineFideList(*storage, QStringLiteral("g4"), QString::fromUtf8(query), false,
                                             QString::fromLatin1(federation), offset, PlayerLibrarySort::name));
    };
    const auto ids = [&](const char* query, const char* federation, int offset) {
        return idsOf(valueOf(searchOfflineFideList(*storage, QStringLiteral("g4"), QString::fromUtf8(query), false,
                                                   QString::fromLatin1(federation), offset, PlayerLibrarySort::name)));
    };
    EXPECT_EQ(ids("1503014", "", 0), QStringList{QStringLiteral("1503014")});
    // Spaces around an ID are ignored, while the federation still filters it: NOR finds the player
    // and USA does not.
    EXPECT_EQ(ids(" 1503014 ", "NOR", 0), QStringList{QStringLiteral("1503014")});
    EXPECT_TRUE(ids("1503014", "USA", 0).isEmpty());
    // An ID can match one record at most, so it is answered on the first page only.
    EXPECT_TRUE(ids("1503014", "", 50).isEmpty());
    // Both names begin with c, yet a single letter finds nothing; two letters are enough, and
    // "carlsen" sorts before "caruana" because l comes before u.
    EXPECT_TRUE(ids("c", "", 0).isEmpty());
    EXPECT_EQ(ids("ca", "", 0), (QStringList{QStringLiteral("1503014"), QStringLiteral("2020009")}));
    const QString refused = QStringLiteral("Check the search text, federation or page.");
    // The federation must be in capitals; lower case is refused, not converted.
    EXPECT_EQ(search("carlsen", "nor", 0), refused);
    EXPECT_EQ(search("carlsen", "", 10001), refused);
    EXPECT_EQ(search("carlsen", "", -1), refused);
    // One character over the limit of 100. The temporary byte array lives until the end of the
    // full expression, so the pointer is valid during the call.
    EXPECT_EQ(search(QString(101, u'a').toUtf8().constData(), "", 0), refused);
    // The largest offset allowed, far beyond the two players: it is accepted, where 10001 above is
    // refused.
    EXPECT_EQ(search("carlsen", "", 10000), QStringLiteral("<ok>"));
}

} // namespace
} // namespace bv::players::fide
