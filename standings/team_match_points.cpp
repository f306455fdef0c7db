#include "standings/team_match_points.h"

#include "standings/result_points.h"

#include <algorithm>

namespace bv::standings {

namespace {

bool isInMatch(const core::TeamMatch& match, qint64 team)
{
    return team != 0 && (match.home == team || match.away == team);
}

bool ownSideForfeited(const core::TeamMatch& match, qint64 team)
{
    return match.forfeited == QStringLiteral("both") || (match.forfeited == QStringLiteral("home") && match.home == team)
           || (match.forfeited == QStringLiteral("away") && match.home != team);
}

qint64 boardPointsTenths(const core::ScoringRules& scoring, const core::TeamMatch& match, qint64 team)
{
    const bool home = match.home == team;
    qint64 total = 0;
    for (const core::MatchBoard& board : match.boards) {
        total += resultTenths(scoring, board.result, home == board.homeWhite);
    }
    return total;
}

} // namespace

bool isMatchForfeitedBy(const core::TeamMatch& match, qint64 team)
{
    return match.forfeited.has_value() && ownSideForfeited(match, team);
}

bool isTeamMatchComplete(const core::TeamMatch& match)
{
    if (match.away == 0 || match.forfeited.has_value()) {
        return true;
    }
    return std::all_of(match.boards.cbegin(), match.boards.cend(), [](const core::MatchBoard& board) {
        return board.result != core::GameResult::pending;
    });
}

bool isPlayedTeamMatch(const core::TeamMatch& match)
{
    if (match.away == 0 || match.forfeited.has_value()) {
        return false;
    }
    const auto any = [&](auto predicate) { return std::any_of(match.boards.cbegin(), match.boards.cend(), predicate); };
    return any([](const core::MatchBoard& b) { return b.homePlayer != 0; })
           && any([](const core::MatchBoard& b) { return b.awayPlayer != 0; })
           && any([](const core::MatchBoard& b) { return b.result != core::GameResult::pending; });
}

qint64 computeTeamGamePointsTenths(const core::TeamSettings& settings,
                                   const core::ScoringRules& scoring,
                                   const core::TeamMatch& match,
                                   qint64 team)
{
    if (!isInMatch(match, team)) {
        return 0;
    }
    if (match.away == 0) {
        const QString type = match.byeType.value_or(QString());
        if (type == QStringLiteral("U")) {
            return core::pointsToTenths(settings.byeGamePoints);
        }
        if (type == QStringLiteral("F")) {
            return settings.boardCount * core::pointsToTenths(scoring.win);
        }
        if (type == QStringLiteral("H")) {
            return settings.boardCount * core::pointsToTenths(scoring.draw);
        }
        return 0;
    }
    if (!match.forfeited.has_value()) {
        return boardPointsTenths(scoring, match, team);
    }
    if (ownSideForfeited(match, team)) {
        return 0;
    }
    // Only boards the team actually manned earn the forfeit win.
    const bool home = match.home == team;
    const qint64 manned = std::count_if(match.boards.cbegin(), match.boards.cend(), [&](const core::MatchBoard& b) {
        return (home ? b.homePlayer : b.awayPlayer) != 0;
    });
    return core::pointsToTenths(scoring.win) * manned;
}

qint64 computeTeamMatchPointsTenths(const core::TeamSettings& settings,
                                    const core::ScoringRules& scoring,
                                    const core::TeamMatch& match,
                                    qint64 team)
{
    if (!isInMatch(match, team) || !isTeamMatchComplete(match)) {
        return 0;
    }
    if (match.away == 0) {
        const QString type = match.byeType.value_or(QString());
        if (type == QStringLiteral("U")) {
            return core::pointsToTenths(settings.byeMatchPoints);
        }
        if (type == QStringLiteral("F")) {
            return core::pointsToTenths(settings.matchWin);
        }
        if (type == QStringLiteral("H")) {
            return core::pointsToTenths(settings.matchDraw);
        }
        return 0;
    }
    if (match.forfeited.has_value()) {
        return ownSideForfeited(match, team) ? 0 : core::pointsToTenths(settings.matchWin);
    }
    const qint64 own = boardPointsTenths(scoring, match, team);
    const qint64 other = boardPointsTenths(scoring, match, match.home == team ? match.away : match.home);
    if (own > other) {
        return core::pointsToTenths(settings.matchWin);
    }
    return core::pointsToTenths(own == other ? settings.matchDraw : settings.matchLoss);
}

QString teamMatchOutcomeCode(const core::TeamSettings& settings,
                             const core::ScoringRules& scoring,
                             const core::TeamMatch& match,
                             qint64 team)
{
    Q_UNUSED(settings);
    if (match.away == 0) {
        return match.byeType.value_or(QStringLiteral("Z"));
    }
    if (match.forfeited.has_value()) {
        return ownSideForfeited(match, team) ? QStringLiteral("-") : QStringLiteral("+");
    }
    const qint64 own = boardPointsTenths(scoring, match, team);
    const qint64 other = boardPointsTenths(scoring, match, match.home == team ? match.away : match.home);
    return own > other ? QStringLiteral("W") : (own == other ? QStringLiteral("D") : QStringLiteral("L"));
}

std::optional<core::TeamPointAdjustment> latestTeamPointAdjustment(const core::TeamSettings& settings,
                                                                   const core::ScoringRules& scoring,
                                                                   const core::TeamMatch& match,
                                                                   qint64 roundNumber,
                                                                   qint64 team)
{
    if (!isTeamMatchComplete(match)) {
        return std::nullopt;
    }
    const QString code = teamMatchOutcomeCode(settings, scoring, match, team);
    const core::TeamPointAdjustment* best = nullptr;
    int bestSpecificity = -1;
    for (const core::TeamPointAdjustment& adjustment : settings.adjustments) {
        if (adjustment.type != code) {
            continue;
        }
        if (!adjustment.teams.isEmpty() && !adjustment.teams.contains(team)) {
            continue;
        }
        if (adjustment.round != 0 && adjustment.round != roundNumber) {
            continue;
        }
        const int specificity = (adjustment.round != 0 ? 2 : 0) + (adjustment.teams.isEmpty() ? 0 : 1);
        // The most specific wins; among equals the one listed last.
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

} // namespace bv::standings
