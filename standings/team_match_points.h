#pragma once

#include "core/scoring.h"
#include "core/team_settings.h"

#include <QString>

#include <optional>

namespace bv::standings {

// The match and game points of one team in one team match under the team settings and the board scoring,
// without point assignments, in tenths. A team that is not in the match gets 0.
qint64 computeTeamGamePointsTenths(const core::TeamSettings& settings,
                                   const core::ScoringRules& scoring,
                                   const core::TeamMatch& match,
                                   qint64 team);
qint64 computeTeamMatchPointsTenths(const core::TeamSettings& settings,
                                    const core::ScoringRules& scoring,
                                    const core::TeamMatch& match,
                                    qint64 team);
// A bye match, a match with a recorded forfeit, or one with every board decided.
bool isTeamMatchComplete(const core::TeamMatch& match);
// "W", "D", "L", "+", "-", or the bye type ("Z" when a bye match has none).
QString teamMatchOutcomeCode(const core::TeamSettings& settings,
                             const core::ScoringRules& scoring,
                             const core::TeamMatch& match,
                             qint64 team);
// The typed assignment that replaces the team's points in the match of the given round number: the most
// specific one, the last listed among equally specific ones; none for an open match.
std::optional<core::TeamPointAdjustment> latestTeamPointAdjustment(const core::TeamSettings& settings,
                                                                   const core::ScoringRules& scoring,
                                                                   const core::TeamMatch& match,
                                                                   qint64 roundNumber,
                                                                   qint64 team);
bool isMatchForfeitedBy(const core::TeamMatch& match, qint64 team);
// Played over the board: an opponent, no recorded forfeit, players on both sides and a decided board.
bool isPlayedTeamMatch(const core::TeamMatch& match);

} // namespace bv::standings
