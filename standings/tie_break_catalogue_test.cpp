/*
 * Checks the exact English texts for half-point counts, tie-break options and tournament stages.
 * The first two tests run tables of inputs and expected texts, while the third changes one
 * tournament step by step, so its checks depend on their order. Option texts pass through the core
 * parser, so a change there can fail these tests too.
 */
#include "standings/tie_break_catalogue.h"

#include "core/tournament.h"

#include <gtest/gtest.h>

namespace bv::standings {
namespace {

// Covers zero, both singular cases and a two-digit whole part with a half: 21 half points are 10½
// points.
TEST(TieBreakCatalogue, pointCounts)
{
    const std::pair<int, QString> cases[] = {
        {0, QStringLiteral("0 points")},
        {1, QStringLiteral("\u00bd point")},
        {2, QStringLiteral("1 point")},
        {3, QStringLiteral("1\u00bd points")},
        {4, QStringLiteral("2 points")},
        {21, QStringLiteral("10\u00bd points")},
    };
    for (const auto& [count, expected] : cases) {
        // The streamed count names the failing row, since the rows share this one check.
        EXPECT_EQ(formatPointCount(count), expected) << count;
    }
}

// The last three rows expect their input back unchanged, the answer to an option that does not
// parse. Had "BH/C3" been accepted, its text would start with "Buchholz, cut 3".
TEST(TieBreakCatalogue, descriptions)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("BH/C1"), QStringLiteral("Buchholz, cut 1 (drops the lowest opponent)")},
        {QStringLiteral("BH/M1"), QStringLiteral("Buchholz, median 1 (drops the 1 highest and 1 lowest opponent)")},
        {QStringLiteral("BH/M2"), QStringLiteral("Buchholz, median 2 (drops the 2 highest and 2 lowest opponents)")},
        {QStringLiteral("FB/C2"), QStringLiteral("Fore Buchholz, cut 2 (drops the lowest 2 opponents)")},
        {QStringLiteral("KS/L+1"), QStringLiteral("Koya system, opponents from 50% + \u00bd point")},
        {QStringLiteral("KS/L-1"), QStringLiteral("Koya system, opponents from 50% \u2212 \u00bd point")},
        {QStringLiteral("KS/L+3"), QStringLiteral("Koya system, opponents from 50% + 1\u00bd points")},
        {QStringLiteral("KS/L-2"), QStringLiteral("Koya system, opponents from 50% \u2212 1 point")},
        {QStringLiteral("KS/L0"), QStringLiteral("Koya system, opponents from 50%")},
        {QStringLiteral("TPN/R"), QStringLiteral("Pairing number, reversed order")},
        {QStringLiteral("SB"), QStringLiteral("Sonneborn\u2013Berger")},
        {QStringLiteral("SB/P"), QStringLiteral("Sonneborn\u2013Berger, forfeits treated as played")},
        {QStringLiteral("AOB/F"), QStringLiteral("Average of opponents\u2019 Buchholz, using Fore Buchholz")},
        {QStringLiteral("BH/C1/P"), QStringLiteral("Buchholz, cut 1 (drops the lowest opponent), forfeits treated as played")},
        {QStringLiteral("STD"), QStringLiteral("Standard points (1 / \u00bd / 0)")},
        {QStringLiteral("BH:MP"), QStringLiteral("BH:MP")},
        {QStringLiteral("XYZ"), QStringLiteral("XYZ")},
        {QStringLiteral("BH/C3"), QStringLiteral("BH/C3")},
    };
    for (const auto& [option, expected] : cases) {
        EXPECT_EQ(describeTieBreakOption(option), expected) << option.toStdString();
    }
}

TEST(TieBreakCatalogue, stageLabels)
{
    // Makes one game per given result. The player numbers can stay 1 and 2 because the labels do
    // not depend on who plays.
    auto roundOf = [](qint64 number, bool published, QList<core::GameResult> results) {
        core::Round round;
        round.number = number;
        round.published = published;
        for (core::GameResult result : results) {
            core::Game game;
            game.white = 1;
            game.black = 2;
            game.result = result;
            round.games.append(game);
        }
        return round;
    };
    core::Tournament t(QStringLiteral("Stage"));
    EXPECT_EQ(standingsStageLabel(t), QStringLiteral("Before round 1"));
    // Number 4 on the first round in the list shows that the label takes the round's own number
    // and not its position.
    t.rounds.append(roundOf(4, false, {core::GameResult::pending}));
    EXPECT_EQ(standingsStageLabel(t), QStringLiteral("Round 4 / Draft"));
    EXPECT_EQ(standingsStageLabelUpper(t), QStringLiteral("ROUND 4 / DRAFT"));
    // One pending game out of two is enough to keep a published round in progress.
    t.rounds.last() = roundOf(5, true, {core::GameResult::draw, core::GameResult::pending});
    EXPECT_EQ(standingsStageLabel(t), QStringLiteral("Round 5 / In progress"));
    // Set while a game is still pending, to show that the flag overrides the round; it is cleared
    // again so that the next checks reach the round's results.
    t.finished = true;
    EXPECT_EQ(standingsStageLabel(t), QStringLiteral("Final"));
    t.finished = false;
    t.rounds.last().games[1].result = core::GameResult::white;
    EXPECT_EQ(standingsStageLabel(t), QStringLiteral("After round 5"));
    // A published round without games counts as having all its results.
    t.rounds.last().games.clear();
    EXPECT_EQ(standingsStageLabel(t), QStringLiteral("After round 5"));
}

} // namespace
} // namespace bv::standings
