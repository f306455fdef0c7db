#include "core/errors.h"
#include "pairing/team/team_combinations.h"
#include "pairing/team/team_pairing_engine.h"

#include <algorithm>

namespace bv::pairing::team {

namespace {

// Smaller is better: element by element, then the shorter of two lists where one begins the other.
int compareCriteria(const std::vector<qint64>& a, const std::vector<qint64>& b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (a[i] != b[i]) {
            return a[i] < b[i] ? -1 : 1;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

// The teams of the ordered list without those of the subset, order kept.
std::vector<qint64> without(const std::vector<qint64>& ordered, const std::vector<qint64>& subset)
{
    std::vector<qint64> rest;
    rest.reserve(ordered.size());
    for (const qint64 team : ordered) {
        if (std::find(subset.cbegin(), subset.cend(), team) == subset.cend()) {
            rest.push_back(team);
        }
    }
    return rest;
}

std::vector<qint64> joined(const std::vector<qint64>& a, const std::vector<qint64>& b)
{
    std::vector<qint64> both = a;
    both.insert(both.end(), b.cbegin(), b.cend());
    return both;
}

} // namespace

std::optional<std::vector<TeamPair>> TeamPairingEngine::searchTeamPairing(const std::vector<qint64>& teams)
{
    if (teams.empty()) {
        return std::vector<TeamPair>{};
    }
    const std::vector<qint64> sorted = inScoreOrder(teams);
    std::string key = setKey(sortedIndices(sorted));
    const auto found = m_searches.find(key);
    if (found != m_searches.end()) {
        return found->second;
    }
    const auto remember = [&](std::optional<std::vector<TeamPair>> result) {
        m_searches.emplace(key, result);
        return result;
    };
    if (!isPerfectlyMatchable(sorted)) {
        return remember(std::nullopt);
    }

    const qint64 topScore = pairingScore(sorted.front());
    const auto firstBelow =
        std::find_if(sorted.cbegin(), sorted.cend(), [&](qint64 t) { return pairingScore(t) != topScore; });
    const std::vector<qint64> top(sorted.cbegin(), firstBelow);
    const std::vector<qint64> rest(firstBelow, sorted.cend());
    const bool floatRules = floatCriteriaApply();

    // The score differences of floaters to the bracket's first team, largest first.
    const auto differences = [&](const std::vector<qint64>& floaters) {
        std::vector<qint64> result;
        result.reserve(floaters.size());
        for (const qint64 team : floaters) {
            result.push_back(topScore - pairingScore(team));
        }
        std::sort(result.begin(), result.end(), std::greater<>());
        return result;
    };

    for (std::size_t j = top.size() % 2; j <= rest.size(); j += 2) {
        std::optional<std::vector<qint64>> best;
        std::vector<qint64> bestVector;
        const std::vector<qint64> bestPossible = differences(std::vector<qint64>(rest.cbegin(), rest.cbegin() + j));
        TeamCombinations<qint64> combinations(rest, j);
        std::vector<qint64> floaters;
        while (combinations.next(floaters)) {
            countStep();
            const std::vector<qint64> w = differences(floaters);
            // Checked before the pairability tests, which cannot make a worse choice better.
            if (best && compareCriteria(w, std::vector<qint64>(bestVector.cbegin(), bestVector.cbegin() + j)) > 0) {
                continue;
            }
            // The bracket never pairs two floaters with each other, so a floater set counts only when
            // the bracket pairs without such a pair; a set that a plain matching would accept but the
            // bracket cannot pair gives way to the next candidate.
            const std::vector<qint64> bracket = joined(top, floaters);
            if (!isBracketPairable(bracket, floaters)) {
                continue;
            }
            const std::vector<qint64> remaining = without(rest, floaters);
            if (!isPerfectlyMatchable(remaining)) {
                continue;
            }
            // Taking the whole next score group as floaters leaves that group nothing to need.
            const bool wholeGroupTaken =
                !rest.empty() && std::none_of(remaining.cbegin(), remaining.cend(), [&](qint64 t) {
                    return pairingScore(t) == pairingScore(rest.front());
                });
            const qint64 needed = wholeGroupTaken ? 0 : minimumFloatersNeeded(remaining);
            qint64 floatedBefore = 0;
            std::vector<qint64> criteria = w;
            criteria.push_back(needed);
            if (floatRules) {
                floatedBefore =
                    std::count_if(floaters.cbegin(), floaters.cend(), [this](qint64 t) { return floatedLastRound(t); });
                criteria.push_back(floatedBefore);
            }
            if (!best || compareCriteria(criteria, bestVector) < 0) {
                best = floaters;
                bestVector = criteria;
            } else {
                continue; // an earlier combination was at least as good and stays
            }
            // No later combination can do better than the smallest differences with the fewest
            // floaters the next group can need (and, under the float rules, no repeated floater).
            qint64 nextGroup = 0;
            if (!wholeGroupTaken && !remaining.empty()) {
                const qint64 firstScore = pairingScore(remaining.front());
                nextGroup = std::count_if(
                    remaining.cbegin(), remaining.cend(), [&](qint64 t) { return pairingScore(t) == firstScore; });
            }
            if (w == bestPossible && needed == nextGroup % 2 && (!floatRules || floatedBefore == 0)) {
                break;
            }
        }
        if (!best) {
            continue;
        }
        std::optional<std::vector<TeamPair>> below = searchTeamPairing(without(rest, *best));
        if (!below) {
            throw core::StateError(QString::fromUtf8(messages::CompletionDisagrees));
        }
        std::vector<qint64> bracket = joined(top, *best);
        std::sort(bracket.begin(), bracket.end());
        std::optional<std::vector<TeamPair>> pairs = pairBracket(bracket, *best);
        if (!pairs) {
            throw core::StateError(QString::fromUtf8(messages::BracketDisagrees));
        }
        pairs->insert(pairs->end(), below->cbegin(), below->cend());
        return remember(std::move(pairs));
    }
    return remember(std::nullopt);
}

qint64 TeamPairingEngine::minimumFloatersNeeded(const std::vector<qint64>& ordered)
{
    if (ordered.empty()) {
        return 0;
    }
    const qint64 topScore = pairingScore(ordered.front());
    const auto firstBelow =
        std::find_if(ordered.cbegin(), ordered.cend(), [&](qint64 t) { return pairingScore(t) != topScore; });
    const std::vector<qint64> top(ordered.cbegin(), firstBelow);
    const std::vector<qint64> rest(firstBelow, ordered.cend());
    // The plain test suffices here: a floater set that only pairs with two floaters together leaves
    // a smaller set that pairs without them, which an earlier count already finds.
    for (std::size_t j = top.size() % 2; j <= rest.size(); j += 2) {
        TeamCombinations<qint64> combinations(rest, j);
        std::vector<qint64> floaters;
        while (combinations.next(floaters)) {
            countStep();
            if (isPerfectlyMatchable(joined(top, floaters)) && isPerfectlyMatchable(without(rest, floaters))) {
                return static_cast<qint64>(j);
            }
        }
    }
    return static_cast<qint64>(ordered.size()) + 1;
}

} // namespace bv::pairing::team
