#include "standings/team_standings_calculator.h"

#include "core/errors.h"
#include "core/team_match_points.h"

#include <gtest/gtest.h>

namespace bv::standings {
namespace {

using core::GameResult;
using R = GameResult;

// A match on as many boards as results are given; the home team's players are home * 10 + board.
core::TeamMatch match(qint64 home, qint64 away, std::vector<GameResult> results)
{
    core::TeamMatch m(home, away);
    for (std::size_t i = 0; i < results.size(); ++i) {
        const qint64 board = static_cast<qint64>(i) + 1;
        m.boards.append(core::MatchBoard(board, home * 10 + board, away * 10 + board, results[i]));
    }
    return m;
}

core::TeamMatch bye(qint64 team, const QString& type)
{
    return core::TeamMatch(team, 0, {}, type);
}

struct Event
{
    core::TeamSettings settings;
    core::ScoringRules scoring;
    qint64 planned = 0;

    explicit Event(int teams, qint64 boards = 2)
        : settings(boards)
    {
        for (int i = 1; i <= teams; ++i) {
            settings.teams.append(core::Team(i, QStringLiteral("Team %1").arg(i)));
        }
        settings.tieBreaks.clear();
    }
    Event& round(QList<core::TeamMatch> matches)
    {
        settings.rounds.append(core::createTeamRound(settings.rounds.size() + 1, std::move(matches), true));
        planned = std::max<qint64>(planned, settings.rounds.size());
        return *this;
    }
    TeamStandingsCalculator calculator(bool fore = false) const
    {
        return TeamStandingsCalculator(settings, scoring, planned, fore);
    }
};

// Home has White on odd boards: "white" is a home win on board 1 and an away win on board 2.
TEST(TeamScores, matchAndGamePoints)
{
    Event e(4, 2);
    e.round({match(1, 2, {R::white, R::white}), match(3, 4, {R::draw, R::draw})});
    e.round({match(1, 3, {R::white, R::black}), match(2, 4, {R::pending, R::white})});
    auto c = e.calculator();
    // Team 1: 1-1 (draw, 1 MP) then 2-0 (win, 2 MP).
    EXPECT_DOUBLE_EQ(c.teamScore(1, QStringLiteral("MP")), 3.0);
    EXPECT_DOUBLE_EQ(c.teamScore(1, QStringLiteral("GP")), 3.0);
    // Team 2's open match gives no match points, but its decided board already counts for game points.
    EXPECT_DOUBLE_EQ(c.teamScore(2, QStringLiteral("MP")), 1.0);
    EXPECT_DOUBLE_EQ(c.teamScore(2, QStringLiteral("GP")), 1.0);
    EXPECT_DOUBLE_EQ(c.teamScore(4, QStringLiteral("GP")), 2.0);
}

TEST(TeamScores, forfeitsByesAndAwards)
{
    Event e(3, 4);
    core::TeamMatch forfeit = match(1, 2, {R::pending, R::pending, R::pending, R::pending});
    forfeit.forfeited = QStringLiteral("away");
    forfeit.boards[3].homePlayer = 0; // the home team fielded three players
    e.round({forfeit, bye(3, QStringLiteral("H"))});
    e.round({match(2, 3, {R::white, R::black, R::white, R::black}), bye(1, QStringLiteral("U"))});
    auto c = e.calculator();
    EXPECT_DOUBLE_EQ(c.teamScore(1, QStringLiteral("GP")), 3.0 + 2.0);
    EXPECT_DOUBLE_EQ(c.teamScore(1, QStringLiteral("MP")), 2.0 + 1.0);
    EXPECT_DOUBLE_EQ(c.teamScore(2, QStringLiteral("MP")), 0.0 + 2.0);
    EXPECT_DOUBLE_EQ(c.teamScore(3, QStringLiteral("GP")), 2.0 + 0.0);
    EXPECT_DOUBLE_EQ(c.teamScore(3, QStringLiteral("MP")), 1.0 + 0.0);

    // A result award for the outcome "W" of round 2 replaces team 2's computed points there.
    core::TeamPointAdjustment award;
    award.type = QStringLiteral("W");
    award.matchPoints = 3;
    award.gamePoints = 4;
    award.round = 2;
    e.settings.adjustments.append(award);
    auto awarded = e.calculator();
    EXPECT_DOUBLE_EQ(awarded.teamScore(2, QStringLiteral("MP")), 3.0);
    EXPECT_DOUBLE_EQ(awarded.teamScore(2, QStringLiteral("GP")), 4.0);
}

// A bye match whose bye type is the empty text has the outcome code "": an assignment without a
// type is a plain addition there too, never the award that replaces the bye's points.
TEST(TeamScores, anUntypedAssignmentNeverReplacesTheMatchOfAByeWithoutType)
{
    Event e(2, 2);
    core::TeamMatch untyped = bye(1, QString());
    untyped.byeType = QString();
    e.round({untyped});
    core::TeamPointAdjustment addition;
    addition.matchPoints = 5;
    addition.gamePoints = 3;
    addition.round = 1;
    addition.teams = {1};
    e.settings.adjustments = {addition};
    auto c = e.calculator();
    EXPECT_DOUBLE_EQ(c.teamScore(1, QStringLiteral("MP")), 5.0);
    EXPECT_DOUBLE_EQ(c.teamScore(1, QStringLiteral("GP")), 3.0);
    EXPECT_DOUBLE_EQ(core::computeTeamMatchPoints(e.settings, e.scoring, e.settings.rounds[0].matches[0], 1), 0.0);
    EXPECT_FALSE(
        core::latestTeamPointAdjustment(e.settings, e.scoring, e.settings.rounds[0].matches[0], 1).has_value());
}

TEST(TeamScores, standingsAdjustmentsCountFromTheirRound)
{
    Event e(2, 1);
    e.round({match(1, 2, {R::white})});
    e.round({match(2, 1, {R::draw})});
    core::TeamPointAdjustment later;
    later.matchPoints = 5;
    later.round = 3;
    core::TeamPointAdjustment always;
    always.matchPoints = -1;
    always.teams = {1};
    e.settings.adjustments = {later, always};
    auto c = e.calculator();
    EXPECT_DOUBLE_EQ(c.teamScore(1, QStringLiteral("MP")), 2.0 + 1.0 - 1.0);
    EXPECT_DOUBLE_EQ(c.teamAdjustmentPoints(2, QStringLiteral("MP"), 3), 5.0);
}

TEST(TeamScores, scoreThroughARoundCountsOnlyTheFirstRoundsAndTheirAssignments)
{
    Event e(2, 2);
    e.round({match(1, 2, {R::white, R::white})}); // 1-1
    e.round({match(2, 1, {R::black, R::white})}); // team 1 wins 2-0 away
    core::TeamPointAdjustment fromRoundTwo;
    fromRoundTwo.matchPoints = 1;
    fromRoundTwo.gamePoints = 0.5;
    fromRoundTwo.round = 2;
    fromRoundTwo.teams = {1};
    e.settings.adjustments = {fromRoundTwo};
    auto c = e.calculator(true);

    struct Case
    {
        std::optional<qint64> through;
        std::optional<QString> kind;
        double expected;
    };
    const Case cases[] = {
        {1, QStringLiteral("MP"), 1.0},
        {1, QStringLiteral("GP"), 1.0},
        {2, QStringLiteral("MP"), 1.0 + 2.0 + 1.0},
        {2, QStringLiteral("GP"), 1.0 + 2.0 + 0.5},
        {std::nullopt, std::nullopt, 4.0}, // all rounds, primary score MP; fore mode does not apply
        {0, QStringLiteral("MP"), 0.0},
    };
    for (const Case& test : cases) {
        EXPECT_DOUBLE_EQ(c.teamScoreThroughRound(1, test.through, test.kind), test.expected)
            << test.through.value_or(-1) << " " << test.kind.value_or(QStringLiteral("-")).toStdString();
    }
    EXPECT_DOUBLE_EQ(c.teamScoreThroughRound(2, 2, QStringLiteral("GP")), 1.0);
}

TEST(TeamTieBreaks, boardListsAndCounts)
{
    Event e(3, 4);
    // Team 1 board totals over two matches: 3, 2, 2, 1.
    e.round({match(1, 2, {R::white, R::black, R::white, R::draw})});
    e.round({match(3, 1, {R::black, R::white, R::draw, R::draw}), bye(2, QStringLiteral("U"))});
    auto c = e.calculator();
    EXPECT_EQ(c.teamBoardTotals(1), (QList<double>{2.0, 2.0, 1.5, 1.0}));
    struct Case
    {
        const char* option;
        double expected;
    };
    // Totals 2, 2, 1½, 1: BC = 2 + 4 + 4½ + 4.
    const Case cases[] = {
        {"BC", 14.5},
        {"TBR", 2.0},
        {"BBE", 5.5},
        {"TPN", 1.0},
        {"WIN:MP", 2.0},
        {"WON:MP", 2.0},
        {"MPvGP", 6.5},
        {"PS", 2 + 4.0},
        {"PS/C1", 4.0},
        {"EDE", 0.0},
    };
    for (const Case& k : cases) {
        EXPECT_DOUBLE_EQ(c.teamTieBreakValue(1, QString::fromLatin1(k.option)), k.expected) << k.option;
    }
    EXPECT_EQ(c.teamTieBreakText(1, QStringLiteral("BBE")), QStringLiteral("5\u00bd / 4 / 2"));
    EXPECT_EQ(c.teamTieBreakText(1, QStringLiteral("EDEBT")), QStringLiteral("\u2014"));

    Event one(2, 1);
    one.round({match(1, 2, {R::white})});
    EXPECT_DOUBLE_EQ(one.calculator().teamTieBreakValue(1, QStringLiteral("BBE")), 0.0);
}

// Four teams over three rounds; team 4 takes a requested draw bye in round 3.
Event buchholzEvent()
{
    Event e(5, 2);
    e.round({match(1, 2, {R::white, R::black}), match(3, 4, {R::white, R::white}), bye(5, QStringLiteral("U"))});
    e.round({match(1, 3, {R::white, R::draw}), match(2, 5, {R::white, R::black}), bye(4, QStringLiteral("U"))});
    e.round({match(1, 5, {R::black, R::white}), match(2, 3, {R::draw, R::draw}), bye(4, QStringLiteral("H"))});
    return e;
}

TEST(TeamTieBreaks, buchholzFamily)
{
    Event e = buchholzEvent();
    auto c = e.calculator();
    // MP: 1: 2+2+0 = 4, 2: 0+2+1 = 3, 3: 1+0+1 = 2, 4: 1+1+1 = 3, 5: 1+0+2 = 3.
    EXPECT_DOUBLE_EQ(c.teamScore(5, QStringLiteral("MP")), 3.0);
    EXPECT_DOUBLE_EQ(c.teamTieBreakValue(1, QStringLiteral("BH:MP")), 3 + 2 + 3.0);
    EXPECT_DOUBLE_EQ(c.teamTieBreakValue(1, QStringLiteral("BH/C1")), 3 + 3.0);
    EXPECT_DOUBLE_EQ(c.teamTieBreakValue(1, QStringLiteral("BH/M1")), 3.0);
    // Team 4's draw bye in the last round is followed by nothing: its opponents see it as a draw (3 MP stays 3).
    // Team 4 itself: opponent 3 (2), bye (virtual min(own 3, 3 rounds x 1)) twice. Under C1 the requested bye goes
    // although opponent 3 weighs less.
    EXPECT_DOUBLE_EQ(c.teamTieBreakValue(4, QStringLiteral("BH")), 2 + 3 + 3.0);
    EXPECT_DOUBLE_EQ(c.teamTieBreakValue(4, QStringLiteral("BH/C1")), 2 + 3.0);
    // Sonneborn–Berger with MP opponents and own MP results: 3×2 + 2×2 + 3×0.
    EXPECT_DOUBLE_EQ(c.teamTieBreakValue(1, QStringLiteral("EMMSB")), 10.0);
    // Fore mode: round 3 real matches are draws. 2: 3, 3: 2, 5: 1+0+1 = 2.
    EXPECT_DOUBLE_EQ(c.teamTieBreakValue(1, QStringLiteral("FB")), 3 + 2 + 2.0);
    EXPECT_DOUBLE_EQ(e.calculator(true).teamScore(4, QStringLiteral("MP")), 3.0);
    // AOB of team 1: mean of the opponents' BH:MP.
    const double bh2 = c.teamTieBreakValue(2, QStringLiteral("BH"));
    const double bh3 = c.teamTieBreakValue(3, QStringLiteral("BH"));
    const double bh5 = c.teamTieBreakValue(5, QStringLiteral("BH"));
    EXPECT_DOUBLE_EQ(c.teamTieBreakValue(1, QStringLiteral("AOB")), (bh2 + bh3 + bh5) / 3.0);
    // Team 4 played one real match only.
    EXPECT_DOUBLE_EQ(c.teamTieBreakValue(4, QStringLiteral("AOB")), c.teamTieBreakValue(3, QStringLiteral("BH")));
}

TEST(TeamTieBreaks, koyaLimit)
{
    // Two planned rounds at matchWin 2: the maximum is 4, half of it 2.
    struct Case
    {
        const char* option;
        double expected;
    };
    Event e(4, 1);
    e.round({match(1, 2, {R::white}), match(3, 4, {R::white})});
    e.round({match(1, 3, {R::draw}), match(4, 2, {R::draw})});
    // MP: 1: 3, 2: 1, 3: 3, 4: 1.
    const Case cases[] = {{"KS", 1.0}, {"KS/L+1", 1.0}, {"KS/L+3", 0.0}, {"KS/L-2", 3.0}};
    auto c = e.calculator();
    for (const Case& k : cases) {
        EXPECT_DOUBLE_EQ(c.teamTieBreakValue(1, QString::fromLatin1(k.option)), k.expected) << k.option;
    }
}

TEST(TeamTieBreaks, ssscFactor)
{
    Event e(2, 4);
    e.planned = 1;
    e.round({match(1, 2, {R::white, R::white, R::white, R::white})});
    auto c = e.calculator();
    try {
        c.teamTieBreakValue(1, QStringLiteral("SSSC"));
        FAIL();
    } catch (const core::FormatError& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("SSSC requires a positive /K factor for this number of rounds and boards."));
    }
    // 2-2 draw: GP 2, BH:MP 1; (4 x 2 + 1) / 4.
    EXPECT_DOUBLE_EQ(c.teamTieBreakValue(1, QStringLiteral("SSSC/K4")), 2.25);
}

std::vector<std::vector<qint64>> ranking(const QList<TeamStandingRow>& rows, std::vector<int>* ranks = nullptr)
{
    std::vector<std::vector<qint64>> groups;
    int last = 0;
    for (const TeamStandingRow& row : rows) {
        if (row.rank != last) {
            groups.emplace_back();
            last = row.rank;
        }
        groups.back().push_back(row.team.number);
        if (ranks) {
            ranks->push_back(row.rank);
        }
    }
    return groups;
}

using Groups = std::vector<std::vector<qint64>>;

TEST(TeamStandings, ordering)
{
    struct Case
    {
        const char* name;
        QStringList tieBreaks;
        Groups expected;
    };
    // Three teams, 1 and 3 on 2 MP, 2 on 0: 1 beat 2, 3 had a pairing bye.
    const Case cases[] = {
        {"no tie-breaks", {}, {{1, 3}, {2}}},
        {"TPN", {QStringLiteral("TPN")}, {{1}, {3}, {2}}},
        {"TPN/R", {QStringLiteral("TPN/R")}, {{3}, {1}, {2}}},
        {"MPvGP", {QStringLiteral("MPvGP")}, {{1}, {3}, {2}}},
    };
    for (const Case& k : cases) {
        Event e(3, 2);
        e.settings.byeMatchPoints = 2;
        e.round({match(1, 2, {R::white, R::draw}), bye(3, QStringLiteral("U"))});
        e.settings.tieBreaks = k.tieBreaks;
        std::vector<int> ranks;
        EXPECT_EQ(ranking(e.calculator().computeTeamStandings(), &ranks), k.expected) << k.name;
        if (k.tieBreaks.isEmpty()) {
            EXPECT_EQ(ranks, (std::vector<int>{1, 1, 3}));
        }
    }
}

TEST(TeamStandings, boardCountWaitsForEqualGamePoints)
{
    Event e(4, 2);
    // 1 and 3 both win 2 MP; 1 by 2-0, 3 by 1½-½: BC leaves them together.
    e.round({match(1, 2, {R::white, R::black}), match(3, 4, {R::white, R::draw})});
    e.settings.tieBreaks = {QStringLiteral("BC"), QStringLiteral("TPN/R")};
    EXPECT_EQ(ranking(e.calculator().computeTeamStandings()), (Groups{{3}, {1}, {4}, {2}}));

    // Equal game points: the smaller weighted board sum comes first. 1 won on board 1 (BC 1 + 1×2), 3 on board 2.
    Event same(4, 2);
    same.round({match(1, 2, {R::white, R::white}), match(3, 4, {R::black, R::black})});
    // 1: board 1 win, board 2 loss (1-1, draw); 3: board 1 loss, board 2 win (1-1).
    same.settings.tieBreaks = {QStringLiteral("BC")};
    EXPECT_EQ(ranking(same.calculator().computeTeamStandings()), (Groups{{1, 4}, {2, 3}}));
}

TEST(TeamStandings, directEncounter)
{
    // Three teams that all met: 1 beat both, 2 and 3 drew; all level on MP through assignments.
    Event e(3, 2);
    e.round({match(1, 2, {R::white, R::black}), bye(3, QStringLiteral("Z"))});
    e.round({match(3, 1, {R::black, R::white}), bye(2, QStringLiteral("Z"))});
    e.round({match(2, 3, {R::white, R::white}), bye(1, QStringLiteral("Z"))});
    // MP: 1: 4, 2: 1, 3: 1; level them at 4.
    core::TeamPointAdjustment lift;
    lift.matchPoints = 3;
    lift.teams = {2, 3};
    e.settings.adjustments = {lift};
    e.settings.tieBreaks = {QStringLiteral("EDE")};
    EXPECT_EQ(ranking(e.calculator().computeTeamStandings()), (Groups{{1}, {2, 3}}));

    // Once 2 beats 3 (1½-½) the pair splits in its own evaluation.
    e.settings.rounds[2].matches[0] = match(2, 3, {R::white, R::draw});
    e.settings.adjustments[0].teams = {3};
    e.settings.adjustments[0].matchPoints = 4;
    core::TeamPointAdjustment two;
    two.matchPoints = 2;
    two.teams = {2};
    e.settings.adjustments.append(two);
    EXPECT_EQ(ranking(e.calculator().computeTeamStandings()), (Groups{{1}, {2}, {3}}));
}

TEST(TeamStandings, directEncounterNeedsAClinchWhenAPairNeverMet)
{
    Event e(3, 1);
    e.round({match(1, 2, {R::white}), bye(3, QStringLiteral("Z"))});
    e.round({match(2, 3, {R::white}), bye(1, QStringLiteral("Z"))});
    // MP: 1: 2, 2: 2, 3: 0; lift 3 by 2.
    core::TeamPointAdjustment lift;
    lift.matchPoints = 2;
    lift.teams = {3};
    e.settings.adjustments = {lift};
    e.settings.tieBreaks = {QStringLiteral("EDE")};
    // 1: 2 (unmet 1), 2: 2 (unmet 0), 3: 0 (unmet 1): nobody is certain to be ahead.
    EXPECT_EQ(ranking(e.calculator().computeTeamStandings()), (Groups{{1, 2, 3}}));
}

TEST(TeamStandings, directEncounterBoardStages)
{
    Event e(2, 2);
    // A 1-1 match: board 1 to team 1, board 2 to team 2 (away White on board 2, "white" is an away win).
    e.round({match(1, 2, {R::white, R::white})});
    struct Case
    {
        const char* code;
        Groups expected;
    };
    // BC: team 1 total board 1 = 1 (BC 1), team 2 board 2 = 1 (BC 2): team 1 first. TBR: team 1's board 1 first.
    // BBE: the total without the last board: team 1 has 1, team 2 0.
    const Case cases[] = {{"EDE", {{1, 2}}}, {"EDEBT", {{1}, {2}}}, {"EDET", {{1}, {2}}}, {"EDEB", {{1}, {2}}}};
    for (const Case& k : cases) {
        e.settings.tieBreaks = {QString::fromLatin1(k.code)};
        EXPECT_EQ(ranking(e.calculator().computeTeamStandings()), k.expected) << k.code;
    }
}

TEST(TeamStandings, everyValueIsComputedBeforeSplitting)
{
    Event e(2, 4);
    e.planned = 1;
    e.round({match(1, 2, {R::white, R::draw, R::white, R::draw})});
    e.settings.tieBreaks = {QStringLiteral("TPN"), QStringLiteral("SSSC")};
    EXPECT_THROW(e.calculator().computeTeamStandings(), core::FormatError);
    e.settings.tieBreaks = {QStringLiteral("BH:XP")};
    EXPECT_THROW(e.calculator().computeTeamStandings(), core::FormatError);
}

} // namespace
} // namespace bv::standings
