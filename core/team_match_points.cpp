/*
 * Works out what a team match is worth to one side: game points, match points, an outcome code and
 * the point adjustment that applies. Game points are summed as whole tenths, and both the match
 * points and the outcome code come from comparing the two sides' sums. The outcome code in turn
 * selects the adjustment. Byes and forfeits are settled before boards are compared. The overloads
 * taking a Tournament pass on its team settings and scoring, or give an empty or zero result
 * without a team event.
 */
#include "core/team_match_points.h"

#include "core/scoring.h"
#include "core/team_settings.h"
#include "core/tournament.h"

#include <algorithm>

namespace bv::core {
namespace {

// In a bye the team itself is on the home side. Callers test this first, because the other side is
// not a team.
bool isByeMatch(const TeamMatch& match)
{
    return match.away == 0;
}

// Team number 0 stands for the missing opponent of a bye match, never for a team.
bool playsIn(const TeamMatch& match, qint64 teamNumber)
{
    return teamNumber != 0 && (match.home == teamNumber || match.away == teamNumber);
}

// Any team that is not home is taken as away, so the answer only means something for a team that
// plays in the match.
QString ownSide(const TeamMatch& match, qint64 teamNumber)
{
    return match.home == teamNumber ? QStringLiteral("home") : QStringLiteral("away");
}

// The forfeited field names the side that lost. When it is unset, both comparisons are false and
// nobody has lost by forfeit.
bool lostByForfeit(const TeamMatch& match, qint64 teamNumber)
{
    return match.forfeited == QStringLiteral("both") || match.forfeited == ownSide(match, teamNumber);
}

// Counts in whole tenths so that equal scores compare as equal. A bye of type "F" over 4 boards
// with 1 point for a win gives 4 × 10 = 40 tenths.
qint64 gameTenths(const TeamSettings& settings, const ScoringRules& scoring, const TeamMatch& match, qint64 teamNumber)
{
    if (!playsIn(match, teamNumber)) {
        return 0;
    }
    if (isByeMatch(match)) {
        // A bye without a type becomes an empty string, matches none of the codes and earns 0.
        const QString type = match.byeType.value_or(QString());
        if (type == u"U") {
            return pointsToTenths(settings.byeGamePoints);
        }
        if (type == u"F") {
            return settings.boardCount * pointsToTenths(scoring.win);
        }
        if (type == u"H") {
            return settings.boardCount * pointsToTenths(scoring.draw);
        }
        return 0;
    }
    const bool isHome = match.home == teamNumber;
    if (!match.forfeited) {
        qint64 total = 0;
        for (const MatchBoard& board : match.boards) {
            // The comparison is true when this team has white on the board: the home team with
            // homeWhite set, or the away team with it unset. Converting before adding keeps the
            // sum exact.
            total += pointsToTenths(pointsForResult(board.result, isHome == board.homeWhite, scoring));
        }
        return total;
    }
    // With "both" this holds for either team, so neither side gets game points.
    if (lostByForfeit(match, teamNumber)) {
        return 0;
    }
    // Only boards the team filled earn the forfeit win.
    const auto filled = std::count_if(match.boards.begin(), match.boards.end(), [isHome](const MatchBoard& board) {
        return (isHome ? board.homePlayer : board.awayPlayer) != 0;
    });
    // With 3 of 4 boards filled and 1 point for a win, the result is 30 tenths.
    return pointsToTenths(scoring.win) * static_cast<qint64>(filled);
}

qint64 opponentOf(const TeamMatch& match, qint64 teamNumber)
{
    return match.home == teamNumber ? match.away : match.home;
}

} // namespace

double computeTeamGamePoints(const TeamSettings& settings,
                             const ScoringRules& scoring,
                             const TeamMatch& match,
                             qint64 teamNumber)
{
    // The playsIn test keeps the result at 0 for a team outside the match. A bye value such as
    // 2.25 has no whole number of tenths, hence the direct return.
    if (isByeMatch(match) && playsIn(match, teamNumber) && match.byeType == QStringLiteral("U")) {
        // The bye value is stored as given; it is not a sum that tenths would make exact.
        return settings.byeGamePoints;
    }
    return tenthsToPoints(gameTenths(settings, scoring, match, teamNumber));
}

double computeTeamMatchPoints(const TeamSettings& settings,
                              const ScoringRules& scoring,
                              const TeamMatch& match,
                              qint64 teamNumber)
{
    // An unfinished match is worth nothing yet, so a lead on some boards never shows up as match
    // points.
    if (!playsIn(match, teamNumber) || !isTeamMatchComplete(match)) {
        return 0.0;
    }
    if (isByeMatch(match)) {
        const QString type = match.byeType.value_or(QString());
        if (type == u"U") {
            return settings.byeMatchPoints;
        }
        if (type == u"F") {
            return settings.matchWin;
        }
        if (type == u"H") {
            return settings.matchDraw;
        }
        return 0.0;
    }
    if (match.forfeited) {
        // The forfeiting side gets 0, not matchLoss, which is kept for matches lost on the boards.
        return lostByForfeit(match, teamNumber) ? 0.0 : settings.matchWin;
    }
    const qint64 own = gameTenths(settings, scoring, match, teamNumber);
    // The other side is summed separately because the two need not add up to a fixed total: with 3
    // for a win and 1 for a draw, a drawn board gives out 2 points.
    const qint64 other = gameTenths(settings, scoring, match, opponentOf(match, teamNumber));
    if (own > other) {
        return settings.matchWin;
    }
    return own == other ? settings.matchDraw : settings.matchLoss;
}

// Byes and forfeits need no board results. A match without boards also counts as complete, since
// all_of is true for an empty list.
bool isTeamMatchComplete(const TeamMatch& match)
{
    if (isByeMatch(match) || match.forfeited) {
        return true;
    }
    return std::all_of(match.boards.begin(), match.boards.end(), [](const MatchBoard& board) {
        return board.result != GameResult::pending;
    });
}

bool isTeamRoundComplete(const TeamRound& round)
{
    return std::all_of(round.matches.begin(), round.matches.end(), isTeamMatchComplete);
}

// Does not test for pending boards, so a caller that needs a final outcome must check completeness
// first, as latestTeamPointAdjustment does.
QString teamMatchOutcomeCode(const TeamSettings& settings,
                             const ScoringRules& scoring,
                             const TeamMatch& match,
                             qint64 teamNumber)
{
    if (isByeMatch(match)) {
        return match.byeType.value_or(QStringLiteral("Z"));
    }
    if (match.forfeited) {
        return lostByForfeit(match, teamNumber) ? QStringLiteral("-") : QStringLiteral("+");
    }
    const qint64 own = gameTenths(settings, scoring, match, teamNumber);
    const qint64 other = gameTenths(settings, scoring, match, opponentOf(match, teamNumber));
    if (own > other) {
        return QStringLiteral("W");
    }
    return own == other ? QStringLiteral("D") : QStringLiteral("L");
}

// Finds the round by address first, which works only when the caller passes a reference into
// settings.rounds. A copy falls through to the comparison by value, where the first equal match
// decides. The result is 0 when neither search succeeds.
qint64 teamRoundNumberOf(const TeamSettings& settings, const TeamMatch& match)
{
    // The record itself first: two absence matches of one team in different rounds can be equal.
    for (const TeamRound& round : settings.rounds) {
        for (const TeamMatch& candidate : round.matches) {
            if (&candidate == &match) {
                return round.number;
            }
        }
    }
    for (const TeamRound& round : settings.rounds) {
        if (std::find(round.matches.begin(), round.matches.end(), match) != round.matches.end()) {
            return round.number;
        }
    }
    return 0;
}

std::optional<TeamPointAdjustment> latestTeamPointAdjustment(const TeamSettings& settings,
                                                             const ScoringRules& scoring,
                                                             const TeamMatch& match,
                                                             qint64 teamNumber,
                                                             qint64 roundNumber)
{
    if (!isTeamMatchComplete(match)) {
        return std::nullopt;
    }
    const QString code = teamMatchOutcomeCode(settings, scoring, match, teamNumber);
    const TeamPointAdjustment* best = nullptr;
    // Starts below the lowest real value, so an adjustment with specificity 0 can still be chosen.
    int bestSpecificity = -1;
    for (const TeamPointAdjustment& adjustment : settings.adjustments) {
        // An adjustment without a type never applies, even if a bye stores an empty type and the
        // code is empty too.
        if (adjustment.type.isEmpty() || adjustment.type != code) {
            continue;
        }
        // An empty team list means every team, and round 0 below means every round.
        if (!adjustment.teams.isEmpty() && !adjustment.teams.contains(teamNumber)) {
            continue;
        }
        if (adjustment.round != 0 && adjustment.round != roundNumber) {
            continue;
        }
        // Naming the round weighs more than naming teams: both give 3, the round alone 2, teams
        // alone 1, neither 0.
        const int specificity = (adjustment.round != 0 ? 2 : 0) + (adjustment.teams.isEmpty() ? 0 : 1);
        // The last of the most specific ones wins, as a stable sort by specificity would give.
        if (specificity >= bestSpecificity) {
            best = &adjustment;
            bestSpecificity = specificity;
        }
    }
    if (best == nullptr) {
        return std::nullopt;
    }
    return *best;
}

// Looks up the round itself. If that gives 0, only adjustments without a round can match.
std::optional<TeamPointAdjustment> latestTeamPointAdjustment(const TeamSettings& settings,
                                                             const ScoringRules& scoring,
                                                             const TeamMatch& match,
                                                             qint64 teamNumber)
{
    return latestTeamPointAdjustment(settings, scoring, match, teamNumber, teamRoundNumberOf(settings, match));
}

double computeTeamGamePoints(const Tournament& tournament, const TeamMatch& match, qint64 teamNumber)
{
    if (!tournament.teamEvent) {
        return 0.0;
    }
    return computeTeamGamePoints(*tournament.teamEvent, tournament.scoring, match, teamNumber);
}

double computeTeamMatchPoints(const Tournament& tournament, const TeamMatch& match, qint64 teamNumber)
{
    if (!tournament.teamEvent) {
        return 0.0;
    }
    return computeTeamMatchPoints(*tournament.teamEvent, tournament.scoring, match, teamNumber);
}

QString teamMatchOutcomeCode(const Tournament& tournament, const TeamMatch& match, qint64 teamNumber)
{
    if (!tournament.teamEvent) {
        return {};
    }
    return teamMatchOutcomeCode(*tournament.teamEvent, tournament.scoring, match, teamNumber);
}

// The match should be the record held in this tournament, not a copy: the settings are passed by
// reference, so the address search for its round still works.
std::optional<TeamPointAdjustment>
latestTeamPointAdjustment(const Tournament& tournament, const TeamMatch& match, qint64 teamNumber)
{
    if (!tournament.teamEvent) {
        return std::nullopt;
    }
    return latestTeamPointAdjustment(*tournament.teamEvent, tournament.scoring, match, teamNumber);
}

} // namespace bv::core
