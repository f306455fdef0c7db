/*
 * Derives a team's colour wish from the sides it has played and decides which team of a pair is
 * home. Played matches become a history of 1 and -1, whose sum and last two entries give the
 * preference. allocateTeamColours then goes through a fixed chain of rules on preferences, sums
 * and histories, each reached only when the earlier ones did not decide. Histories and preferences
 * are cached per team, so an engine does not see matches added after a team's first lookup.
 */
#include "core/tournament.h"
#include "pairing/team/team_pairing_engine.h"
#include "standings/team_match_points.h"

#include <numeric>

namespace bv::pairing::team {

namespace {

// The signs make a sum of sides count home minus away, and a negation give the opposite side;
// pairCost compares against the same 1 and -1.
constexpr int Home = 1;
constexpr int Away = -1;

// The pair as (home, away) when the team takes the side of its direction.
TeamPair sideOf(qint64 team, int direction, qint64 other)
{
    // Any direction but Home counts as Away here, so callers must rule out 0 first.
    return direction == Home ? TeamPair{team, other} : TeamPair{other, team};
}

} // namespace

// Entries must run from the oldest match to the latest, since callers read the end as the most
// recent. allocateTeamColours holds one team's reference while the other's history may be
// inserted, so the map must keep references valid across insertions.
const std::vector<int>& TeamPairingEngine::teamColourHistory(qint64 team)
{
    auto found = m_colourHistories.find(team);
    if (found != m_colourHistories.end()) {
        return found->second;
    }
    std::vector<int> history;
    for (const core::TeamMatch& match : matchesOf(team)) {
        if (standings::isPlayedTeamMatch(match)) {
            history.push_back(match.home == team ? Home : Away);
        }
    }
    return m_colourHistories.emplace(team, std::move(history)).first->second;
}

int TeamPairingEngine::teamColourDifference(qint64 team)
{
    const std::vector<int>& history = teamColourHistory(team);
    return std::accumulate(history.cbegin(), history.cend(), 0);
}

// Direction is 1 for home, -1 for away and 0 for no wish; strength 2 arises only in mode B. A mode
// other than "none" and "B" gets strength 1 and no mild wishes.
ColourPreference TeamPairingEngine::teamColourPreference(qint64 team)
{
    const auto found = m_colourPreferences.find(team);
    if (found != m_colourPreferences.end()) {
        return found->second;
    }
    const auto compute = [&]() -> ColourPreference {
        const QString& mode = m_settings.colorPreference;
        const std::vector<int>& history = teamColourHistory(team);
        if (mode == QLatin1String("none") || history.empty()) {
            return {};
        }
        const bool modeB = mode == QLatin1String("B");
        const int d = teamColourDifference(team);
        const std::size_t size = history.size();
        // Stays 0 when there are fewer than two matches or the last two were on different sides.
        const int repeated = size >= 2 && history[size - 1] == history[size - 2] ? history[size - 1] : 0;
        if (modeB && m_round == m_tournament.plannedRounds && d == 0) {
            return {};
        }
        const int strength = modeB ? 2 : 1;
        // HAA has d = -1 and ends on two away matches, so it wants home here. AAH has the same d
        // without the repeat and falls through to the mild wishes of mode B.
        if (d < -1 || ((d == -1 || d == 0) && repeated == Away)) {
            return {Home, strength};
        }
        if (d > 1 || ((d == 0 || d == 1) && repeated == Home)) {
            return {Away, strength};
        }
        if (!modeB) {
            return {};
        }
        if (d == -1) {
            return {Home, 1};
        }
        if (d == 1) {
            return {Away, 1};
        }
        if (d == 0) {
            return {-history.back(), 1};
        }
        return {};
    };
    const ColourPreference preference = compute();
    m_colourPreferences.emplace(team, preference);
    return preference;
}

// Equal scores fall to the smaller team number, so two different teams always have a definite
// order.
qint64 TeamPairingEngine::higherRankedTeam(qint64 p, qint64 q)
{
    if (pairingScore(p) != pairingScore(q)) {
        return pairingScore(p) > pairingScore(q) ? p : q;
    }
    if (m_settings.useSecondaryForColor && secondaryScore(p) != secondaryScore(q)) {
        return secondaryScore(p) > secondaryScore(q) ? p : q;
    }
    return std::min(p, q);
}

TeamPair TeamPairingEngine::allocateTeamColours(qint64 p, qint64 q)
{
    const qint64 higher = higherRankedTeam(p, q);
    const qint64 lower = higher == p ? q : p;
    const auto firstMeeting = [&]() -> TeamPair {
        // In a pair's first counted match the higher-ranked team is home when its number's parity
        // agrees with the colour the first-ranked team had in round 1.
        const bool odd = higher % 2 == 1;
        return odd == m_tournament.initialWhite ? TeamPair{higher, lower} : TeamPair{lower, higher};
    };
    const std::vector<int>& historyP = teamColourHistory(p);
    const std::vector<int>& historyQ = teamColourHistory(q);
    if (historyP.empty() && historyQ.empty()) {
        return firstMeeting();
    }
    const ColourPreference prefP = teamColourPreference(p);
    const ColourPreference prefQ = teamColourPreference(q);
    if ((prefP.direction != 0) != (prefQ.direction != 0)) {
        return prefP.direction != 0 ? sideOf(p, prefP.direction, q) : sideOf(q, prefQ.direction, p);
    }
    // Either both teams have a wish by now or neither has. Opposite wishes are both met by
    // following p's.
    if (prefP.direction != 0 && prefP.direction != prefQ.direction) {
        return sideOf(p, prefP.direction, q);
    }
    if (m_settings.colorPreference == QLatin1String("B") && (prefP.strength == 2) != (prefQ.strength == 2)) {
        return prefP.strength == 2 ? sideOf(p, prefP.direction, q) : sideOf(q, prefQ.direction, p);
    }
    const int diffP = teamColourDifference(p);
    const int diffQ = teamColourDifference(q);
    if (diffP != diffQ) {
        return diffP < diffQ ? TeamPair{p, q} : TeamPair{q, p};
    }
    // For AHAA and HAAA the first difference is third from the end, where the first team was home,
    // so the second is home now. Entries beyond the shorter history are not compared.
    for (std::size_t back = 1; back <= std::min(historyP.size(), historyQ.size()); ++back) {
        const int sideP = historyP[historyP.size() - back];
        const int sideQ = historyQ[historyQ.size() - back];
        if (sideP != sideQ) {
            // The team that was home at the latest difference is away now.
            return sideP == Home ? TeamPair{q, p} : TeamPair{p, q};
        }
    }
    // Any wishes left are for the same side, so only one can be met.
    const ColourPreference prefHigher = higher == p ? prefP : prefQ;
    if (prefHigher.direction != 0) {
        return sideOf(higher, prefHigher.direction, lower);
    }
    const std::vector<int>& historyHigher = higher == p ? historyP : historyQ;
    const std::vector<int>& historyLower = higher == p ? historyQ : historyP;
    if (!historyHigher.empty()) {
        return historyHigher.back() == Home ? TeamPair{lower, higher} : TeamPair{higher, lower};
    }
    // Reached when the higher-ranked team has no played match and the other's sides sum to 0: a
    // lower-ranked team with HA was away last and is home now.
    if (!historyLower.empty()) {
        return historyLower.back() == Home ? TeamPair{higher, lower} : TeamPair{lower, higher};
    }
    return firstMeeting();
}

} // namespace bv::pairing::team
