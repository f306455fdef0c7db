#pragma once

#include <QString>

#include <optional>

namespace bv::core {

struct ScoringRules;
struct TeamMatch;
struct TeamPointAdjustment;
struct TeamRound;
struct TeamSettings;
struct Tournament;

// The points of one team in one team match as the boards and the match rules give them, before any
// team point assignment. Board results count under the tournament's own scoring; a team that does not
// play in the match gets 0.
double computeTeamGamePoints(const TeamSettings& settings,
                             const ScoringRules& scoring,
                             const TeamMatch& match,
                             qint64 teamNumber);
// Match points count only once the match is complete.
double computeTeamMatchPoints(const TeamSettings& settings,
                              const ScoringRules& scoring,
                              const TeamMatch& match,
                              qint64 teamNumber);

// A bye or absence match and a match with a recorded forfeit are complete at once; otherwise every
// board needs a result.
bool isTeamMatchComplete(const TeamMatch& match);
bool isTeamRoundComplete(const TeamRound& round);

// How the match ended for the team: "W", "D", "L" on board points, "+" when the opponent forfeited,
// "-" for its own or a double forfeit, and for a bye match its bye type ("Z" when it has none).
QString teamMatchOutcomeCode(const TeamSettings& settings,
                             const ScoringRules& scoring,
                             const TeamMatch& match,
                             qint64 teamNumber);

// The number of the first team round that holds the match: the very record when it lives in the
// settings, else an equal one; 0 when no round holds it.
qint64 teamRoundNumberOf(const TeamSettings& settings, const TeamMatch& match);

// The assignment whose points replace the computed ones for the team in a complete match of the given
// round: among those for the team's outcome code, the most specific (a round named beats every round,
// listed teams beat every team), and among equally specific ones the one listed last. Assignments
// without a type are plain additions and never override.
std::optional<TeamPointAdjustment> latestTeamPointAdjustment(const TeamSettings& settings,
                                                             const ScoringRules& scoring,
                                                             const TeamMatch& match,
                                                             qint64 teamNumber,
                                                             qint64 roundNumber);
// As above, with the round found by teamRoundNumberOf.
std::optional<TeamPointAdjustment> latestTeamPointAdjustment(const TeamSettings& settings,
                                                             const ScoringRules& scoring,
                                                             const TeamMatch& match,
                                                             qint64 teamNumber);

// The same for a team tournament, reading its team settings and scoring. A tournament without team
// settings gives 0, "" and none.
double computeTeamGamePoints(const Tournament& tournament, const TeamMatch& match, qint64 teamNumber);
double computeTeamMatchPoints(const Tournament& tournament, const TeamMatch& match, qint64 teamNumber);
QString teamMatchOutcomeCode(const Tournament& tournament, const TeamMatch& match, qint64 teamNumber);
std::optional<TeamPointAdjustment>
latestTeamPointAdjustment(const Tournament& tournament, const TeamMatch& match, qint64 teamNumber);

} // namespace bv::core
