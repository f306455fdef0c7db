#pragma once

#include "core/team_settings.h"

namespace bv::standings {

// What the team tie-breaks ask of a match beyond its points, which core/team_match_points.h gives.

// The match has a recorded forfeit that the team lost (its own side's, or both sides').
bool isMatchForfeitedBy(const core::TeamMatch& match, qint64 team);
// Played over the board: an opponent, no recorded forfeit, players on both sides and a decided board.
bool isPlayedTeamMatch(const core::TeamMatch& match);

} // namespace bv::standings
