/*
 * Pairs one bracket of teams at minimum cost. pairBracket prices the pairs of bracket positions
 * once through pairCost, then walks the splits of the bracket into two halves and solves each as
 * an assignment of the first half to the second. The best total so far bounds later splits, and
 * reaching a lower bound derived from the teams' wishes ends the walk. Only a strictly cheaper
 * split replaces the pairing kept, so the order of the bracket decides ties.
 */
#include "pairing/team/assignment.h"
#include "pairing/team/team_combinations.h"
#include "pairing/team/team_pairing_engine.h"

#include <algorithm>

namespace bv::pairing::team {

// Packs three counts into one number in base e: violated colour wishes, then strong ones among
// them, then floaters meeting a team that floated last round. pairBracket passes e = t + 1, more
// than any of these counts reaches over a whole pairing, so summed costs still compare in that
// order. With e = 5 a violated strong wish costs 5 * (5 + 1) = 30, a mild one with a repeated
// float 25 + 1 = 26.
qint64 TeamPairingEngine::pairCost(qint64 a, qint64 b, const std::vector<qint64>& floaters, qint64 e)
{
    const qint64 home = allocateTeamColours(a, b).first;
    qint64 violations = 0;
    qint64 strong = 0;
    for (const qint64 team : {a, b}) {
        const ColourPreference preference = teamColourPreference(team);
        const int side = team == home ? 1 : -1;
        if (preference.direction != 0 && preference.direction != side) {
            ++violations;
            if (preference.strength == 2) {
                ++strong;
            }
        }
    }
    qint64 floats = 0;
    if (floatCriteriaApply()) {
        floats += isFloatingTeam(a, floaters) && floatedLastRound(b) ? 1 : 0;
        floats += isFloatingTeam(b, floaters) && floatedLastRound(a) ? 1 : 0;
    }
    return e * (e * violations + strong) + floats;
}

// Expects an even number of teams: the second half has room for t / 2 positions and receives all
// those outside the first. Fewer than two teams give an empty pairing; none means that no split
// avoids the forbidden pairs. Each returned pair lists the team earlier in the bracket first,
// whatever the colours.
std::optional<std::vector<TeamPair>> TeamPairingEngine::pairBracket(const std::vector<qint64>& bracket,
                                                                    const std::vector<qint64>& floaters)
{
    const int t = static_cast<int>(bracket.size());
    if (t < 2) {
        return std::vector<TeamPair>{};
    }
    const int m = t / 2;
    const qint64 e = t + 1;

    // The lower bound: wishes for one side beyond the m places on it must be violated, and floaters
    // beyond the residents that did not float last round must meet one that did.
    std::vector<char> floating(static_cast<std::size_t>(t), 0);
    qint64 wantHome = 0;
    qint64 wantAway = 0;
    qint64 strongHome = 0;
    qint64 strongAway = 0;
    qint64 freshResidents = 0;
    for (int i = 0; i < t; ++i) {
        const qint64 team = bracket[static_cast<std::size_t>(i)];
        floating[static_cast<std::size_t>(i)] = isFloatingTeam(team, floaters) ? 1 : 0;
        const ColourPreference preference = teamColourPreference(team);
        wantHome += preference.direction == 1 ? 1 : 0;
        wantAway += preference.direction == -1 ? 1 : 0;
        strongHome += preference.direction == 1 && preference.strength == 2 ? 1 : 0;
        strongAway += preference.direction == -1 && preference.strength == 2 ? 1 : 0;
        if (!floating[static_cast<std::size_t>(i)] && !floatedLastRound(team)) {
            ++freshResidents;
        }
    }
    // With t = 4 and three strong wishes for home, m is 2, so d = 1 and f = 1; with e = 5 the
    // bound is 25 + 5 = 30 plus g.
    const qint64 d = std::max<qint64>(0, std::max(wantHome, wantAway) - m);
    const qint64 f = std::max<qint64>(0, std::max(strongHome, strongAway) - m);
    const qint64 g =
        floatCriteriaApply() ? std::max<qint64>(0, static_cast<qint64>(floaters.size()) - freshResidents) : 0;
    const qint64 lowerBound = d * e * e + f * e + g;

    // Every pair's cost once, by positions in the bracket (i < k).
    std::vector<qint64> costs(static_cast<std::size_t>(t) * static_cast<std::size_t>(t), ForbiddenCost);
    const auto cell = [t](int i, int k) {
        return static_cast<std::size_t>(i) * static_cast<std::size_t>(t) + static_cast<std::size_t>(k);
    };
    for (int i = 0; i < t; ++i) {
        for (int k = i + 1; k < t; ++k) {
            const qint64 a = bracket[static_cast<std::size_t>(i)];
            const qint64 b = bracket[static_cast<std::size_t>(k)];
            // Incompatible teams and two floaters together keep ForbiddenCost, which no accepted
            // assignment can contain.
            if (!areTeamsCompatible(a, b)
                || (floating[static_cast<std::size_t>(i)] && floating[static_cast<std::size_t>(k)])) {
                continue;
            }
            costs[cell(i, k)] = pairCost(a, b, floaters, e);
        }
    }

    std::vector<int> others(static_cast<std::size_t>(t - 1));
    for (int i = 1; i < t; ++i) {
        others[static_cast<std::size_t>(i - 1)] = i;
    }
    std::optional<std::vector<TeamPair>> kept;
    qint64 keptTotal = 0;
    // Position 0 is the smaller one of its pair whoever the partner is, so it stays in the first
    // half and only m - 1 others are chosen. For t = 4 the first halves are {0,1}, {0,2} and
    // {0,3}.
    TeamCombinations<int> splits(others, static_cast<std::size_t>(m - 1));
    std::vector<int> chosen;
    std::vector<int> first(static_cast<std::size_t>(m));
    std::vector<int> second(static_cast<std::size_t>(m));
    std::vector<char> inFirst(static_cast<std::size_t>(t));
    CostMatrix matrix(m);
    while (splits.next(chosen)) {
        countStep();
        std::fill(inFirst.begin(), inFirst.end(), 0);
        first[0] = 0;
        inFirst[0] = 1;
        for (int i = 1; i < m; ++i) {
            first[static_cast<std::size_t>(i)] = chosen[static_cast<std::size_t>(i - 1)];
            inFirst[static_cast<std::size_t>(first[static_cast<std::size_t>(i)])] = 1;
        }
        int s = 0;
        for (int i = 0; i < t; ++i) {
            if (!inFirst[static_cast<std::size_t>(i)]) {
                second[static_cast<std::size_t>(s++)] = i;
            }
        }
        // Each pairing is examined once: in the split that holds the smaller team of every pair first.
        bool ordered = true;
        // Both halves ascend, so one entry not below its counterpart means that no pairing of this
        // split has the smaller position first throughout: {0,3} against {1,2} fails at 3 and 2.
        for (int i = 0; i < m && ordered; ++i) {
            ordered = first[static_cast<std::size_t>(i)] < second[static_cast<std::size_t>(i)];
        }
        if (!ordered) {
            continue;
        }
        qint64 rowMinima = 0;
        for (int i = 0; i < m; ++i) {
            qint64 rowMinimum = ForbiddenCost;
            for (int k = 0; k < m; ++k) {
                const int a = first[static_cast<std::size_t>(i)];
                const int b = second[static_cast<std::size_t>(k)];
                // A pair with its larger position in the first half belongs to another split: 2
                // with 1 is barred in {0,2} against {1,3} and met as 1 with 2 in {0,1} against
                // {2,3}.
                const qint64 cost = a < b ? costs[cell(a, b)] : ForbiddenCost;
                matrix.set(i, k, cost);
                rowMinimum = std::min(rowMinimum, cost);
            }
            rowMinima += rowMinimum;
        }
        // Only a strictly smaller total replaces the pairing kept; each row costs at least its minimum.
        if (kept && rowMinima >= keptTotal) {
            continue;
        }
        const std::optional<Assignment> solution =
            kept ? minimumCostAssignmentBelow(matrix, keptTotal) : minimumCostAssignment(matrix);
        if (!solution) {
            continue;
        }
        // The solver's own columns need not be the first among tied optima, so the tie is settled
        // here from the total alone.
        const std::vector<int> columns = lexicographicOptimalAssignment(matrix, solution->total);
        std::vector<TeamPair> pairs;
        pairs.reserve(static_cast<std::size_t>(m));
        for (int i = 0; i < m; ++i) {
            pairs.push_back({bracket[static_cast<std::size_t>(first[static_cast<std::size_t>(i)])],
                             bracket[static_cast<std::size_t>(
                                 second[static_cast<std::size_t>(columns[static_cast<std::size_t>(i)])])]});
        }
        kept = std::move(pairs);
        keptTotal = solution->total;
        // No pairing can cost less than the bound, and a later equal one would not replace this
        // one.
        if (keptTotal == lowerBound) {
            break;
        }
    }
    return kept;
}

} // namespace bv::pairing::team
