/*
 * Exercises the standings engine on small tournaments built in memory, with no document behind
 * them. A Builder collects numbers, ratings, rounds and assignments into an Input, and an Engine
 * is then constructed from it, so the input must be complete before that point. Single tie-break
 * values are read by player number through valueOf, ranks through computeStandings and
 * direct-encounter groups through deSplit. Most expectations are small sums that can be redone on
 * paper, and a change to a fixture's results means working them out again. The last test instead
 * compares an engine that has already answered many questions with a new one for each question.
 */
#include "standings/standings_engine.h"

#include "core/errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace bv::standings::engine {
namespace {

using O = Outcome;

// A bye is written with the player in the white place and 0 as black, since registered numbers
// start at 1. The board is 0 throughout because no expectation here depends on it.
GameInput game(int white, int black, Outcome result)
{
    return GameInput{0, white, black, result};
}

struct Builder
{
    Input input;

    explicit Builder(std::vector<int> ratings, SystemKind system = SystemKind::Swiss)
    {
        // Numbers run from 1 in rating order of the argument list, so player n sits at index n -
        // 1. Tests that pass bare indices, such as value(0, ...) or a group {0, 1}, rely on this.
        for (std::size_t i = 0; i < ratings.size(); ++i) {
            input.numbers.push_back(static_cast<int>(i) + 1);
        }
        // Moved only after the loop, which still needs the size of the list.
        input.ratings = std::move(ratings);
        input.system = system;
    }
    Builder& round(std::vector<GameInput> games)
    {
        input.rounds.push_back(std::move(games));
        // The plan grows with the rounds but never shrinks here: after planned(5), adding one
        // round keeps max(5, 1) = 5.
        input.plannedRounds = std::max(input.plannedRounds, static_cast<int>(input.rounds.size()));
        return *this;
    }
    Builder& adjust(double points, int round, std::vector<int> players)
    {
        // Round 0 makes the assignment count for the whole event; a positive round makes it count
        // from that round on.
        input.adjustments.push_back({points, round, std::move(players)});
        return *this;
    }
    Builder& planned(int rounds)
    {
        // Overwrites the plan, so a value below the number of rounds already added would stay
        // until the next call of round().
        input.plannedRounds = rounds;
        return *this;
    }
};

Option opt(Code code, int cut = 0, bool median = false)
{
    // Fields not set here keep the defaults of Option, so forfeits are not treated as played and
    // the Koya limit is 0. Tests that need more change the returned copy.
    Option o;
    o.code = code;
    o.cutCount = cut;
    o.median = median;
    return o;
}

double valueOf(Engine& engine, int number, const Option& option)
{
    // Reads the normal mode, not the fore mode. The number has to be registered or appear in a
    // game, because indexOf answers -1 for others and that is passed on unchecked.
    return engine.value(engine.indexOf(number), option).toDouble();
}

// Six players, three Swiss rounds, worked out by hand:
// R1 1-4 1-0, 5-2 0-1, 3-6 ½-½; R2 2-1 ½-½, 4-3 1-0, 6-5 0-1; R3 1-5 1-0, 3-2 0-1, 4-6 ½-½.
// Final scores 1: 2½, 2: 2½, 3: ½, 4: 1½, 5: 1, 6: 1.
Builder smallSwiss()
{
    // Ratings fall in steps of 100 so that averages are easy to follow: player 1 meets 1900, 2100
    // and 1800, which is 5800 / 3 and gives ARO 1933.
    Builder b({2200, 2100, 2000, 1900, 1800, 1700});
    b.round({game(1, 4, O::White), game(5, 2, O::Black), game(3, 6, O::Draw)});
    b.round({game(2, 1, O::Draw), game(4, 3, O::White), game(6, 5, O::Black)});
    b.round({game(1, 5, O::White), game(3, 2, O::Black), game(4, 6, O::Draw)});
    return b;
}

TEST(StandingsEngine, handWorkedSwissValues)
{
    Engine engine(smallSwiss().input);
    Option fb = opt(Code::FB);
    struct Case
    {
        int number;
        Option option;
        double expected;
    };
    // Player 1 meets 4 (1½), 2 (2½) and 5 (1). BH is their sum 5, C1 drops the 1, and SB is 1½ +
    // half of 2½ + 1 = 3¾. For FB the last round is drawn, so the opponents count 1½, 2 and 1½.
    // AOB averages their Buchholz scores 4, 4 and 6. PS adds the running totals 1, 1½ and 2½, and
    // its cut drops the first.
    const Case cases[] = {
        {1, opt(Code::BH), 5.0},    {2, opt(Code::BH), 4.0},     {5, opt(Code::BH), 6.0},
        {6, opt(Code::BH), 3.0},    {1, opt(Code::BH, 1), 4.0},  {2, opt(Code::BH, 1), 3.5},
        {1, opt(Code::SB), 3.75},   {2, opt(Code::SB), 2.75},    {1, fb, 5.0},
        {2, fb, 4.5},               {1, opt(Code::AOB), 14.0 / 3.0}, {1, opt(Code::ARO), 1933},
        {2, opt(Code::ARO), 2000},  {1, opt(Code::TPR), 2206},   {2, opt(Code::TPR), 2273},
        {1, opt(Code::WIN), 2},     {1, opt(Code::STD), 2.5},    {1, opt(Code::REP), 3},
        {1, opt(Code::BPG), 1},     {2, opt(Code::BWG), 2},      {1, opt(Code::PS), 5.0},
        {1, opt(Code::PS, 1), 4.0}, {4, opt(Code::TPN), 4},      {3, opt(Code::RTNG), 2000},
    };
    for (const Case& c : cases) {
        // The comparison allows a few units in the last place, which a value such as 14/3 needs
        // once it is a double.
        EXPECT_DOUBLE_EQ(valueOf(engine, c.number, c.option), c.expected)
            << "player " << c.number << " code " << static_cast<int>(c.option.code) << " cut " << c.option.cutCount;
    }
}

TEST(StandingsEngine, handWorkedSwissRanking)
{
    Engine engine(smallSwiss().input);
    const std::vector<Option> options = {opt(Code::DE), opt(Code::BH)};
    const auto rows = engine.computeStandings(options, {false, false});
    std::vector<int> order;
    std::vector<int> ranks;
    for (const auto& row : rows) {
        // A row holds the player's index, so it is turned back into a number to compare with the
        // fixture.
        order.push_back(engine.input().numbers[static_cast<std::size_t>(row.player)]);
        ranks.push_back(row.rank);
    }
    // 1 and 2 share 2½ points and drew, so Buchholz 5 against 4 decides. 5 and 6 share 1 point,
    // and there the direct encounter already decides because 5 won their game.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 4, 5, 6, 3}));
    EXPECT_EQ(ranks, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // 1 and 2 drew their game: both carry the direct-encounter score ½; the lone players keep 0.
    EXPECT_EQ(rows[0].values[0], 0.5);
    EXPECT_EQ(rows[1].values[0], 0.5);
    EXPECT_EQ(rows[2].values[0], 0.0);
}

TEST(StandingsEngine, sharedRanksSkipPlaces)
{
    Builder b({1, 1, 1, 1});
    // No rounds are held, so the points come from assignments alone. 3 and 4 get theirs through
    // separate entries and must still tie, just as 1 and 2 do through a shared one.
    b.adjust(5, 0, {1, 2}).adjust(4, 0, {3}).adjust(4, 0, {4});
    Engine engine(b.input);
    // Without options nothing can split equal points, so the ties must survive as shared ranks.
    const auto rows = engine.computeStandings({}, {});
    std::vector<int> ranks;
    for (const auto& row : rows) {
        ranks.push_back(row.rank);
    }
    EXPECT_EQ(ranks, (std::vector<int>{1, 1, 3, 3}));

    Builder three({1, 1, 1, 1});
    // Here the tie lies in the middle: both players on 4 points take rank 2, and the next one
    // takes rank 4, not 3.
    three.adjust(5, 0, {1}).adjust(4, 0, {2, 3}).adjust(1, 0, {4});
    Engine other(three.input);
    ranks.clear();
    for (const auto& row : other.computeStandings({}, {})) {
        ranks.push_back(row.rank);
    }
    EXPECT_EQ(ranks, (std::vector<int>{1, 2, 2, 4}));
}

TEST(StandingsEngine, buchholzCutsAndMedians)
{
    // Player 1 draws 2, 3 and 4, whose scores are lifted by assignments to 3, 2½ and 1.
    Builder b({0, 0, 0, 0});
    b.round({game(1, 2, O::Draw), game(3, 4, O::White)});
    b.round({game(1, 3, O::Draw), game(2, 4, O::White)});
    b.round({game(1, 4, O::Draw), game(2, 3, O::White)});
    // Game scores: 2: 2½, 3: 1½, 4: ½.
    b.adjust(0.5, 0, {2}).adjust(1.0, 0, {3}).adjust(0.5, 0, {4});
    Engine engine(b.input);
    EXPECT_DOUBLE_EQ(valueOf(engine, 1, opt(Code::BH)), 6.5);
    EXPECT_DOUBLE_EQ(valueOf(engine, 1, opt(Code::BH, 1)), 5.5);
    // The median cut takes one record from each end, 1 and 3, and leaves 2½.
    EXPECT_DOUBLE_EQ(valueOf(engine, 1, opt(Code::BH, 1, true)), 2.5);
    // Two from each end is more than the three records held; the sum must come to 0 and not count
    // a record as removed twice.
    EXPECT_DOUBLE_EQ(valueOf(engine, 1, opt(Code::BH, 2, true)), 0.0);
}

TEST(StandingsEngine, sonnebornBergerIsExactInHundredths)
{
    // A win against an opponent on 3½ and a draw against one on 2½: 3½ + 1¼.
    Builder b({0, 0, 0});
    b.round({game(1, 2, O::White), game(3, 0, O::Bye)});
    b.round({game(3, 1, O::Draw), game(2, 0, O::Bye)});
    b.adjust(2.5, 0, {2}).adjust(1.0, 0, {3});
    Engine engine(b.input);
    const Fraction sb = engine.value(engine.indexOf(1), opt(Code::SB));
    // Compared as a Fraction, not as a double, so rounding cannot hide an error. The half of 2½ is
    // 1¼, which whole tenths could not hold.
    EXPECT_EQ(sb, Fraction(475, 100));
}

TEST(StandingsEngine, requestedByeIsAVirtualOpponentCutFirst)
{
    // Swiss, four rounds; player 1 takes a zero-point bye in round 2 and meets 2, 3 and 4.
    Builder b({0, 0, 0, 0, 0});
    b.round({game(1, 2, O::White), game(3, 4, O::Draw), game(5, 0, O::Bye)});
    b.round({game(1, 0, O::ZeroBye), game(2, 5, O::White), game(3, 4, O::Draw)});
    b.round({game(3, 1, O::Black), game(4, 5, O::Black), game(2, 0, O::Bye)});
    b.round({game(1, 4, O::Draw), game(2, 3, O::Black), game(5, 0, O::Bye)});
    Engine engine(b.input);
    // Scores: 1: 2½, 2: 2, 3: 2, 4: 1½, 5: 3.
    const int p = engine.indexOf(1);
    // Scores are in tenths: 1 + 0 + 1 + ½ = 2½ points is 25. The zero-point bye adds nothing to
    // the player's own score.
    EXPECT_EQ(engine.scoreForTieBreaksTenths(p), 25);
    // The bye counts min(own score 2½, 4 rounds x ½ = 2) = 2; opponents 2 + 2 + 1½.
    EXPECT_DOUBLE_EQ(valueOf(engine, 1, opt(Code::BH)), 7.5);
    // Under C1 the bye (2) goes, although opponent 4 (1½) weighs less.
    EXPECT_DOUBLE_EQ(valueOf(engine, 1, opt(Code::BH, 1)), 5.5);
}

TEST(StandingsEngine, forfeitsWithAndWithoutP)
{
    Builder b({0, 0, 0});
    // WhiteForfeit is a win for White by forfeit, not a loss: player 1 gets the point and player 2
    // gets none.
    b.round({game(1, 2, O::WhiteForfeit), game(3, 0, O::Bye)});
    b.round({game(2, 3, O::White), game(1, 0, O::Bye)});
    Engine engine(b.input);
    // Scores: 1: 2, 2: 1, 3: 1. The forfeit win counts min(own 2, opponent 1) without P, 1 with P.
    Option p = opt(Code::BH);
    p.forfeitsAsPlayed = true;
    // The first 1 is the forfeit win, the second the full-point bye of round 2, which counts
    // min(own 2, 2 rounds x ½ = 1) = 1.
    EXPECT_DOUBLE_EQ(valueOf(engine, 1, opt(Code::BH)), 1.0 + 1.0);
    EXPECT_DOUBLE_EQ(valueOf(engine, 1, p), 1.0 + 1.0);
    // Player 2 lost by forfeit: flagged unplayed without P, so BH/C1 cuts it; with P it is a real opponent.
    Option c1 = opt(Code::BH, 1);
    Option c1p = c1;
    c1p.forfeitsAsPlayed = true;
    // Player 2: round 1 virtual min(1, adjusted 2) = 1 flagged; round 2 opponent 3 on 1.
    EXPECT_DOUBLE_EQ(valueOf(engine, 2, opt(Code::BH)), 2.0);
    EXPECT_DOUBLE_EQ(valueOf(engine, 2, c1), 1.0);
    // With P the forfeit counts player 1's full 2, and the cut removes the lower real opponent.
    Option bhp = opt(Code::BH);
    bhp.forfeitsAsPlayed = true;
    // Player 1's 2 plus player 3's 1; without P the forfeit is worth only 1, which is why the same
    // sum was 2 above.
    EXPECT_DOUBLE_EQ(valueOf(engine, 2, bhp), 3.0);
    EXPECT_DOUBLE_EQ(valueOf(engine, 2, c1p), 2.0);
}

TEST(StandingsEngine, trailingByesOfAWithdrawnOpponentCountAsDraws)
{
    // Opponent 2 plays rounds 1 and 2 and then takes zero-point byes; opponent 3 has a bye in round 2 only.
    Builder b({0, 0, 0, 0});
    b.round({game(1, 2, O::White), game(3, 4, O::White)});
    b.round({game(1, 4, O::White), game(2, 0, O::ZeroBye), game(3, 0, O::ZeroBye)});
    b.round({game(3, 1, O::White), game(2, 0, O::ZeroBye), game(4, 0, O::Bye)});
    b.round({game(1, 0, O::Bye), game(2, 0, O::ZeroBye), game(3, 4, O::Draw)});
    Engine engine(b.input);
    // The player's own tie-break score keeps the byes at 0; only the adjusted score, which
    // opponents use, lifts them.
    EXPECT_EQ(engine.scoreForTieBreaksTenths(engine.indexOf(2)), 0);
    // Player 2 has a game in round 1 only, so rounds 2 to 4 are all trailing: a loss plus 3 x 5
    // tenths.
    EXPECT_EQ(engine.adjustedScoreTenths(engine.indexOf(2), false), 15); // three trailing byes as draws
    // Player 3: the bye in round 2 is followed by played rounds and keeps its 0.
    EXPECT_EQ(engine.adjustedScoreTenths(engine.indexOf(3), false), 25);
}

TEST(StandingsEngine, roundRobinByesContributeZeroAndCutsTakeTheLowest)
{
    Builder b({0, 0, 0}, SystemKind::RoundRobin);
    b.round({game(1, 2, O::White), game(3, 0, O::Bye)});
    b.round({game(3, 1, O::Draw), game(2, 0, O::Bye)});
    b.round({game(2, 3, O::Black), game(1, 0, O::Bye)});
    Engine engine(b.input);
    // Scores 1: 2½, 2: 1, 3: 2½. Player 1: 2 (1) + 3 (2½) + bye 0.
    EXPECT_DOUBLE_EQ(valueOf(engine, 1, opt(Code::BH)), 3.5);
    // The first cut takes the bye's 0, so the sum does not move; the second also takes player 2's
    // 1 and leaves 2½.
    EXPECT_DOUBLE_EQ(valueOf(engine, 1, opt(Code::BH, 1)), 3.5);
    EXPECT_DOUBLE_EQ(valueOf(engine, 1, opt(Code::BH, 2)), 2.5);
}

TEST(StandingsEngine, foreBuchholzDrawsTheLastRoundButKeepsItsByes)
{
    Builder b({0, 0, 0});
    b.round({game(1, 2, O::White), game(3, 0, O::Bye)});
    b.round({game(3, 1, O::Pending), game(2, 0, O::Bye)});
    Engine engine(b.input);
    // Fore scores: 1: 1½, 2: 1 (bye kept), 3: 1½.
    EXPECT_EQ(engine.scoreForTieBreaksTenths(engine.indexOf(1), true), 15);
    // Had the last-round bye been turned into a draw as well, this would be 5 and not 10.
    EXPECT_EQ(engine.scoreForTieBreaksTenths(engine.indexOf(2), true), 10);
    EXPECT_DOUBLE_EQ(valueOf(engine, 1, opt(Code::FB)), 1.0 + 1.5);
    // Plain BH ignores the pending game.
    EXPECT_DOUBLE_EQ(valueOf(engine, 1, opt(Code::BH)), 1.0);
}

TEST(StandingsEngine, averageOfOpponentsBuchholzWithoutPlayedGamesIsZero)
{
    Builder b({0, 0, 0});
    b.round({game(1, 2, O::WhiteForfeit), game(3, 0, O::Bye)});
    b.round({game(1, 0, O::HalfBye), game(2, 3, O::Draw)});
    Engine engine(b.input);
    // Neither a forfeit win nor a half-point bye is a played game, so there is no opponent to
    // average over and the result must be zero, not a division by zero.
    EXPECT_EQ(engine.value(engine.indexOf(1), opt(Code::AOB)), Fraction());
}

TEST(StandingsEngine, koyaLimitMovesTheQualifyingScore)
{
    struct Case
    {
        double opponentPoints;
        int limit;
        double expected;
    };
    // With a maximum of 5 points the qualifying score is 2½ at limit 0, and each step of the limit
    // moves it by half a point: 2 at -1 and 3 at +1. An opponent exactly on the limit qualifies.
    const Case cases[] = {
        {2.5, 0, 1.0}, {2.0, 0, 0.0}, {2.0, -1, 1.0}, {2.5, 1, 0.0}, {3.0, 1, 1.0},
    };
    for (const Case& c : cases) {
        Builder b({0, 0, 0, 0, 0, 0}, SystemKind::RoundRobin);
        // Set before the round is added, since round() only raises the plan; five planned rounds
        // are what makes the maximum 5 points.
        b.planned(5);
        b.round({game(1, 2, O::White), game(3, 4, O::Draw), game(5, 6, O::Draw)});
        // Player 2 lost the only round, so the assignment is that player's whole score.
        b.adjust(c.opponentPoints, 0, {2});
        Engine engine(b.input);
        // Five planned rounds at 10 tenths each, although one round is held; the assignment does
        // not raise it.
        EXPECT_EQ(engine.maximumPossibleScoreTenths(engine.indexOf(2)), 50);
        Option ks = opt(Code::KS);
        ks.koyaLimit = c.limit;
        EXPECT_DOUBLE_EQ(valueOf(engine, 1, ks), c.expected) << c.opponentPoints << " L" << c.limit;
    }
}

TEST(StandingsEngine, simpleCountsOfAWithdrawnPlayerAndPendingGames)
{
    Builder b({0, 0, 0, 0});
    b.round({game(1, 2, O::White), game(3, 4, O::DoubleForfeit)});
    b.round({game(2, 1, O::White), game(3, 0, O::Bye)});
    b.round({game(1, 3, O::Pending), game(2, 0, O::HalfBye)}); // 4 withdrew: no game
    Engine engine(b.input);
    struct Case
    {
        int number;
        Code code;
        double expected;
    };
    // A double forfeit leaves both sides level, which STD counts as ½: that is all player 4 has,
    // while player 3 adds 1 for the bye and nothing for the pending game. The bye also counts for
    // WIN but not for WON, which needs a game won over the board. Player 1's only black game is
    // the loss in round 2.
    const Case cases[] = {
        {1, Code::REP, 3}, // the pending game counts as elected
        {4, Code::REP, 0}, // neither the double forfeit nor the rounds without a game
        {3, Code::STD, 1.5}, {4, Code::STD, 0.5}, {3, Code::WIN, 1},  {3, Code::WON, 0},
        {1, Code::BPG, 1},   {1, Code::BWG, 0},   {2, Code::BWG, 0},  {1, Code::WIN, 1},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(valueOf(engine, c.number, opt(c.code)), c.expected)
            << "player " << c.number << " code " << static_cast<int>(c.code);
    }
}

TEST(StandingsEngine, roundRobinForfeitWinsCountAsGamesWon)
{
    for (SystemKind system : {SystemKind::RoundRobin, SystemKind::Swiss}) {
        Builder b({0, 0}, system);
        // Player 1 wins as Black, so one game covers the codes about black games together with
        // WON.
        b.round({game(2, 1, O::BlackForfeit)});
        Engine engine(b.input);
        // Only the round-robin reading treats the forfeit as a game; WIN goes by the points scored
        // and is 1 under both systems.
        const double expected = system == SystemKind::RoundRobin ? 1.0 : 0.0;
        EXPECT_DOUBLE_EQ(valueOf(engine, 1, opt(Code::WON)), expected);
        EXPECT_DOUBLE_EQ(valueOf(engine, 1, opt(Code::BPG)), expected);
        EXPECT_DOUBLE_EQ(valueOf(engine, 1, opt(Code::BWG)), expected);
        EXPECT_DOUBLE_EQ(valueOf(engine, 1, opt(Code::WIN)), 1.0);
    }
}

TEST(StandingsEngine, progressiveScoreAndAssignments)
{
    Builder b({0, 0});
    b.round({game(1, 2, O::White)});
    b.round({game(2, 1, O::Draw)});
    b.round({game(1, 2, O::White)});
    b.adjust(1.0, 3, {1}).adjust(0.5, 4, {1});
    Engine engine(b.input);
    const int p = engine.indexOf(1);
    // Running totals 1, 1½, 3½ (the round-3 assignment from round 3 on; the round-4 one never while 3 rounds exist).
    EXPECT_EQ(engine.pointsThroughRoundTenths(p, 3), 35);
    // The assignment made for round 3 must not show up in the total after round 2.
    EXPECT_EQ(engine.pointsThroughRoundTenths(p, 2), 15);
    // Asking beyond the three rounds held brings in the round-4 assignment: 35 + 5. PS stops at
    // round 3 and so never sees it.
    EXPECT_EQ(engine.pointsThroughRoundTenths(p, 4), 40);
    EXPECT_DOUBLE_EQ(valueOf(engine, 1, opt(Code::PS)), 6.0);
    EXPECT_DOUBLE_EQ(valueOf(engine, 1, opt(Code::PS, 1)), 5.0);
}

TEST(StandingsEngine, ratingCodesOnTheFideExamples)
{
    // 1 meets 2 (1800), 3 (1900) and 4 (2000) over the board; other games fill the rounds.
    Builder b({1500, 1800, 1900, 2000, 1600});
    b.round({game(1, 2, O::White), game(3, 4, O::Draw), game(5, 0, O::Bye)});
    b.round({game(3, 1, O::Black), game(2, 5, O::Draw), game(4, 0, O::Bye)});
    b.round({game(1, 4, O::Draw), game(5, 3, O::Draw), game(2, 0, O::Bye)});
    Engine engine(b.input);
    EXPECT_DOUBLE_EQ(valueOf(engine, 1, opt(Code::ARO)), 1900);
    // The cut removes the lowest rating, 1800, leaving (1900 + 2000) / 2; the median then also
    // drops 2000.
    EXPECT_DOUBLE_EQ(valueOf(engine, 1, opt(Code::ARO, 1)), 1950);
    EXPECT_DOUBLE_EQ(valueOf(engine, 1, opt(Code::ARO, 1, true)), 1900);
}

TEST(StandingsEngine, performanceRatings)
{
    struct Case
    {
        std::vector<int> ratings;
        std::vector<Outcome> results; // player 1 as White against 2, 3, ...
        Code code;
        double expected;
    };
    // An average of 1901½ rounds up. TPR adds a difference to the average 2050: 193 for a score of
    // 75%, and 800 either way for a full or empty score. PTP looks for the lowest rating expected
    // to reach the score: 736 above the opponent for a win, 3 below for a draw, and the opponent
    // less 800 for no points.
    const Case cases[] = {
        {{1500, 1901, 1902}, {O::Draw, O::Draw}, Code::ARO, 1902},
        {{1500, 2000, 2100}, {O::White, O::Draw}, Code::TPR, 2243},
        {{1500, 2000, 2100}, {O::Black, O::Black}, Code::TPR, 2050 - 800},
        {{1500, 2000, 2100}, {O::White, O::White}, Code::TPR, 2050 + 800},
        {{1500, 2000}, {O::White}, Code::PTP, 2736},
        {{1500, 2000}, {O::Draw}, Code::PTP, 1997},
        {{1500, 2000}, {O::Black}, Code::PTP, 1200},
    };
    for (const Case& c : cases) {
        Builder b(c.ratings);
        for (std::size_t i = 0; i < c.results.size(); ++i) {
            // One game per round, with result i going to opponent i + 2, so ratings must hold one
            // more entry than results.
            b.round({game(1, static_cast<int>(i) + 2, c.results[i])});
        }
        Engine engine(b.input);
        EXPECT_DOUBLE_EQ(valueOf(engine, 1, opt(c.code)), c.expected) << static_cast<int>(c.code);
    }
}

TEST(StandingsEngine, performanceUsesStandardScoringAndOnlyPlayedGames)
{
    Builder b({1500, 2000, 2100, 1700});
    // In order win, draw, loss, absence and bye. Performance must ignore these: a win and a draw
    // are still 1½ out of 2, which gives the same 2243 as under normal scoring.
    b.input.scoring = {3, 1, 0, 0, 3};
    b.round({game(1, 2, O::White), game(3, 4, O::Draw)});
    b.round({game(1, 3, O::Draw), game(2, 4, O::Draw)});
    // Counting this forfeit would bring the 1700 into the average and lower it from 2050 to 1933.
    b.round({game(1, 4, O::WhiteForfeit), game(2, 3, O::Draw)});
    b.round({game(1, 0, O::HalfBye), game(2, 3, O::Draw)});
    Engine engine(b.input);
    EXPECT_DOUBLE_EQ(valueOf(engine, 1, opt(Code::TPR)), 2243);

    Builder onlyUnplayed({1500, 2000});
    onlyUnplayed.round({game(1, 2, O::WhiteForfeit)});
    onlyUnplayed.round({game(1, 0, O::HalfBye), game(2, 0, O::Bye)});
    Engine other(onlyUnplayed.input);
    // With no game played there is neither an average nor a percentage, so each of these codes
    // must give 0 and not throw.
    for (Code code : {Code::ARO, Code::TPR, Code::PTP, Code::APRO, Code::APPO}) {
        EXPECT_DOUBLE_EQ(valueOf(other, 1, opt(code)), 0.0) << static_cast<int>(code);
    }
}

TEST(StandingsEngine, unratedOpponentsFailTheRatingCodes)
{
    // A rating of 0 means unrated. Player 1 is rated, so it is the opponent that makes the codes
    // fail.
    Builder b({1500, 0});
    b.round({game(1, 2, O::White)});
    Engine engine(b.input);
    EXPECT_TRUE(engine.anyUnrated());
    try {
        engine.value(0, opt(Code::ARO));
        // Reached only when value() returns normally; it ends the test, so a missing exception
        // cannot pass unnoticed.
        FAIL();
    } catch (const core::StateError& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("ARO requires published rules for unrated players. Choose a different tie-break."));
    }
    // These two share a general message, while ARO names itself in its own.
    for (Code code : {Code::TPR, Code::PTP}) {
        try {
            engine.value(0, opt(code));
            FAIL();
        } catch (const core::StateError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Rating tie-breaks require rated opponents."));
        }
    }
}

// Lets the cases speak in player numbers: it maps them to indices for the engine and maps the
// resulting groups back. The scores are not returned.
std::vector<std::vector<int>> deSplit(Engine& engine, std::vector<int> numbers, bool p = false)
{
    std::vector<int> group;
    for (int n : numbers) {
        group.push_back(engine.indexOf(n));
    }
    // Sized for all players and not for the group, because the engine writes each score at the
    // player's index.
    std::vector<double> values(static_cast<std::size_t>(engine.playerCount()), 0.0);
    auto groups = engine.splitByDirectEncounter(group, p, &values);
    for (auto& g : groups) {
        for (int& member : g) {
            member = engine.input().numbers[static_cast<std::size_t>(member)];
        }
    }
    return groups;
}

using Groups = std::vector<std::vector<int>>;

TEST(DirectEncounter, splitsByMutualResults)
{
    struct Case
    {
        const char* name;
        SystemKind system;
        std::vector<std::vector<GameInput>> rounds;
        Groups expected;
    };
    // In the clinch case A has 2 points and neither B nor C can pass 1 even by winning their
    // missing game, so A may be split off. In the chain 3 could still beat 1 and bring all three
    // level at 1, so nothing is settled. The round robin has the same results as the clinch but
    // needs every pair to have met.
    const Case cases[] = {
        {"drawn game", SystemKind::Swiss, {{game(1, 2, O::Draw)}}, {{1, 2}}},
        {"won game", SystemKind::Swiss, {{game(2, 1, O::Black)}}, {{1}, {2}}},
        {"three who all met: leader pair stays together",
         SystemKind::Swiss,
         {{game(1, 2, O::Draw)}, {game(1, 3, O::White)}, {game(3, 2, O::Black)}},
         {{1, 2}, {3}}},
        {"swiss clinch: A beat B and C, B and C never met",
         SystemKind::Swiss,
         {{game(1, 2, O::White)}, {game(3, 1, O::Black)}},
         {{1}, {2, 3}}},
        {"swiss chain without clinch",
         SystemKind::Swiss,
         {{game(1, 2, O::White)}, {game(2, 3, O::White)}},
         {{1, 2, 3}}},
        {"round robin never clinches",
         SystemKind::RoundRobin,
         {{game(1, 2, O::White)}, {game(3, 1, O::Black)}},
         {{1, 2, 3}}},
        {"swiss forfeit without P does not count", SystemKind::Swiss, {{game(1, 2, O::WhiteForfeit)}}, {{1, 2}}},
        {"round robin forfeit counts", SystemKind::RoundRobin, {{game(1, 2, O::WhiteForfeit)}}, {{1}, {2}}},
    };
    for (const Case& c : cases) {
        Builder b({0, 0, 0}, c.system);
        for (const auto& round : c.rounds) {
            b.round(round);
        }
        Engine engine(b.input);
        std::vector<int> members;
        // The group is taken from the expected answer, so player 3 stays out of the two-player
        // cases although always registered.
        for (const auto& g : c.expected) {
            members.insert(members.end(), g.begin(), g.end());
        }
        // Sorting keeps the expected order from reaching the engine through the order of the
        // input.
        std::sort(members.begin(), members.end());
        EXPECT_EQ(deSplit(engine, members), c.expected) << c.name;
    }
}

TEST(DirectEncounter, forfeitCountsUnderP)
{
    Builder b({0, 0});
    b.round({game(1, 2, O::BlackForfeit)});
    Engine engine(b.input);
    // Player 2 won by forfeit as Black and must come first, although listed second in the group.
    EXPECT_EQ(deSplit(engine, {1, 2}, true), (Groups{{2}, {1}}));
}

TEST(DirectEncounter, doubleRoundRobinUsesMeansAndRecursesWithExactValues)
{
    Builder b({0, 0, 0}, SystemKind::RoundRobin);
    b.round({game(1, 2, O::Draw), game(3, 0, O::Bye)});
    b.round({game(2, 1, O::Black), game(3, 0, O::Bye)});
    Engine engine(b.input);
    std::vector<double> values(3, 0.0);
    const auto groups = engine.splitByDirectEncounter({0, 1}, false, &values);
    EXPECT_EQ(groups, (Groups{{0}, {1}}));
    // The mean over both games, (½ + 1) / 2, and not the sum 1½. Quarters are exact in binary, so
    // plain equality is enough.
    EXPECT_EQ(values[0], 0.75);
    EXPECT_EQ(values[1], 0.25);
}

TEST(DirectEncounter, levelPairIsEvaluatedAgainAmongItself)
{
    Builder b({0, 0, 0});
    b.round({game(1, 2, O::Draw)});
    b.round({game(1, 3, O::White)});
    b.round({game(3, 2, O::Black)});
    Engine engine(b.input);
    std::vector<double> values(3, 0.0);
    engine.splitByDirectEncounter({0, 1, 2}, false, &values);
    // The first pass gives 1 and 2 each 1½ and 3 nothing. The level pair is then scored on its own
    // drawn game, and that ½ replaces the earlier score.
    EXPECT_EQ(values[0], 0.5);
    EXPECT_EQ(values[1], 0.5);
    EXPECT_EQ(values[2], 0.0);
}

// The engine keeps per-player intermediate scores for both fore and normal mode; a value must not depend on
// what was asked before it. Every value of a shared engine is compared with the one a fresh engine gives.
TEST(StandingsEngine, valuesDoNotDependOnEvaluationOrder)
{
    // A fixed seed repeats the same run, but std::shuffle may pair differently in another standard
    // library. That does no harm, since both engines read the same input and no fixed value is
    // expected.
    std::mt19937 random(7);
    // All seven are rated, so the rating codes cannot throw here.
    Builder b({1500, 1620, 1710, 1830, 1950, 2040, 2180});
    const Outcome outcomes[] = {O::White, O::Draw,         O::Black,        O::WhiteForfeit, O::BlackForfeit,
                                O::Draw,  O::DoubleForfeit, O::WhiteHalf,   O::Pending,      O::DoubleLoss};
    for (int r = 0; r < 6; ++r) {
        std::vector<int> players = {1, 2, 3, 4, 5, 6, 7};
        std::shuffle(players.begin(), players.end(), random);
        std::vector<GameInput> games;
        // With seven players the condition i + 1 < size leaves the last one unpaired, who then
        // gets the bye below. Players may meet more than once.
        for (std::size_t i = 0; i + 1 < players.size(); i += 2) {
            games.push_back(game(players[i], players[i + 1], outcomes[random() % std::size(outcomes)]));
        }
        games.push_back(game(players.back(), 0, r % 2 == 0 ? O::Bye : O::ZeroBye));
        b.round(games);
    }
    std::vector<Option> options;
    for (Code code : {Code::FB, Code::AOB, Code::BH, Code::SB, Code::APRO, Code::APPO, Code::TPR, Code::KS}) {
        for (bool p : {false, true}) {
            // BH and FB carry a cut so that their sums also depend on which rounds are flagged as
            // unplayed.
            Option o = opt(code, code == Code::BH || code == Code::FB ? 1 : 0);
            // For APRO, APPO, TPR and KS both passes give the same option, so the shared engine is
            // asked twice in a row and must repeat its answer.
            o.forfeitsAsPlayed = p && (code == Code::BH || code == Code::SB || code == Code::FB);
            o.useForeBuchholz = p && code == Code::AOB;
            options.push_back(o);
        }
    }
    // Lives through all 7 x 16 questions, so its stored scores build up across players, codes and
    // both modes.
    Engine shared(b.input);
    for (int player = 0; player < 7; ++player) {
        for (const Option& option : options) {
            // Built anew for each option, so nothing asked earlier can influence the reference
            // value.
            Engine fresh(b.input);
            EXPECT_EQ(shared.value(player, option), fresh.value(player, option))
                << "player " << player + 1 << " code " << static_cast<int>(option.code);
        }
    }
}

} // namespace
} // namespace bv::standings::engine
