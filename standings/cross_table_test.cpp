/*
 * Pins down the texts, flags and points that the cross table gives for one player in one round,
 * and what its search accepts. The cell test is driven by a table: each case builds a fresh
 * two-player tournament with a round 4, looks up Ann's entry through PlayerRoundEntry::of and
 * compares four outputs. The flag test keeps one tournament and swaps the games of its round
 * between checks, while the filter test runs queries against hand-made standing rows. Texts are
 * compared in full, so a changed dash, sign or separator shows up here.
 */
#include "standings/cross_table.h"

#include "core/tournament.h"
#include "standings/standings_calculator.h"

#include <gtest/gtest.h>

namespace bv::standings {
namespace {

using core::GameResult;

// Mind the order of the three numbers, board, White, Black, which the compiler cannot check. The
// bye cases pass 0 for Black, since there is no opponent.
core::Game game(qint64 board, qint64 white, qint64 black, GameResult result)
{
    core::Game g;
    g.board = board;
    g.white = white;
    g.black = black;
    g.result = result;
    return g;
}

struct Cell
{
    const char* name;
    core::ScoringRules scoring;
    qint64 player;
    QList<core::Game> games;
    const char* pairing;
    const char* result;
    const char* description;
    // Empty means that no points are known yet, which differs from 0.0, the score of a lost or
    // forfeited game.
    std::optional<double> standard;
};

TEST(CrossTable, cells)
{
    const core::ScoringRules standard;
    // With these rules the forfeit win shows "3+" in the cell, yet its standard points stay 1.0:
    // only the displayed result follows the tournament's scoring.
    const core::ScoringRules threePoints{3, 1, 0, 0, 3};
    const Cell cells[] = {
        {"pending game with White", standard, 7, {game(3, 7, 12, GameResult::pending)}, "W \u00b7 #12", "\u2014",
         "Ann \u00b7 Round 4 \u00b7 White vs Lee (#12) \u00b7 Board 3 \u00b7 Result pending", std::nullopt},
        {"requested half-point bye", standard, 7, {game(9, 7, 0, GameResult::halfBye)}, "Bye", "\u00bd",
         "Ann \u00b7 Round 4 \u00b7 \u00bd bye", 0.5},
        {"bye still pending", standard, 7, {game(9, 7, 0, GameResult::pending)}, "Pending", "\u2014",
         "Ann \u00b7 Round 4 \u00b7 \u2013", std::nullopt},
        {"forfeit win as Black under 3 points", threePoints, 7, {game(2, 12, 7, GameResult::blackForfeit)},
         "B \u00b7 #12", "3+",
         "Ann \u00b7 Round 4 \u00b7 Black vs Lee (#12) \u00b7 Board 2 \u00b7 3 points \u00b7 Forfeit \u00b7 "
         "White\u2013Black: \u2212\u2013+",
         1.0},
        {"forfeit loss", standard, 7, {game(2, 7, 12, GameResult::blackForfeit)}, "W \u00b7 #12", "0\u2212",
         "Ann \u00b7 Round 4 \u00b7 White vs Lee (#12) \u00b7 Board 2 \u00b7 0 points \u00b7 Forfeit \u00b7 "
         "White\u2013Black: \u2212\u2013+",
         0.0},
        {"not paired", standard, 7, {game(1, 12, 13, GameResult::draw)}, "Not paired", "\u2014",
         "Ann \u00b7 Round 4 \u00b7 Not paired", std::nullopt},
        {"draw", standard, 7, {game(1, 12, 7, GameResult::draw)}, "B \u00b7 #12", "\u00bd",
         "Ann \u00b7 Round 4 \u00b7 Black vs Lee (#12) \u00b7 Board 1 \u00b7 \u00bd points \u00b7 "
         "White\u2013Black: \u00bd\u2013\u00bd",
         0.5},
    };
    for (const Cell& c : cells) {
        core::Tournament t(QStringLiteral("Cells"));
        t.scoring = c.scoring;
        // Player 13 of the "not paired" case is left out on purpose of nothing but this list: Ann
        // has no part in that game, so no name is needed for it.
        t.players = {core::TournamentPlayer(QStringLiteral("Ann"), 7), core::TournamentPlayer(QStringLiteral("Lee"), 12)};
        core::Round round;
        round.number = 4;
        round.published = true;
        round.games = c.games;
        // The entry holds a reference to t, so t has to live as long as the entry does; both end
        // with the loop pass.
        const PlayerRoundEntry entry = PlayerRoundEntry::of(t, t.players[0], round);
        EXPECT_EQ(entry.roundEntryPairingText().toStdString(), c.pairing) << c.name;
        EXPECT_EQ(entry.roundEntryResultText().toStdString(), c.result) << c.name;
        EXPECT_EQ(entry.describeRoundEntry().toStdString(), c.description) << c.name;
        EXPECT_EQ(entry.roundEntryStandardPoints(), c.standard) << c.name;
    }
}

TEST(CrossTable, byeAndForfeitFlags)
{
    core::Tournament t(QStringLiteral("Flags"));
    t.players = {core::TournamentPlayer(QStringLiteral("Ann"), 1)};
    core::Round round;
    round.number = 1;
    round.games = {game(1, 1, 0, GameResult::bye)};
    EXPECT_TRUE(PlayerRoundEntry::of(t, t.players[0], round).isRoundEntryBye());
    EXPECT_FALSE(PlayerRoundEntry::of(t, t.players[0], round).isRoundEntryForfeit());
    // An entry keeps its own copies of the round and the game, so after this change a new one must
    // be made for each check. Player 1 is Black here, and the opponent 2 is not among the
    // tournament's players.
    round.games = {game(1, 2, 1, GameResult::doubleForfeit)};
    EXPECT_FALSE(PlayerRoundEntry::of(t, t.players[0], round).isRoundEntryBye());
    EXPECT_TRUE(PlayerRoundEntry::of(t, t.players[0], round).isRoundEntryForfeit());
    EXPECT_EQ(PlayerRoundEntry::of(t, t.players[0], round).roundEntryResultText(), QStringLiteral("0\u2212"));
    // Without a game the player is unpaired, which must not count as a bye.
    round.games.clear();
    EXPECT_FALSE(PlayerRoundEntry::of(t, t.players[0], round).isRoundEntryBye());
}

TEST(CrossTable, searchFilter)
{
    auto row = [](const QString& name, qint64 number, const QString& fideId = {}) {
        StandingRow r;
        r.player = core::TournamentPlayer(name, number);
        r.player.fideId = fideId;
        return r;
    };
    struct Case
    {
        QString query;
        StandingRow row;
        bool expected;
    };
    // A number has to match whole, so "#7" misses player 17, and a FIDE ID does too, so "150301"
    // misses 1503014. Names match on a part: "7" finds "Agent 007" although that player's number
    // is 3. Blanks around the query are ignored, and an empty query keeps every row.
    const Case cases[] = {
        {QStringLiteral("#7"), row(QStringLiteral("Ann"), 7), true},
        {QStringLiteral("#7"), row(QStringLiteral("Ann"), 17), false},
        {QStringLiteral("7"), row(QStringLiteral("Ann"), 7), true},
        {QStringLiteral("7"), row(QStringLiteral("Agent 007"), 3), true},
        {QStringLiteral("  aNN "), row(QStringLiteral("Annika"), 3), true},
        {QStringLiteral("1503014"), row(QStringLiteral("Magnus"), 1, QStringLiteral("1503014")), true},
        {QStringLiteral("150301"), row(QStringLiteral("Magnus"), 1, QStringLiteral("1503014")), false},
        {QStringLiteral(""), row(QStringLiteral("Anyone"), 1), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(matchesStandingsFilter(c.query, c.row), c.expected)
            << c.query.toStdString() << " on " << c.row.player.name.toStdString();
    }
}

} // namespace
} // namespace bv::standings
