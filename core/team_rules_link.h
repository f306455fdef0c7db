#pragma once

// Internal: the team competition rules (validation, and the derivation of the individual rounds from
// the team rounds) live in core/team_validation.h. Until that file is part of the build, team
// documents get only the checks of the tournament rules themselves.
// TODO(#3): call the team rules directly once core/team_validation.h is on main.

#include "core/team_settings.h"
#include "core/tournament.h"

#include <algorithm>

#if __has_include("core/team_validation.h")
#include "core/team_validation.h"
#define BV_HAS_TEAM_VALIDATION 1
#else
#define BV_HAS_TEAM_VALIDATION 0
#endif

namespace bv::core::detail {

inline void checkTeamCompetition([[maybe_unused]] const Tournament& tournament)
{
#if BV_HAS_TEAM_VALIDATION
    validateTeamCompetition(tournament);
#endif
}

inline void deriveIndividualRounds([[maybe_unused]] Tournament& tournament)
{
#if BV_HAS_TEAM_VALIDATION
    rebuildIndividualRounds(tournament);
#endif
}

inline bool teamRoundIncomplete(const TeamRound& round)
{
#if BV_HAS_TEAM_VALIDATION
    return isTeamRoundIncomplete(round);
#else
    return !round.published || std::any_of(round.matches.cbegin(), round.matches.cend(), [](const TeamMatch& match) {
        return match.away != 0 && !match.forfeited
               && std::any_of(match.boards.cbegin(), match.boards.cend(), [](const MatchBoard& board) {
                      return board.result == GameResult::pending;
                  });
    });
#endif
}

} // namespace bv::core::detail
