/*
 * Checks the round-robin pairing against complete hand-written schedules for four and five
 * players, and checks what a draft carries besides its games. The boards() helper turns a round
 * into short texts and verifies the rated flag, result and board number of each game on the way,
 * so comparing the texts covers those fields too.
 */
#include "pairing/round_robin.h"

#include "core/errors.h"
#include "pairing/testing/small_tournaments.h"

#include <gtest/gtest.h>

namespace bv::pairing {
namespace {

using core::GameResult;
using testing::tournamentOf;

// A round as "white-black" per board, "w bye" for the empty seat.
QStringList boards(const core::Round& round)
{
    QStringList texts;
    for (const core::Game& g : round.games) {
        EXPECT_TRUE(g.rated);
        if (g.black == 0) {
            EXPECT_EQ(g.result, GameResult::zeroBye);
            texts.append(QStringLiteral("%1 bye").arg(g.white));
        } else {
            EXPECT_EQ(g.result, GameResult::pending);
            texts.append(QStringLiteral("%1-%2").arg(g.white).arg(g.black));
        }
        // The text is already appended, so the list size equals the expected board number, counted
        // from 1.
        EXPECT_EQ(g.board, texts.size());
    }
    return texts;
}

TEST(RoundRobinTest, fourPlayersMeetInThreeRoundsWithAlternatingColours)
{
    const core::Tournament t = tournamentOf(4, QStringLiteral("roundRobin"));
    // Over the three rounds player 1 has White, Black, White.
    EXPECT_EQ(boards(pairRoundRobinRound(t, 1)), QStringList({"1-4", "3-2"}));
    EXPECT_EQ(boards(pairRoundRobinRound(t, 2)), QStringList({"3-1", "2-4"}));
    EXPECT_EQ(boards(pairRoundRobinRound(t, 3)), QStringList({"1-2", "4-3"}));
    try {
        // Four players fill four seats, so round 4 is the first one past the cycle.
        pairRoundRobinRound(t, 4);
        FAIL() << "a fourth round was paired";
    } catch (const core::StateError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Every round-robin pairing has been played."));
    }
}

TEST(RoundRobinTest, anOddFieldGivesTheEmptySeatAsAZeroByeOnItsOwnBoard)
{
    const core::Tournament t = tournamentOf(5, QStringLiteral("roundRobin"));
    // Five players and the empty seat make six seats and five rounds; the byes go to 1, 4, 2, 5
    // and 3, one each.
    const QList<QStringList> expected = {
        {"1 bye", "5-2", "3-4"},
        {"5-1", "4 bye", "2-3"},
        {"1-4", "3-5", "2 bye"},
        {"3-1", "2-4", "5 bye"},
        {"1-2", "3 bye", "4-5"},
    };
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(boards(pairRoundRobinRound(t, n)), expected.at(n - 1));
    }
    EXPECT_THROW(pairRoundRobinRound(t, 6), core::StateError);
}

TEST(RoundRobinTest, everyRegisteredNumberTakesPartAndTheDraftCarriesTheCorrectionCount)
{
    core::Tournament t = tournamentOf(4, QStringLiteral("roundRobin"));
    // A withdrawn player keeps his seat, and the players are taken by number, not list order.
    t.players[2].active = false;
    t.players.swapItemsAt(0, 3);
    core::Round round = pairRoundRobinRound(t, 1);
    // The same boards as round 1 of the untouched four-player field.
    EXPECT_EQ(boards(round), QStringList({"1-4", "3-2"}));
    EXPECT_EQ(round.number, 1);
    EXPECT_FALSE(round.published);
    EXPECT_FALSE(round.manual);
    EXPECT_FALSE(round.acceleratedPlayers.has_value());
    // Without corrections the field stays unset rather than holding 0.
    EXPECT_FALSE(round.correctionRevision.has_value());

    t.resultCorrections.resize(2);
    EXPECT_EQ(pairRoundRobinRound(t, 2).correctionRevision, 2);
}

} // namespace
} // namespace bv::pairing
