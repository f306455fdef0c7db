#include "players/fide/offline_fide_storage.h"

#include "core/errors.h"
#include "players/fide/fide_name_folding.h"
#include "players/fide/offline_fide_search.h"
#include "players/fide/testing/fake_fide_service.h"
#include "players/fide/testing/offline_list_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace bv::players::fide {
namespace {

using core::Json;
using core::PlayerLibrarySort;
using testing::outcome;
using testing::valueOf;

class OfflineFideStorageTest : public testing::OfflineListFixture
{
protected:
    // Stores the players as one complete generation and activates it.
    void storeGeneration(const QString& generation, const QList<Json>& players)
    {
        ASSERT_EQ(outcome(storage->writePage(generation, players, QString(), std::nullopt)), QStringLiteral("<ok>"));
        const Json entry{{"generation", core::toStdString(generation)}, {"status", {{"playerCount", players.size()}}}};
        ASSERT_EQ(outcome(storage->activate(entry, QStringLiteral("2025-03-02T10:00:00.000Z"))), QStringLiteral("<ok>"));
    }

    static QStringList idsOf(const QList<Json>& players)
    {
        QStringList ids;
        for (const Json& player : players) {
            ids.append(core::toQString(player["fideId"].get<std::string>()));
        }
        return ids;
    }
};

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
    for (const QString& bad : {QStringLiteral("a_b"), QStringLiteral("a b"), QString(), QString(65, u'x'),
                               QStringLiteral("../x"), QStringLiteral("a/b"), QStringLiteral("..")}) {
        try {
            offlineListDatabaseName(bad);
            ADD_FAILURE() << bad.toStdString();
        } catch (const core::FormatError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Invalid offline FIDE list."));
        }
    }
}

TEST(OfflineFideStorageNamesTest, searchRowsCarryReadyMadeKeysForEveryOrder)
{
    Json player = testing::generatedFidePlayer(1);
    player["name"] = "Dvořák-Novák, Jan Jan";
    player["federation"] = "CZE";
    player["standardRating"] = 2100;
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
    ASSERT_EQ(outcome(storage->writePage(generation, first, QString(), QStringLiteral("c1"))), QStringLiteral("<ok>"));
    // The same page again (a resume that forgot its progress) is refused and counts nothing twice.
    EXPECT_NE(outcome(storage->writePage(generation, first, QString(), QStringLiteral("c1"))), QStringLiteral("<ok>"));
    const auto progress = valueOf(storage->readProgress(generation));
    ASSERT_TRUE(progress.has_value());
    EXPECT_EQ(progress->toJson(), (Json{{"count", 2}, {"cursor", "c1"}, {"complete", false}}));

    const Json entry{{"generation", "g1"}, {"status", {{"playerCount", 3}}}};
    EXPECT_EQ(outcome(storage->activate(entry, QStringLiteral("2025-03-02T10:00:00.000Z"))),
              QStringLiteral("The FIDE download has not completed."));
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
    QFuture<std::optional<OfflineListProgress>> a = storage->readProgress(generation);
    QFuture<std::optional<OfflineListProgress>> b = storage->readProgress(generation);
    EXPECT_FALSE(valueOf(a).has_value());
    EXPECT_FALSE(valueOf(b).has_value());
    EXPECT_EQ(storage->openCount(), 1);
    EXPECT_TRUE(filesInFolder().contains(QStringLiteral("brevanto_fide_g2")));
    ASSERT_EQ(outcome(storage->deleteGeneration(generation)), QStringLiteral("<ok>"));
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
        players.append(namedPlayer(QString::number(900000 + i), QStringLiteral("Common, Name %1").arg(i % 7), "AAA",
                                   i % 5 == 0 ? 0 : 1200 + i));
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
    };
    const auto keyOf = [](PlayerLibrarySort sort, bool descending) -> std::string {
        const char* keys[5][2] = {{"n", "d"}, {"s", "sd"}, {"r", "rd"}, {"b", "bd"}, {"f", "fd"}};
        return keys[static_cast<int>(sort)][descending ? 1 : 0];
    };
    for (const Case& c : cases) {
        const OfflineSearchPlan plan = planOfflineSearch(QString::fromUtf8(c.query), QString::fromLatin1(c.federation), c.offset);
        const std::string key = keyOf(c.sort, c.descending);
        QList<Json> rows;
        for (const Json& player : players) {
            const Json row = offlineSearchRow(player);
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
                if (a[key].is_string()) {
                    return core::toQString(a[key].get<std::string>()) < core::toQString(b[key].get<std::string>());
                }
                return a[key] < b[key];
            }
            return a["id"] < b["id"];
        });
        QStringList expected;
        for (qsizetype i = c.offset; i < rows.size() && i < c.offset + 51; ++i) {
            expected.append(core::toQString(rows[i]["id"].get<std::string>()));
        }
        const QList<Json> found = valueOf(searchOfflineFideList(*storage, QStringLiteral("g3"), QString::fromUtf8(c.query),
                                                                c.descending, QString::fromLatin1(c.federation), c.offset,
                                                                c.sort));
        for (const auto forced : {OfflineSearchQuery::Plan::collect, OfflineSearchQuery::Plan::walk}) {
            OfflineSearchQuery query;
            query.words = plan.words;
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

TEST_F(OfflineFideStorageTest, idsSingleLettersAndBadFiltersFollowTheSearchRules)
{
    QList<Json> players{namedPlayer(QStringLiteral("1503014"), QStringLiteral("Carlsen, Magnus"), "NOR", 2830),
                        namedPlayer(QStringLiteral("2020009"), QStringLiteral("Caruana, Fabiano"), "USA", 2800)};
    storeGeneration(QStringLiteral("g4"), players);
    const auto search = [&](const char* query, const char* federation, int offset) {
        return outcome(searchOfflineFideList(*storage, QStringLiteral("g4"), QString::fromUtf8(query), false,
                                             QString::fromLatin1(federation), offset, PlayerLibrarySort::name));
    };
    const auto ids = [&](const char* query, const char* federation, int offset) {
        return idsOf(valueOf(searchOfflineFideList(*storage, QStringLiteral("g4"), QString::fromUtf8(query), false,
                                                   QString::fromLatin1(federation), offset, PlayerLibrarySort::name)));
    };
    EXPECT_EQ(ids("1503014", "", 0), QStringList{QStringLiteral("1503014")});
    EXPECT_EQ(ids(" 1503014 ", "NOR", 0), QStringList{QStringLiteral("1503014")});
    EXPECT_TRUE(ids("1503014", "USA", 0).isEmpty());
    EXPECT_TRUE(ids("1503014", "", 50).isEmpty());
    EXPECT_TRUE(ids("c", "", 0).isEmpty());
    EXPECT_EQ(ids("ca", "", 0), (QStringList{QStringLiteral("1503014"), QStringLiteral("2020009")}));
    const QString refused = QStringLiteral("Check the search text, federation or page.");
    EXPECT_EQ(search("carlsen", "nor", 0), refused);
    EXPECT_EQ(search("carlsen", "", 10001), refused);
    EXPECT_EQ(search("carlsen", "", -1), refused);
    EXPECT_EQ(search(QString(101, u'a').toUtf8().constData(), "", 0), refused);
    EXPECT_EQ(search("carlsen", "", 10000), QStringLiteral("<ok>"));
}

} // namespace
} // namespace bv::players::fide
