/*
 * Tests the initial ranking order and the renumbering built on it. The first test compares pairs
 * of entrants in both directions; the others run reassignPairingNumbers on small tournaments and
 * look at what comes out: entrant order, games, accelerated groups, point assignments and the
 * activity log. Where a call must be refused, the test copies the tournament first and compares
 * afterwards, so a half-done change would fail as well. Entrants are mostly built by a local
 * helper with chosen numbers, ratings and titles, while rounds and games come from the shared
 * fixtures.
 */
#include "core/pairing_numbers.h"

#include "core/errors.h"
#include "core/rules_test_fixtures.h"
#include "core/team_settings.h"

#include <gtest/gtest.h>

using namespace bv::core;
using namespace bv::core::testing;

namespace {

// The number is given apart from any list position, so a test can hand the lowest number to the
// weakest entrant. Without a title the player gets empty text, which ranks as untitled.
TournamentPlayer entrant(const char* name, qint64 number, qint64 rating, const char* title = "")
{
    TournamentPlayer player(QString::fromUtf8(name), number);
    player.rating = rating;
    player.title = QString::fromUtf8(title);
    return player;
}

// Follows the list order and ignores the numbers, so a test that relies on both has to check the
// numbers separately.
QStringList namesInOrder(const Tournament& tournament)
{
    QStringList names;
    for (const TournamentPlayer& player : tournament.players) {
        names.append(player.name);
    }
    return names;
}

} // namespace

// Most cases let a later key point the other way, so only the intended key can explain the
// outcome: at 2400 each, the GM with number 2 must beat the IM with number 1, and 2500 untitled
// must beat a GM at 2400.
TEST(InitialRanking, ratingThenTitleThenNameByCodeUnitsThenNumber)
{
    struct Case
    {
        TournamentPlayer ahead;
        TournamentPlayer behind;
    };
    const Case cases[] = {
        {entrant("Untitled", 3, 2500), entrant("Grandmaster", 2, 2400, "GM")},
        {entrant("Grandmaster", 2, 2400, "GM"), entrant("Master", 1, 2400, "IM")},
        {entrant("Woman GM", 9, 2300, "WGM"), entrant("FIDE Master", 1, 2300, "FM")},
        {entrant("Candidate", 9, 2000, "WCM"), entrant("Aaron", 1, 2000)},
        // A title the list does not know ranks as untitled: never ahead of a GM.
        {entrant("Zed", 5, 2400, "GM"), entrant("Abe", 1, 2400, "XGM")},
        {entrant("Abe", 5, 2400, "XGM"), entrant("Bea", 1, 2400)},
        {entrant("Bea", 1, 2400), entrant("Cid", 2, 2400, "gm")},
        // Character codes, not alphabetical order: upper-case Z sorts before lower-case a.
        {entrant("Zoltan", 2, 0), entrant("anna", 1, 0)},
        {entrant("Same", 4, 1500), entrant("Same", 7, 1500)},
    };
    // Each pair is checked both ways and through the predicate too. A comparison that is not
    // symmetric, or a predicate with its two players swapped, would fail here.
    for (const Case& c : cases) {
        EXPECT_LT(compareInitialRanking(c.ahead, c.behind), 0) << c.ahead.name.toStdString();
        EXPECT_GT(compareInitialRanking(c.behind, c.ahead), 0) << c.ahead.name.toStdString();
        EXPECT_TRUE(ranksAheadOf(c.ahead)(c.behind));
        EXPECT_FALSE(ranksAheadOf(c.behind)(c.ahead));
    }
    const TournamentPlayer same = entrant("Same", 4, 1500);
    EXPECT_EQ(compareInitialRanking(same, same), 0);
    // Ranks count from 0, so the last of the eight listed titles is 7, and unknown text shares its
    // rank with the empty title.
    EXPECT_EQ(titleRank(QStringLiteral("GM")), 0);
    EXPECT_EQ(titleRank(QStringLiteral("WCM")), 7);
    EXPECT_EQ(titleRank(QStringLiteral("")), titleRank(QStringLiteral("AGM")));
}

TEST(Renumbering, sortsByInitialRankingAndRewritesEveryReference)
{
    Tournament tournament(QStringLiteral("Open"));
    // Uma (2500) and Cy (2450) come before both 2400 players, Gary's GM then beats Ivan's IM, and
    // Bo (1800) is last. No entrant keeps the old number, so a reference that was missed shows up.
    tournament.players = {entrant("Ivan", 1, 2400, "IM"),
                          entrant("Gary", 2, 2400, "GM"),
                          entrant("Uma", 3, 2500),
                          entrant("Bo", 4, 1800),
                          entrant("Cy", 5, 2450)};
    // New numbers: Uma 1, Cy 2, Gary 3, Ivan 4, Bo 5.
    tournament.rounds.append(
        makeRound(1, {{5, 2, GameResult::white}, {1, 3, GameResult::draw}, {4, 0, GameResult::bye}}));
    tournament.rounds.append(makeRound(2, {{2, 1, GameResult::black}}, false));
    tournament.rounds[1].acceleratedPlayers = QList<qint64>({5, 1});
    PointAdjustment adjustment;
    adjustment.points = 0.5;
    // These become 5 and 3. The result is still descending, so the check below would also notice a
    // list that had been sorted.
    adjustment.players = {4, 2};
    tournament.pointAdjustments.append(adjustment);
    tournament.logActivity(QStringLiteral("Added player"), QStringLiteral("Bo"));
    // Bo's old number, set on the entry just appended; it must read 5 afterwards.
    tournament.audit.back()["playerNumber"] = 4;
    tournament.logActivity(QStringLiteral("Updated player"));
    tournament.audit.back()["playerNumber"] = "4"; // not an integer: left alone
    tournament.logActivity(QStringLiteral("Added player"));
    tournament.audit.back()["playerNumber"] = 77; // no such entrant: left alone

    reassignPairingNumbers(tournament);

    EXPECT_EQ(namesInOrder(tournament), QStringList({"Uma", "Cy", "Gary", "Ivan", "Bo"}));
    // Numbers must run from 1 without gaps and agree with the list position.
    for (qsizetype i = 0; i < tournament.players.size(); ++i) {
        EXPECT_EQ(tournament.players[i].number, i + 1);
    }
    const Round& first = tournament.rounds[0];
    // The old pair 5 and 2 becomes 2 and 3, while the board number and the result stay as they
    // were.
    EXPECT_EQ(first.games[0], makeGame(1, 2, 3, GameResult::white));
    EXPECT_EQ(first.games[1], makeGame(2, 4, 1, GameResult::draw));
    // The 0 of a bye stands for no opponent and must stay 0, while Bo's 4 turns into 5.
    EXPECT_EQ(first.games[2], makeGame(3, 5, 0, GameResult::bye));
    EXPECT_EQ(tournament.rounds[1].games[0], makeGame(1, 3, 4, GameResult::black));
    EXPECT_EQ(tournament.rounds[1].acceleratedPlayers, QList<qint64>({2, 4})) << "list order is kept";
    EXPECT_EQ(tournament.pointAdjustments[0].players, QList<qint64>({5, 3}));
    EXPECT_EQ(tournament.audit[0]["playerNumber"], 5);
    EXPECT_EQ(tournament.audit[1]["playerNumber"], "4");
    EXPECT_EQ(tournament.audit[2]["playerNumber"], 77);

    // Three entries were added above, so the fourth is the one written by the renumbering.
    ASSERT_EQ(tournament.audit.size(), 4);
    const Json& entry = tournament.audit.back();
    EXPECT_EQ(entry["action"], "Reassigned pairing numbers");
    // Two rounds exist, so the next one is round 3.
    EXPECT_EQ(entry["detail"], "Before round 3");
    EXPECT_EQ(entry["pairingNumberChanged"], true);
    // The old numbers are the keys, as text because JSON keys are strings, and the new numbers are
    // integers.
    EXPECT_EQ(entry["pairingNumberMap"], parseJson(R"({"3":1,"5":2,"2":3,"1":4,"4":5})"));
}

// Fails one condition at a time: the first tournament changes numbers but has no round, the second
// has rounds but its order is already right.
TEST(Renumbering, logsOnlyAfterRoundsExistAndSomethingMoved)
{
    Tournament before(QStringLiteral("Open"));
    before.players = {entrant("Low", 1, 1500), entrant("High", 2, 2500)};
    reassignPairingNumbers(before);
    EXPECT_EQ(namesInOrder(before), QStringList({"High", "Low"}));
    EXPECT_TRUE(before.audit.isEmpty()) << "no entry before round 1";

    Tournament unchanged(QStringLiteral("Open"));
    unchanged.players = {entrant("High", 1, 2500), entrant("Low", 2, 1500)};
    unchanged.rounds.append(makeRound(1, {{1, 2, GameResult::draw}}));
    unchanged.rounds.append(makeRound(2, {{2, 1, GameResult::draw}}));
    reassignPairingNumbers(unchanged);
    EXPECT_TRUE(unchanged.audit.isEmpty()) << "nothing moved";
}

TEST(Renumbering, takesAGivenOrderAndRefusesOneThatLosesEntrants)
{
    Tournament tournament(QStringLiteral("Open"));
    tournament.players = {entrant("A", 1, 1500), entrant("B", 2, 2500), entrant("C", 3, 2000)};
    tournament.rounds.append(makeRound(1, {{1, 2, GameResult::white}, {3, 0, GameResult::bye}}));
    const Tournament original = tournament;

    // Leaves out B. The list must be refused before anything is rewritten, since B's game in round
    // 1 would have no new number.
    const QList<TournamentPlayer> incomplete = {tournament.players[2], tournament.players[0]};
    EXPECT_THROW(reassignPairingNumbers(tournament, incomplete), InvalidArgumentError);
    EXPECT_TRUE(tournamentsEqual(tournament, original));

    // C, A, B have ratings 2000, 1500 and 2500, so this order can't come from the ranking. The old
    // numbers 3, 1, 2 become 1, 2, 3.
    const QList<TournamentPlayer> order = {tournament.players[2], tournament.players[0], tournament.players[1]};
    reassignPairingNumbers(tournament, order);
    EXPECT_EQ(namesInOrder(tournament), QStringList({"C", "A", "B"}));
    EXPECT_EQ(tournament.rounds[0].games[0], makeGame(1, 2, 3, GameResult::white));
    EXPECT_EQ(tournament.rounds[0].games[1], makeGame(2, 1, 0, GameResult::bye));
}

TEST(Renumbering, bakuBoundaryAndPlayedGroupsFollowTheirPlayers)
{
    // Eight entrants, all paired in rounds 1 and 2 of 9: boundary is number 4.
    Tournament tournament = makeTournament(8, 9);
    tournament.acceleration = QStringLiteral("baku");
    tournament.rounds.append(makeRound(
        1,
        {{1, 5, GameResult::white}, {6, 2, GameResult::black}, {3, 7, GameResult::draw}, {8, 4, GameResult::black}}));
    tournament.rounds.append(makeRound(
        2, {{4, 1, GameResult::draw}, {2, 3, GameResult::white}, {5, 6, GameResult::draw}, {7, 8, GameResult::white}}));
    // A late entrant rated above everybody joins after round 2 and takes number 1.
    TournamentPlayer late(QStringLiteral("Late Star"), 9);
    late.rating = 2700;
    tournament.players.append(late);

    reassignPairingNumbers(tournament);

    EXPECT_EQ(tournament.players[0].name, QStringLiteral("Late Star"));
    // The test sets neither the boundary nor the groups itself. With the newcomer at number 1, the
    // old numbers 1 to 4 of group A move up to 2 to 5.
    EXPECT_EQ(tournament.bakuBoundary, 5) << "the entrant who closed group A (old 4) is now 5";
    EXPECT_EQ(tournament.rounds[0].acceleratedPlayers, QList<qint64>({2, 3, 4, 5}));
    EXPECT_EQ(tournament.rounds[1].acceleratedPlayers, QList<qint64>({2, 3, 4, 5}))
        << "the late entrant is not in the groups of rounds already played";
}

TEST(Renumbering, refusesTeamTournamentsUnchanged)
{
    Tournament tournament = makeTournament(3);
    tournament.players[0].rating = 1000;
    tournament.teamEvent = TeamSettings();
    const Tournament original = tournament;
    try {
        reassignPairingNumbers(tournament);
        // Reached only when the call returns without throwing.
        FAIL();
    } catch (const StateError& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("Team roster player identifiers cannot be renumbered as individual participants."));
    }
    EXPECT_TRUE(tournamentsEqual(tournament, original));
}
