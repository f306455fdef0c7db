/*
 * Tells how a match ended for the team tie-breaks: a bye or forfeit is never played, and a pending
 * match is not yet.
 */
#include "standings/team_match_points.h"

#include <algorithm>

namespace bv::standings {

bool isMatchForfeitedBy(const core::TeamMatch& match, qint64 team)
{
    if (!match.forfeited.has_value()) {
        return false;
    }
    // A team that is not home is taken as the away side, so the caller must pass one of the two
    // teams.
    const QString ownSide = match.home == team ? QStringLiteral("home") : QStringLiteral("away");
    return *match.forfeited == QStringLiteral("both") || *match.forfeited == ownSide;
}

bool isPlayedTeamMatch(const core::TeamMatch& match)
{
    if (match.away == 0 || match.forfeited.has_value()) {
        return false;
    }
    const auto any = [&](auto predicate) {
        return std::any_of(match.boards.cbegin(), match.boards.cend(), predicate);
    };
    return any([](const core::MatchBoard& b) { return b.homePlayer != 0; })
           && any([](const core::MatchBoard& b) { return b.awayPlayer != 0; })
           && any([](const core::MatchBoard& b) { return b.result != core::GameResult::pending; });
}

} // namespace bv::standings
