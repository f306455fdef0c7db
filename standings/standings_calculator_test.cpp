/*
 * Exercises the standings calculator on small tournaments built in memory. The helpers make games,
 * a document with players numbered from 1, and rounds appended in playing order; a test then runs
 * a calculator on that document and compares order, ranks or single values with hand-worked
 * numbers. The calculator refers to the document instead of owning it, so the tournament is a
 * named local that outlives the calculator. Values are compared as doubles with plain equality,
 * which works because results such as 2.5 and 3.75 are exact in binary.
 */
#include "standings/standings_calculator.h"

#include "core/errors.h"
#include "core/tournament.h"

#include <gtest/gtest.h>

namespace bv::standings {
namespace {

using core::GameResult;
using R = GameResult;

core::Game game(qint64 board, qint64 white, qint64 black, GameResult result)
{
    core::Game g;
    g.board = board;
    g.white = white;
    g.black = black;
    g.result = result;
    return g;
}

// Player numbers follow the list position, starting at 1, so the first rating belongs to player 1.
// A rating of 0 stands for an unrated player.
core::Tournament tournament(QList<qint64> ratings, QStringList tieBreaks = {})
{
    core::Tournament t(QStringLiteral("Test open"));
    for (qsizetype i = 0; i < ratings.size(); ++i) {
        core::TournamentPlayer player(QStringLiteral("Player %1").arg(i + 1), i + 1);
        player.rating = ratings[i];
        t.players.append(player);
    }
    t.tieBreaks = tieBreaks;
    return t;
}

void addRound(core::Tournament& t, QList<core::Game> games, bool published = true)
{
    core::Round round;
    // The number comes from the rounds already present, so rounds have to be added in playing
    // order.
    round.number = t.rounds.size() + 1;
    round.games = std::move(games);
    round.published = published;
    t.rounds.append(round);
}

// The six-player Swiss worked out by hand in the engine tests, as a document.
core::Tournament smallSwiss(QStringList tieBreaks)
{
    // With 1 for a win and ½ for a draw, players 1 to 6 finish on 2.5, 2.5, 0.5, 1.5, 1 and 1.
    // That leaves two ties for the tie-breaks: 1 with 2, and 5 with 6.
    core::Tournament t = tournament({2200, 2100, 2000, 1900, 1800, 1700}, tieBreaks);
    t.plannedRounds = 3;
    addRound(t, {game(1, 1, 4, R::white), game(2, 5, 2, R::black), game(3, 3, 6, R::draw)});
    addRound(t, {game(1, 2, 1, R::draw), game(2, 4, 3, R::white), game(3, 6, 5, R::black)});
    addRound(t, {game(1, 1, 5, R::white), game(2, 3, 2, R::black), game(3, 4, 6, R::draw)});
    return t;
}

QList<qint64> order(const QList<StandingRow>& rows)
{
    QList<qint64> numbers;
    for (const StandingRow& row : rows) {
        numbers.append(row.player.number);
    }
    return numbers;
}

QList<int> ranks(const QList<StandingRow>& rows)
{
    QList<int> result;
    for (const StandingRow& row : rows) {
        result.append(row.rank);
    }
    return result;
}

TEST(StandingsCalculator, ranksTheHandWorkedSwiss)
{
    const core::Tournament t =
        smallSwiss({QStringLiteral("BH/C1"), QStringLiteral("BH"), QStringLiteral("SB"), QStringLiteral("TPR")});
    StandingsCalculator calculator(t);
    const QList<StandingRow> rows = calculator.computeStandings();
    EXPECT_EQ(order(rows), (QList<qint64>{1, 2, 4, 5, 6, 3}));
    EXPECT_EQ(ranks(rows), (QList<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(rows[0].points, 2.5);
    EXPECT_EQ(rows[0].values.keys(),
              (QList<QString>{QStringLiteral("BH/C1"), QStringLiteral("BH"), QStringLiteral("SB"), QStringLiteral("TPR")}));
    // Player 1 met 4, 2 and 5, who scored 1.5, 2.5 and 1. BH is therefore 5, and cutting the
    // lowest opponent leaves 4.
    EXPECT_EQ(*rows[0].values.find(QStringLiteral("BH/C1")), 4.0);
    // Wins over 4 and 5 bring their full 1.5 and 1, the draw with 2 brings half of 2.5: 1.5 + 1 +
    // 1.25 = 3.75.
    EXPECT_EQ(*rows[0].values.find(QStringLiteral("SB")), 3.75);
    // Player 2 scored 2.5 out of 3 against 1800, 2200 and 2000, an average of 2000, so the result
    // adds 273 to it.
    EXPECT_EQ(*rows[1].values.find(QStringLiteral("TPR")), 2273.0);
    // A lower-case code is accepted as well. Player 2 met 5, 1 and 3: 1 + 2.5 + 0.5 = 4.
    EXPECT_EQ(calculator.tieBreakValue(2, QStringLiteral("bh")), 4.0);
}

TEST(StandingsCalculator, unratedPlayerOmitsRatingOptionsOnly)
{
    core::Tournament t = smallSwiss({QStringLiteral("ARO"), QStringLiteral("RTNG/R"), QStringLiteral("BH")});
    t.players[2].rating = 0;
    StandingsCalculator calculator(t);
    EXPECT_EQ(calculator.omittedRatingTieBreaks(), (QStringList{QStringLiteral("ARO"), QStringLiteral("RTNG/R")}));
    const QList<StandingRow> rows = calculator.computeStandings();
    // An omitted option keeps its key in the row with the value 0.0, so the columns stay the same
    // whether or not ratings are complete.
    for (const StandingRow& row : rows) {
        EXPECT_EQ(*row.values.find(QStringLiteral("ARO")), 0.0);
        EXPECT_EQ(*row.values.find(QStringLiteral("RTNG/R")), 0.0);
    }
    // BH still splits 1 from 2, and 5 from 6.
    EXPECT_EQ(order(rows), (QList<qint64>{1, 2, 4, 5, 6, 3}));

    t.players[2].rating = 1500;
    EXPECT_TRUE(StandingsCalculator(t).omittedRatingTieBreaks().isEmpty());
}

TEST(StandingsCalculator, simpleOrderingCodes)
{
    struct Case
    {
        QString option;
        QList<qint64> expected;
    };
    // No rounds are played, so all three players tie on 0 points and the option alone decides the
    // order. TPN ranks the lowest number first while RTNG ranks the highest rating first; /R turns
    // either round.
    const Case cases[] = {
        {QStringLiteral("TPN"), {1, 2, 3}},
        {QStringLiteral("TPN/R"), {3, 2, 1}},
        {QStringLiteral("RTNG"), {2, 3, 1}},
        {QStringLiteral("RTNG/R"), {1, 3, 2}},
    };
    for (const Case& c : cases) {
        core::Tournament t = tournament({1500, 2300, 1900}, {c.option});
        StandingsCalculator calculator(t);
        const QList<StandingRow> rows = calculator.computeStandings();
        EXPECT_EQ(order(rows), c.expected) << c.option.toStdString();
        EXPECT_EQ(ranks(rows), (QList<int>{1, 2, 3})) << c.option.toStdString();
    }
}

TEST(StandingsCalculator, emptyAndRoundlessTournaments)
{
    core::Tournament empty = tournament({}, {QStringLiteral("BH")});
    EXPECT_TRUE(StandingsCalculator(empty).computeStandings().isEmpty());

    core::Tournament roundless = tournament({1500, 1600, 1700});
    // The bonus names neither a round nor players, so it reaches all three even before a round is
    // held. They share rank 1 on 1.5 points, and the rows fall back to number order.
    core::PointAdjustment bonus;
    bonus.points = 1.5;
    roundless.pointAdjustments.append(bonus);
    const QList<StandingRow> rows = StandingsCalculator(roundless).computeStandings();
    EXPECT_EQ(ranks(rows), (QList<int>{1, 1, 1}));
    EXPECT_EQ(order(rows), (QList<qint64>{1, 2, 3}));
    EXPECT_EQ(rows[2].points, 1.5);
}

TEST(StandingsCalculator, unparsableOptionFailsTheRun)
{
    core::Tournament t = tournament({1500, 1600}, {QStringLiteral("BH/X")});
    EXPECT_THROW(StandingsCalculator(t).computeStandings(), core::FormatError);
    // This document has no tie-break list of its own, so both errors come from the arguments: a
    // code that does not exist, and a number that is neither registered nor met in a game.
    core::Tournament ok = tournament({1500, 1600});
    EXPECT_THROW(StandingsCalculator(ok).tieBreakValue(1, QStringLiteral("XX")), core::FormatError);
    EXPECT_THROW(StandingsCalculator(ok).tieBreakValue(9, QStringLiteral("BH")), core::RangeError);
}

TEST(StandingsCalculator, roundListsWithMadeUpByesAndForeMode)
{
    core::Tournament t = tournament({1500, 1600, 1700});
    addRound(t, {game(1, 1, 2, R::white)});
    addRound(t, {game(1, 3, 1, R::pending), game(2, 2, 0, R::bye)});
    StandingsCalculator normal(t);
    // Player 3 has no game in round 1, so the list starts with a made-up zero-point bye that keeps
    // one element per round. The pending game of round 2 follows.
    const QList<core::Game> third = normal.playerGamesByRound(3);
    ASSERT_EQ(third.size(), 2);
    EXPECT_EQ(third[0].result, R::zeroBye);
    EXPECT_EQ(third[0].white, 3);
    EXPECT_EQ(third[0].black, 0);
    EXPECT_EQ(third[0].board, 0);
    EXPECT_EQ(third[1].result, R::pending);
    // The made-up bye counts as decided; the pending game is what drops out.
    EXPECT_EQ(normal.playerDecidedGames(3).size(), 1);

    StandingsCalculator fore(t, true);
    // Fore mode turns the pending pairing of the last round into a draw, but the bye has no
    // opponent and keeps its result.
    EXPECT_EQ(fore.playerGamesByRound(1)[1].result, R::draw);
    EXPECT_EQ(fore.playerGamesByRound(2)[1].result, R::bye);
    // Player 1 is on 1½ in fore mode; the bye adds min(2 rounds x ½, own 1).
    EXPECT_EQ(fore.tieBreakValue(2, QStringLiteral("BH")), 2.5);
}

TEST(StandingsCalculator, pointsThroughRoundWithAssignments)
{
    core::Tournament t = tournament({1500, 1600});
    addRound(t, {game(1, 1, 2, R::white)});
    addRound(t, {game(1, 2, 1, R::draw)});
    // This point is granted from round 3 although two rounds are held, so it shows only when a
    // later round is asked for. The penalty below has no round or players and hits everyone from
    // the start.
    core::PointAdjustment fromThree;
    fromThree.points = 1;
    fromThree.round = 3;
    fromThree.players = {1};
    core::PointAdjustment penalty;
    penalty.points = -0.5;
    t.pointAdjustments = {fromThree, penalty};
    // Player 1 has 1 + ½ from games and −½ from the penalty, which makes 1. After round 1 alone it
    // is 1 − ½ = ½.
    EXPECT_EQ(playerPointsThroughRound(t, 1), 1.0);
    EXPECT_EQ(playerPointsThroughRound(t, 1, 1), 0.5);
    // Going past the rounds held adds no games, but the assignment for round 3 now counts: 1½ − ½
    // + 1 = 2.
    EXPECT_EQ(playerPointsThroughRound(t, 1, 3), 2.0);
    EXPECT_EQ(pointAssignmentsThroughRound(t, 1, 3), 0.5);
    EXPECT_EQ(pointAssignmentsThroughRound(t, 2), -0.5);
}

TEST(StandingsCalculator, directEncounterInsideTheRun)
{
    // 1 and 2 tie on points; 2 beat 1, so DE puts 2 first whatever BH says.
    core::Tournament t = tournament({1500, 1600, 1700, 1800}, {QStringLiteral("DE"), QStringLiteral("TPN")});
    addRound(t, {game(1, 1, 2, R::black), game(2, 3, 4, R::white)});
    addRound(t, {game(1, 1, 3, R::white), game(2, 4, 2, R::white)});
    // 1: 1, 2: 1, 3: 1, 4: 1, everyone tied. DE on all four: 1 beat 3, 2 beat 1, 3 beat 4, 4 beat 2.
    // Scores 1 each, missing 2 each: no clinch; TPN decides.
    const QList<StandingRow> rows = StandingsCalculator(t).computeStandings();
    EXPECT_EQ(order(rows), (QList<qint64>{1, 2, 3, 4}));
    // DE shows a score even where it separates nobody: each of the four won one game inside the
    // tied group.
    for (const StandingRow& row : rows) {
        EXPECT_EQ(*row.values.find(QStringLiteral("DE")), 1.0);
    }
}

TEST(StandingsCalculator, roundCompleteness)
{
    core::Round round;
    EXPECT_TRUE(roundHasAllResults(round));
    // A bye counts as a result, so the round stays complete until a pending game is added.
    round.games = {game(1, 1, 2, R::draw), game(2, 3, 0, R::bye)};
    EXPECT_TRUE(roundHasAllResults(round));
    round.games.append(game(3, 4, 5, R::pending));
    EXPECT_FALSE(roundHasAllResults(round));
}

} // namespace
} // namespace bv::standings
