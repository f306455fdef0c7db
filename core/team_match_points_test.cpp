/*
 * Checks how a team match is scored: the points of each team, the outcome codes, completeness, and
 * which point assignment overrides the computed points. Helpers build matches, byes and
 * assignments as plain records, and the tests hand these with a TeamSettings or a Tournament to
 * the functions under test. Points are compared with EXPECT_EQ, thus exactly and without
 * tolerance. Results are written in White and Black terms, so an expected sum follows only after
 * turning the boards to the team's own side.
 */
#include "core/team_match_points.h"

#include "core/scoring.h"
#include "core/team_settings.h"
#include "core/tournament.h"

#include <gtest/gtest.h>

using namespace bv::core;

namespace {

// Four boards, home White on odd boards; results given from White's view on each board.
TeamMatch fourBoards(qint64 home, qint64 away, std::initializer_list<GameResult> results)
{
    // The number of boards follows the list, so an empty list gives a match without boards. Board
    // numbers start at 1 because the MatchBoard constructor takes the home colour from their
    // parity.
    TeamMatch match(home, away);
    qint64 board = 1;
    for (GameResult result : results) {
        match.boards.append(MatchBoard(board, home * 10 + board, away * 10 + board, result));
        ++board;
    }
    return match;
}

TeamMatch byeMatch(qint64 team, std::optional<QString> byeType)
{
    return TeamMatch(team, 0, {}, std::move(byeType));
}

// Leaves gamePoints at 0, as the tests look only at matchPoints. Round 0 means the whole event,
// and an empty team list means every team.
TeamPointAdjustment assignment(QString type, double matchPoints, qint64 round, QList<qint64> teams = {})
{
    TeamPointAdjustment adjustment;
    adjustment.type = std::move(type);
    adjustment.matchPoints = matchPoints;
    adjustment.round = round;
    adjustment.teams = std::move(teams);
    return adjustment;
}

const ScoringRules Standard;

} // namespace

TEST(TeamMatchPoints, boardPointsDecideTheMatch)
{
    const TeamSettings settings;
    // Board 2 and 4 have the home player as Black: "black" there is a home win.
    const TeamMatch win = fourBoards(1, 2, {GameResult::white, GameResult::draw, GameResult::black, GameResult::black});
    // Home has 1 + 0.5 + 0 + 1: its White player on board 3 lost, while its Black player on board
    // 4 won. Away has the rest of the four points, 1.5.
    EXPECT_EQ(computeTeamGamePoints(settings, Standard, win, 1), 2.5);
    EXPECT_EQ(computeTeamGamePoints(settings, Standard, win, 2), 1.5);
    EXPECT_EQ(computeTeamMatchPoints(settings, Standard, win, 1), settings.matchWin);
    EXPECT_EQ(computeTeamMatchPoints(settings, Standard, win, 2), settings.matchLoss);
    EXPECT_EQ(teamMatchOutcomeCode(settings, Standard, win, 1), QStringLiteral("W"));
    EXPECT_EQ(teamMatchOutcomeCode(settings, Standard, win, 2), QStringLiteral("L"));

    const TeamMatch colours =
        fourBoards(1, 2, {GameResult::white, GameResult::black, GameResult::black, GameResult::white});
    EXPECT_EQ(computeTeamGamePoints(settings, Standard, colours, 1), 2.0);
    EXPECT_EQ(computeTeamMatchPoints(settings, Standard, colours, 1), settings.matchDraw);
    EXPECT_EQ(computeTeamMatchPoints(settings, Standard, colours, 2), settings.matchDraw);
    EXPECT_EQ(teamMatchOutcomeCode(settings, Standard, colours, 2), QStringLiteral("D"));

    // A team outside the match gets nothing.
    EXPECT_EQ(computeTeamGamePoints(settings, Standard, win, 3), 0.0);
    EXPECT_EQ(computeTeamMatchPoints(settings, Standard, win, 3), 0.0);
}

TEST(TeamMatchPoints, boardsCountUnderTheTournamentScoringInTenths)
{
    const TeamSettings settings;
    // A loss is worth 0.5 here and an absence 0, so a board lost at play and one lost by forfeit
    // give different sums. The away team shows it: it gets 0 on board 1 but 0.5 on board 3.
    const ScoringRules scoring{3.0, 1.0, 0.5, 0.0, 1.0};
    const TeamMatch match =
        fourBoards(1, 2, {GameResult::whiteForfeit, GameResult::white, GameResult::doubleLoss, GameResult::draw});
    // Home: 3 (forfeit win) + 0.5 (board 2, Black lost) + 0.5 + 1.
    EXPECT_EQ(computeTeamGamePoints(settings, scoring, match, 1), 5.0);
    // Away: 0 (absence) + 3 + 0.5 + 1.
    EXPECT_EQ(computeTeamGamePoints(settings, scoring, match, 2), 4.5);

    const ScoringRules tenths{0.1, 0.1, 0.0, 0.0, 0.1};
    const TeamMatch draws = fourBoards(1, 2, {GameResult::draw, GameResult::draw, GameResult::draw, GameResult::draw});
    // Summed as doubles four times 0.1 would not be 0.4 exactly.
    EXPECT_EQ(computeTeamGamePoints(settings, tenths, draws, 1), 0.4);
}

TEST(TeamMatchPoints, forfeitedMatchesCountFilledBoardsOnly)
{
    const TeamSettings settings;
    TeamMatch match =
        fourBoards(1, 2, {GameResult::pending, GameResult::pending, GameResult::pending, GameResult::pending});
    match.boards[3].homePlayer = 0; // the home team fielded three players
    // All results are pending, so the score comes from the forfeit alone: boards 1 to 3 have a
    // home player and give 1 each, the empty board 4 gives nothing, 3.0 in all. The pending boards
    // do not keep the match open either.
    match.forfeited = QStringLiteral("away");
    EXPECT_TRUE(isTeamMatchComplete(match));
    EXPECT_EQ(computeTeamGamePoints(settings, Standard, match, 1), 3.0);
    EXPECT_EQ(computeTeamMatchPoints(settings, Standard, match, 1), settings.matchWin);
    EXPECT_EQ(computeTeamGamePoints(settings, Standard, match, 2), 0.0);
    EXPECT_EQ(computeTeamMatchPoints(settings, Standard, match, 2), 0.0);
    EXPECT_EQ(teamMatchOutcomeCode(settings, Standard, match, 1), QStringLiteral("+"));
    EXPECT_EQ(teamMatchOutcomeCode(settings, Standard, match, 2), QStringLiteral("-"));

    match.forfeited = QStringLiteral("both");
    for (qint64 team : {1, 2}) {
        EXPECT_EQ(computeTeamGamePoints(settings, Standard, match, team), 0.0);
        EXPECT_EQ(computeTeamMatchPoints(settings, Standard, match, team), 0.0);
        EXPECT_EQ(teamMatchOutcomeCode(settings, Standard, match, team), QStringLiteral("-"));
    }
}

TEST(TeamMatchPoints, byeMatchesByTheirType)
{
    TeamSettings settings(4);
    // The constructor has set 2.0 game points for four boards, and byeMatchPoints defaults to 1.
    // Those equal the "H" values in the table, so both are moved to let "U" be told apart from
    // "H".
    settings.byeGamePoints = 2.5;
    settings.byeMatchPoints = 1.5;
    struct Case
    {
        std::optional<QString> byeType;
        double gamePoints;
        double matchPoints;
        const char* code;
    };
    // With four boards "F" gives what four won boards and a won match would, 4 x 1 and matchWin 2;
    // "H" gives 4 x 0.5 and matchDraw 1. A bye without a type is scored and coded like "Z".
    const Case cases[] = {
        {QStringLiteral("U"), 2.5, 1.5, "U"},
        {QStringLiteral("F"), 4.0, 2.0, "F"},
        {QStringLiteral("H"), 2.0, 1.0, "H"},
        {QStringLiteral("Z"), 0.0, 0.0, "Z"},
        {std::nullopt, 0.0, 0.0, "Z"},
    };
    for (const Case& c : cases) {
        const TeamMatch match = byeMatch(5, c.byeType);
        const std::string label = c.byeType.value_or(QStringLiteral("none")).toStdString();
        EXPECT_TRUE(isTeamMatchComplete(match));
        EXPECT_EQ(computeTeamGamePoints(settings, Standard, match, 5), c.gamePoints) << label;
        EXPECT_EQ(computeTeamMatchPoints(settings, Standard, match, 5), c.matchPoints) << label;
        EXPECT_EQ(teamMatchOutcomeCode(settings, Standard, match, 5), QString::fromLatin1(c.code)) << label;
        // The missing opponent is no team.
        EXPECT_EQ(computeTeamMatchPoints(settings, Standard, match, 0), 0.0) << label;
    }
}

TEST(TeamMatchPoints, openMatchHasGamePointsButNoMatchPoints)
{
    TeamSettings settings;
    // Winning and losing both have an assignment for every round and team, so the empty lookup
    // below is due to the open match and not to a missing assignment.
    settings.adjustments = {assignment(QStringLiteral("W"), 5.0, 0), assignment(QStringLiteral("L"), 5.0, 0)};
    const TeamMatch match =
        fourBoards(1, 2, {GameResult::white, GameResult::white, GameResult::pending, GameResult::black});
    EXPECT_FALSE(isTeamMatchComplete(match));
    EXPECT_EQ(computeTeamGamePoints(settings, Standard, match, 1), 2.0);
    EXPECT_EQ(computeTeamGamePoints(settings, Standard, match, 2), 1.0);
    EXPECT_EQ(computeTeamMatchPoints(settings, Standard, match, 1), 0.0);
    EXPECT_EQ(computeTeamMatchPoints(settings, Standard, match, 2), 0.0);
    EXPECT_FALSE(latestTeamPointAdjustment(settings, Standard, match, 1, 1).has_value());

    // The bye is complete at once, so board 3 of the first match alone keeps the round open.
    TeamRound round = createTeamRound(1, {match, byeMatch(3, QStringLiteral("U"))});
    EXPECT_FALSE(isTeamRoundComplete(round));
    round.matches[0].boards[2].result = GameResult::draw;
    EXPECT_TRUE(isTeamRoundComplete(round));
}

TEST(TeamMatchPoints, mostSpecificAssignmentOverrides)
{
    const TeamMatch win =
        fourBoards(1, 2, {GameResult::white, GameResult::white, GameResult::white, GameResult::black});
    struct Case
    {
        const char* what;
        QList<TeamPointAdjustment> adjustments;
        qint64 round;
        std::optional<double> matchPoints;
    };
    // An expected value belongs to one assignment in its row, which shows the one chosen. In the
    // three rows where a listed team or a named round must beat a later entry, the better one
    // stands first, so simply taking the last match would fail.
    const Case cases[] = {
        {"none for the outcome", {assignment(QStringLiteral("L"), 9, 0), assignment(QString(), 9, 0)}, 3, std::nullopt},
        {"round-3 one in round 3",
         {assignment(QStringLiteral("W"), 3, 0), assignment(QStringLiteral("W"), 4, 3)},
         3,
         4.0},
        {"general one elsewhere",
         {assignment(QStringLiteral("W"), 3, 0), assignment(QStringLiteral("W"), 4, 3)},
         2,
         3.0},
        {"listed team beats every team",
         {assignment(QStringLiteral("W"), 5, 0, {1}), assignment(QStringLiteral("W"), 3, 0)},
         1,
         5.0},
        {"round beats listed team",
         {assignment(QStringLiteral("W"), 4, 1), assignment(QStringLiteral("W"), 5, 0, {1})},
         1,
         4.0},
        {"round and team beat round",
         {assignment(QStringLiteral("W"), 6, 1, {1, 7}), assignment(QStringLiteral("W"), 4, 1)},
         1,
         6.0},
        {"last of equals", {assignment(QStringLiteral("W"), 3, 0), assignment(QStringLiteral("W"), 2.5, 0)}, 1, 2.5},
        {"other team listed", {assignment(QStringLiteral("W"), 3, 0, {2})}, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        TeamSettings settings;
        settings.adjustments = c.adjustments;
        const auto found = latestTeamPointAdjustment(settings, Standard, win, 1, c.round);
        // A mismatch must end the test here, since the comparison below reads c.matchPoints, which
        // may be empty.
        ASSERT_EQ(found.has_value(), c.matchPoints.has_value()) << c.what;
        if (found) {
            EXPECT_EQ(found->matchPoints, *c.matchPoints) << c.what;
        }
    }
}

TEST(TeamMatchPoints, assignmentRoundIsTheRoundHoldingTheMatch)
{
    TeamSettings settings;
    // Team 3 is absent in rounds 2 and 4: the two matches are equal records.
    settings.rounds = {createTeamRound(1, {fourBoards(1, 2, {})}),
                       createTeamRound(2, {byeMatch(3, QStringLiteral("Z"))}),
                       createTeamRound(3, {}),
                       createTeamRound(4, {byeMatch(3, QStringLiteral("Z"))})};
    settings.adjustments = {assignment(QStringLiteral("Z"), -1, 0), assignment(QStringLiteral("Z"), -2, 4)};
    // Must be a reference into settings: the lookup tells the equal matches of rounds 2 and 4
    // apart by the record itself, and a copy would be placed in round 2.
    const TeamMatch& inRoundFour = settings.rounds[3].matches[0];
    EXPECT_EQ(teamRoundNumberOf(settings, inRoundFour), 4);
    EXPECT_EQ(latestTeamPointAdjustment(settings, Standard, inRoundFour, 3)->matchPoints, -2.0);
    EXPECT_EQ(latestTeamPointAdjustment(settings, Standard, settings.rounds[1].matches[0], 3)->matchPoints, -1.0);
    // A copy is found by value, in the first round that holds an equal match.
    const TeamMatch copy = inRoundFour;
    EXPECT_EQ(teamRoundNumberOf(settings, copy), 2);
    EXPECT_EQ(teamRoundNumberOf(settings, byeMatch(9, QStringLiteral("U"))), 0);
}

TEST(TeamMatchPoints, tournamentFormsReadItsScoringAndSettings)
{
    Tournament tournament(QStringLiteral("Team league"));
    const TeamMatch match = fourBoards(1, 2, {GameResult::white, GameResult::draw, GameResult::draw, GameResult::draw});
    EXPECT_EQ(computeTeamMatchPoints(tournament, match, 1), 0.0);
    EXPECT_FALSE(latestTeamPointAdjustment(tournament, match, 1).has_value());

    // These values differ from the defaults, so the results show where they are read: team 1 gets
    // 3 + 1 + 1 + 1 = 6 game points, not 2.5, and matchWin 3 instead of 2.
    tournament.scoring = ScoringRules{3.0, 1.0, 0.0, 0.0, 3.0};
    tournament.teamEvent = TeamSettings();
    tournament.teamEvent->matchWin = 3.0;
    tournament.teamEvent->rounds = {createTeamRound(1, {match})};
    tournament.teamEvent->adjustments = {assignment(QStringLiteral("W"), 2.0, 1, {1})};
    EXPECT_EQ(computeTeamGamePoints(tournament, match, 1), 6.0);
    // The computed points stay 3 although the assignment for this round and team says 2. The
    // override is a separate step through latestTeamPointAdjustment.
    EXPECT_EQ(computeTeamMatchPoints(tournament, match, 1), 3.0);
    EXPECT_EQ(teamMatchOutcomeCode(tournament, match, 2), QStringLiteral("L"));
    EXPECT_EQ(latestTeamPointAdjustment(tournament, match, 1)->matchPoints, 2.0);
}
