/*
 * Checks which entries a query finds and in which order, using indexes built from small tournament
 * lists. Most tests run searchEntries and compare titles or keys, which covers filtering, scoring
 * and sorting together. Others build a SearchQuery and check single scores or the comparison of
 * two entries, so that a wrong order can be traced to its cause.
 */
#include "shell/search/search_ranking.h"

#include "shell/search/search_test_fixtures.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace bv::shell::search {
namespace {

using testing::tournament;

QStringList titles(const QList<SearchEntry>& entries)
{
    QStringList out;
    for (const SearchEntry& entry : entries) {
        out.append(entry.title);
    }
    return out;
}

// Returns four tournaments, one more than the short list for an empty query shows, so the limit of
// three has something to cut.
QList<core::Tournament> threeCities()
{
    return {
        tournament(QStringLiteral("t1"), QStringLiteral("Zala Open"), {u"Zoltán Kiss", u"Anna Győri"}, QStringLiteral("Győr")),
        tournament(QStringLiteral("t2"), QStringLiteral("Pécs-Szeged Cup"), {u"Béla Straße"}),
        tournament(QStringLiteral("t3"), QStringLiteral("Autumn Rapid"), {u"Ádám Nagy"}),
        tournament(QStringLiteral("t4"), QStringLiteral("Budapest Blitz")),
    };
}

TEST(SearchRanking, emptyQueryShowsSixEnabledActionsThenThreeTournaments)
{
    const SearchIndex index = buildSearchIndex(threeCities(), std::nullopt, false);
    const QStringList expected{
        QStringLiteral("New tournament"),
        QStringLiteral("Tournaments"),
        QStringLiteral("Tournament calendar"),
        QStringLiteral("Import tournament"),
        QStringLiteral("Settings"),
        QStringLiteral("Account & sign in"),
        QStringLiteral("Autumn Rapid"),
        QStringLiteral("Budapest Blitz"),
        QString::fromUtf16(u"Pécs-Szeged Cup"),
    };
    // Enabled actions tie at 10 and keep their declared order, while commands that need a
    // selection score 0 and miss the first six. The tournaments follow by folded title, so "Zala
    // Open" is the fourth and drops out.
    EXPECT_EQ(titles(searchEntries(index, {})), expected);
    // Blanks and punctuation fold to the empty query.
    EXPECT_EQ(titles(searchEntries(index, QStringLiteral("  -- , "))), expected);
}

TEST(SearchRanking, emptyQueryPutsTheSelectedTournamentFirst)
{
    const SearchIndex index = buildSearchIndex(threeCities(), QStringLiteral("t1"), false);
    const QList<SearchEntry> results = searchEntries(index, {});
    ASSERT_EQ(results.size(), 9);
    // Position 6 is the first after the six actions. "Zala Open" now scores 10 + 5 and passes the
    // titles that precede it alphabetically.
    EXPECT_EQ(results[6].key, QStringLiteral("tournament:t1"));
    EXPECT_EQ(results[7].title, QStringLiteral("Autumn Rapid"));
}

TEST(SearchRanking, playersScopeListsEveryEntrantSelectedTournamentFirst)
{
    const SearchIndex index = buildSearchIndex(threeCities(), QStringLiteral("t2"), false);
    const QStringList expected{
        QString::fromUtf16(u"Béla Straße"),
        QString::fromUtf16(u"Ádám Nagy"),
        QString::fromUtf16(u"Anna Győri"),
        QString::fromUtf16(u"Zoltán Kiss"),
    };
    // The player of the selected tournament leads through the bonus of 5. The others tie and sort
    // by folded title, where "adam nagy" comes before "anna gyori".
    EXPECT_EQ(titles(searchEntries(index, {}, SearchScope::players)), expected);
    // The limits of six actions and three tournaments do not apply once a single kind is chosen.
    EXPECT_EQ(searchEntries(index, {}, SearchScope::tournaments).size(), 4);
    EXPECT_EQ(searchEntries(index, {}, SearchScope::actions).size(), SearchCommandCount);
}

TEST(SearchRanking, foldingMatchesAcrossAccentsAndSeparators)
{
    const SearchIndex index = buildSearchIndex(threeCities(), std::nullopt, false);
    // Her title holds the word and scores 250 + 10. The tournament in that city and its other
    // player hold it only in their search text and score 10.
    EXPECT_EQ(searchEntries(index, QStringLiteral("GYOR")).first().title, QString::fromUtf16(u"Anna Győri"));
    EXPECT_EQ(searchEntries(index, QStringLiteral("strasse")).first().title, QString::fromUtf16(u"Béla Straße"));
    // The player of this cup also matches through the tournament name, but the cup's own title
    // starts with the query and scores 510.
    EXPECT_EQ(searchEntries(index, QStringLiteral("pecs szeged")).first().title, QString::fromUtf16(u"Pécs-Szeged Cup"));
    // The hyphen folds to a space, so the two names never form one word in the search text.
    EXPECT_TRUE(searchEntries(index, QStringLiteral("pecsszeged")).isEmpty());
}

TEST(SearchRanking, scoresFollowTheTitleAndId)
{
    core::Tournament t = tournament(QStringLiteral("t"), QStringLiteral("Club"), {u"Carlsen Magnus", u"Aronian Levon"});
    t.players[0].fideId = QStringLiteral("1503014");
    t.players[1].club = QStringLiteral("1503014 fans");
    const SearchIndex index = buildSearchIndex({t}, QStringLiteral("t"), false);
    const SearchQuery byId(QStringLiteral("1503014"), index.selectedTournamentId);
    EXPECT_EQ(rankSearchEntry(*index.find(QStringLiteral("player:t:1")), byId), 1000 + 10 + 5);
    // The same number stands in this player's club, which makes the entry match but earns no title
    // or id score.
    EXPECT_EQ(rankSearchEntry(*index.find(QStringLiteral("player:t:2")), byId), 0 + 10 + 5);
    EXPECT_EQ(searchEntries(index, QStringLiteral("1503014")).first().key, QStringLiteral("player:t:1"));

    const SearchQuery prefix(QStringLiteral("carl"), std::nullopt);
    // No selection is passed here, so the score is 500 + 10 without the bonus of 5.
    EXPECT_EQ(rankSearchEntry(*index.find(QStringLiteral("player:t:1")), prefix), 510);
    const SearchQuery words(QStringLiteral("magnus carlsen"), std::nullopt);
    // The words are in the reverse order of the title, so it is no prefix match, but the title
    // contains both: 250 + 10.
    EXPECT_EQ(rankSearchEntry(*index.find(QStringLiteral("player:t:1")), words), 260);
    // Every word in the search text but not in the title: found, without the title bonus.
    const SearchQuery club(QStringLiteral("aronian fans"), std::nullopt);
    EXPECT_TRUE(club.matches(*index.find(QStringLiteral("player:t:2"))));
    EXPECT_EQ(rankSearchEntry(*index.find(QStringLiteral("player:t:2")), club), 10);
}

TEST(SearchRanking, higherScoreFirstWhateverTheKindAndDisabledBelowEnabled)
{
    // "Rounds" is a title prefix of a tournament named "Rounds Cup" and the exact title of the
    // pairings command; without a selection the command is disabled.
    const QList<core::Tournament> list{tournament(QStringLiteral("r"), QStringLiteral("Rounds Cup")),
                                       tournament(QStringLiteral("x"), QStringLiteral("Rounds"))};
    const SearchIndex index = buildSearchIndex(list, std::nullopt, false);
    const QList<SearchEntry> results = searchEntries(index, QStringLiteral("rounds"));
    ASSERT_GE(results.size(), 3);
    // Tournament "Rounds": 1000 + 10; command "Rounds": 1000 (disabled); "Rounds Cup": 510.
    EXPECT_EQ(results[0].key, QStringLiteral("tournament:x"));
    EXPECT_EQ(results[1].key, QStringLiteral("action:pairings"));
    EXPECT_EQ(results[2].key, QStringLiteral("tournament:r"));

    // It is built without a selection, like the index, so its scores agree with those that ordered
    // the results.
    const SearchQuery query(QStringLiteral("rounds"), std::nullopt);
    for (qsizetype i = 1; i < results.size(); ++i) {
        // Neighbours must compare strictly in both directions. A result of 0 would mean that two
        // entries tie and their order is not fixed.
        EXPECT_LT(compareSearchEntries(results[i - 1], results[i], query), 0);
        EXPECT_GT(compareSearchEntries(results[i], results[i - 1], query), 0);
    }
}

TEST(SearchRanking, tiesAreBrokenByFoldedTitleThenKey)
{
    const QList<core::Tournament> list{tournament(QStringLiteral("b"), QStringLiteral("Open")),
                                       tournament(QStringLiteral("a"), QStringLiteral("open")),
                                       tournament(QStringLiteral("c"), QString::fromUtf16(u"Ópen"))};
    // All three titles fold to "open" and score 1010, so only the keys can decide. The list starts
    // with "b" to show that input order has no influence.
    const SearchIndex index = buildSearchIndex(list, std::nullopt, false);
    const QList<SearchEntry> results = searchEntries(index, QStringLiteral("open"), SearchScope::tournaments);
    ASSERT_EQ(results.size(), 3);
    EXPECT_EQ(results[0].key, QStringLiteral("tournament:a"));
    EXPECT_EQ(results[1].key, QStringLiteral("tournament:b"));
    EXPECT_EQ(results[2].key, QStringLiteral("tournament:c"));
}

} // namespace
} // namespace bv::shell::search
