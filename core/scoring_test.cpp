/*
 * Fixes the arithmetic and the wording of points: reading and writing a scoring, sums in tenths,
 * the text of a value, and the points and labels of each result. Most tests are tables whose rows
 * name an input and its exact outcome. Scorings with unusual values are used on purpose, because
 * under the standard one several fields are equal and a mix-up would go unnoticed.
 */
#include "core/scoring.h"

#include "core/errors.h"
#include "core/point_adjustment.h"
#include "core/round.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace bv::core;

TEST(ScoringRules, defaultWritesByteExactWithReals)
{
    // Compares the dumped text and not the values, so both the key order and the ".0" of whole
    // numbers are held. An integer would print as 1 and break the match.
    EXPECT_EQ(ScoringRules().toJson().dump(), R"({"win":1.0,"draw":0.5,"loss":0.0,"absence":0.0,"bye":1.0})");
}

TEST(ScoringRules, readerFillsMissingAndNullKeys)
{
    struct Case
    {
        const char* json;
        ScoringRules expected;
    };
    // A missing or null bye follows win, so {"win":3} expects 3 in the last field. With every key
    // null, win first falls back to 1 and bye then follows that. Integers such as "absence":0 are
    // accepted as reals.
    const Case cases[] = {
        {R"({})", ScoringRules{}},
        {R"({"win":2,"draw":1})", ScoringRules{2.0, 1.0, 0.0, 0.0, 2.0}},
        {R"({"win":3})", ScoringRules{3.0, 0.5, 0.0, 0.0, 3.0}},
        {R"({"win":3,"bye":null})", ScoringRules{3.0, 0.5, 0.0, 0.0, 3.0}},
        {R"({"win":null,"draw":null,"loss":null,"absence":null,"bye":null})", ScoringRules{}},
        {R"({"win":3,"draw":1,"loss":0.5,"absence":0,"bye":1.5})", ScoringRules{3.0, 1.0, 0.5, 0.0, 1.5}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScoringRules::fromJson(parseJson(c.json)), c.expected) << c.json;
    }
}

TEST(ScoringRules, roundTripsThroughJson)
{
    // Five different values, so two swapped keys could not cancel out.
    const ScoringRules rules{3.0, 1.0, 0.5, 0.0, 1.5};
    const Json json = rules.toJson();
    EXPECT_EQ(json.dump(), R"({"win":3.0,"draw":1.0,"loss":0.5,"absence":0.0,"bye":1.5})");
    EXPECT_EQ(ScoringRules::fromJson(json), rules);
}

TEST(ScoringRules, readerRefusesMistypedValues)
{
    // The first three have one mistyped key inside an object; the last two are not objects at all.
    for (const char* json : {R"({"win":"1"})", R"({"bye":true})", R"({"draw":[0.5]})", R"([1,0.5])", R"(1)"}) {
        EXPECT_THROW(ScoringRules::fromJson(parseJson(json)), TypeError) << json;
    }
}

TEST(Tenths, roundHalfAwayFromZero)
{
    // 0.25 and 0.05 land on a half after the multiplication by ten and move away from zero, as
    // -0.25 does on the other side. The last row starts slightly above 0.3 and must not reach 4.
    const std::pair<double, qint64> cases[] = {
        {0.25, 3},
        {-0.25, -3},
        {0.05, 1},
        {1.5, 15},
        {-0.5, -5},
        {0.0, 0},
        {99.9, 999},
        {-9.9, -99},
        {0.1 + 0.2, 3},
    };
    for (const auto& [value, tenths] : cases) {
        EXPECT_EQ(pointsToTenths(value), tenths) << value;
    }
}

TEST(Tenths, sumsExactlyThroughWholeTenths)
{
    EXPECT_EQ(sumInTenths({0.25, 0.25}), 0.6);
    EXPECT_EQ(sumInTenths({}), 0.0);
    // Adding doubles directly drifts: ten times 0.1 is not 1.0 in floating point.
    EXPECT_EQ(sumInTenths(std::vector<double>(10, 0.1)), 1.0);
    // Exact comparison of doubles is intended. The sum is 1 + 2 = 3 tenths, and 3 / 10 gives the
    // same double as the literal 0.3, which 0.1 + 0.2 does not.
    EXPECT_EQ(sumInTenths({0.1, 0.2}), 0.3);
    EXPECT_EQ(sumInTenths({2.5, -1.5, 0.5}), 1.5);
}

TEST(FormatPoints, printsTheOneTextForm)
{
    // 0.96 carries to "1.0" and keeps its decimal, since only values that are whole before
    // rounding print without one. 0.3 - 0.1 is stored just below 0.2, so its tenth is raised from
    // 1 to 2.
    const std::pair<double, const char*> cases[] = {
        {4.0, "4"},     {-2.0, "-2"},       {0.0, "0"},
        {-0.0, "0"},    {0.5, "½"},         {-0.5, "-½"},
        {3.5, "3½"},    {-1.5, "-1½"},      {2.5, "2½"},
        {2.3, "2.3"},   {1.3, "1.3"},       {-0.3, "-0.3"},
        {0.25, "0.3"},                                        // a tie rounds away from zero, as the tenths do
        {10.5, "10½"},  {0.96, "1.0"},      {99.95, "100.0"}, // 99.95 is stored slightly above the tie
        {-0.04, "0.0"}, {0.3 - 0.1, "0.2"}, {1.0e20, "100000000000000000000"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(formatPoints(value), QString::fromUtf8(text)) << value;
    }
}

TEST(ResultPoints, tableUnderACustomScoring)
{
    // Every field differs, so a result that reads the wrong field shows.
    const ScoringRules scoring{3.0, 1.0, 0.5, 0.2, 2.0};
    struct Case
    {
        GameResult result;
        double white;
        double black;
        bool played;
    };
    // The byes expect equal points on both sides, since a bye's missing opponent has no value of
    // its own. A forfeit loser gets 0.2, the absence value, where a loser over the board gets 0.5.
    const Case cases[] = {
        {GameResult::pending, 0.0, 0.0, false},
        {GameResult::white, 3.0, 0.5, true},
        {GameResult::draw, 1.0, 1.0, true},
        {GameResult::black, 0.5, 3.0, true},
        {GameResult::whiteForfeit, 3.0, 0.2, false},
        {GameResult::blackForfeit, 0.2, 3.0, false},
        {GameResult::doubleForfeit, 0.2, 0.2, false},
        {GameResult::whiteHalf, 1.0, 0.5, true},
        {GameResult::blackHalf, 0.5, 1.0, true},
        {GameResult::doubleLoss, 0.5, 0.5, true},
        {GameResult::fullBye, 3.0, 3.0, false},
        {GameResult::bye, 2.0, 2.0, false},
        {GameResult::halfBye, 1.0, 1.0, false},
        {GameResult::zeroBye, 0.2, 0.2, false},
    };
    for (const Case& c : cases) {
        const QString name = gameResultName(c.result);
        EXPECT_EQ(pointsForResult(c.result, true, scoring), c.white) << name.toStdString();
        EXPECT_EQ(pointsForResult(c.result, false, scoring), c.black) << name.toStdString();
        EXPECT_EQ(isPlayedGameResult(c.result), c.played) << name.toStdString();
    }
    // Without a scoring argument the standard values apply.
    EXPECT_EQ(pointsForResult(GameResult::bye, true), 1.0);
    EXPECT_EQ(pointsForResult(GameResult::halfBye, false), 0.5);
}

TEST(ResultPoints, gamePointsFollowTheSideOfTheNumber)
{
    const ScoringRules scoring{3.0, 1.0, 0.5, 0.0, 1.0};
    Game game;
    game.board = 1;
    game.white = 7;
    game.black = 4;
    game.result = GameResult::whiteForfeit;
    EXPECT_EQ(gamePointsForPlayer(game, 7, scoring), 3.0);
    // Player 4 lost by forfeit and gets the absence value 0.0; after the result changes to a
    // played win for White the same player gets the loss value 0.5.
    EXPECT_EQ(gamePointsForPlayer(game, 4, scoring), 0.0);
    game.result = GameResult::white;
    EXPECT_EQ(gamePointsForPlayer(game, 4, scoring), 0.5);
    EXPECT_EQ(gamePointsForPlayer(game, 7), 1.0);
}

TEST(ResultPoints, roundCompleteOnlyWhenPublishedAndDecided)
{
    Round round;
    round.number = 1;
    // The round has no games yet, so only the missing publication makes this false. Once
    // published, the empty round counts as complete, because no game in it is undecided.
    EXPECT_FALSE(isRoundPublishedAndComplete(round));
    round.published = true;
    EXPECT_TRUE(isRoundPublishedAndComplete(round));
    Game decided;
    decided.white = 1;
    decided.black = 2;
    decided.result = GameResult::doubleForfeit;
    Game open = decided;
    open.result = GameResult::pending;
    round.games = {decided, open};
    EXPECT_TRUE(gameHasResult(decided));
    EXPECT_FALSE(gameHasResult(open));
    EXPECT_FALSE(isRoundPublishedAndComplete(round));
    // A bye settles the game as well as a played result does.
    round.games[1].result = GameResult::zeroBye;
    EXPECT_TRUE(isRoundPublishedAndComplete(round));
    // Publication is checked anew on each call: withdrawing it makes a fully decided round
    // incomplete.
    round.published = false;
    EXPECT_FALSE(isRoundPublishedAndComplete(round));
}

TEST(ResultPoints, labelsShowByePointsUnderTheScoring)
{
    const std::pair<GameResult, const char*> fixed[] = {
        {GameResult::pending, "–"},
        {GameResult::white, "1–0"},
        {GameResult::draw, "½–½"},
        {GameResult::black, "0–1"},
        {GameResult::whiteForfeit, "+–−"},
        {GameResult::blackForfeit, "−–+"},
        {GameResult::doubleForfeit, "−–−"},
        {GameResult::whiteHalf, "½–0"},
        {GameResult::blackHalf, "0–½"},
        {GameResult::doubleLoss, "0–0"},
        {GameResult::fullBye, "1 requested bye"},
        {GameResult::bye, "1 bye"},
        {GameResult::halfBye, "½ bye"},
        {GameResult::zeroBye, "0 bye"},
    };
    // Draw, win, bye and absence all leave their standard values, so each bye label shows which
    // field it reads: the half-point bye follows draw and prints 0.4, the zero-point bye follows
    // absence and prints ½.
    const ScoringRules odd{2.0, 0.4, 0.0, 0.5, 1.5};
    for (const auto& [result, label] : fixed) {
        EXPECT_EQ(gameResultLabel(result), QString::fromUtf8(label)) << label;
    }
    EXPECT_EQ(gameResultLabel(GameResult::halfBye, odd), QStringLiteral("0.4 bye"));
    EXPECT_EQ(gameResultLabel(GameResult::fullBye, odd), QStringLiteral("2 requested bye"));
    EXPECT_EQ(gameResultLabel(GameResult::bye, odd), QStringLiteral("1½ bye"));
    EXPECT_EQ(gameResultLabel(GameResult::zeroBye, odd), QStringLiteral("½ bye"));
    // A win is worth 2 here, yet the label of a played result does not change.
    EXPECT_EQ(gameResultLabel(GameResult::white, odd), QStringLiteral("1–0"));
    EXPECT_EQ(gameResultDescription(GameResult::whiteForfeit), QStringLiteral("White wins by forfeit · Black did not play"));
}

TEST(Tenths, adjustmentsFoldInTenths)
{
    PointAdjustment plus;
    plus.points = 0.25;
    PointAdjustment minus;
    minus.points = -1.5;
    // Each 0.25 is rounded to 3 tenths on its own, giving 6; adding the points first would give
    // 0.5 and only 5.
    EXPECT_EQ(addAdjustmentTenths(addAdjustmentTenths(0, plus), plus), 6);
    // 10 - 15 gives -5: a deduction may take the total below zero, and nothing stops it at 0.
    EXPECT_EQ(addAdjustmentTenths(10, minus), -5);
}
