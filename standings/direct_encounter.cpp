// The direct encounter (FIDE's DE): the games among the tied players only, and in a Swiss event
// the member whom no result of the games still to play can catch.

#include "standings/standings_engine.h"

#include "standings/standings_engine_internal.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

namespace bv::standings::engine {

using detail::isForfeit;
using detail::NoOpponent;

// Returns the members as subgroups, best first, where members of one subgroup remain tied. Scores
// are means per opponent, so meeting someone twice weighs no more than once. Each split calls the
// method again on the smaller groups, counting only the games inside them. deValues may be null;
// otherwise it is indexed by player and needs a slot for each member. A deeper call overwrites the
// values of its members, but a group of one returns before writing and keeps the value from the
// larger group.
std::vector<std::vector<int>> Engine::splitByDirectEncounter(const std::vector<int>& group,
                                                             bool forfeitsAsPlayed,
                                                             std::vector<double>* deValues)
{
    if (group.size() < 2) {
        return {group};
    }
    const bool roundRobin = m_input.system == SystemKind::RoundRobin;
    const std::size_t size = group.size();
    std::unordered_map<int, std::size_t> position;
    position.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        position.emplace(group[i], i);
    }
    std::vector<Fraction> scores(size);
    std::vector<std::int64_t> missing(size, 0);
    // Indexed by the opponent's position in the group and shared by all members, so the entries
    // used must be back at zero before the next member is read.
    std::vector<std::int64_t> tenths(size, 0);
    std::vector<std::int64_t> games(size, 0);
    std::vector<std::size_t> touched;
    for (std::size_t i = 0; i < size; ++i) {
        const Entry* own = entries(group[i], false);
        touched.clear();
        for (int r = 0; r < m_roundCount; ++r) {
            const Entry& entry = own[r];
            if (entry.result == Outcome::Pending || entry.opponent == NoOpponent || entry.opponent == group[i]) {
                continue;
            }
            const auto it = position.find(entry.opponent);
            if (it == position.end()) {
                continue;
            }
            // In a round robin each result that is not pending counts, forfeits included.
            // Elsewhere an unplayed result counts only if it is a forfeit and the caller asked for
            // forfeits as played.
            const bool counts = isPlayedOutcome(entry.result) || roundRobin
                                || (forfeitsAsPlayed && isForfeit(entry.result));
            if (!counts) {
                continue;
            }
            const std::size_t j = it->second;
            // A zero count marks the first game against this opponent, so this test must come
            // before the increment, or the opponent would never be listed.
            if (games[j] == 0) {
                touched.push_back(j);
            }
            tenths[j] += entry.points;
            ++games[j];
        }
        // Add the means in position order, so the exact sum does not depend on the order of the rounds.
        std::sort(touched.begin(), touched.end());
        Fraction score;
        for (std::size_t j : touched) {
            // A win and a draw against the same opponent, 10 and 5 tenths over two games, add
            // 15/20 = 3/4.
            score += fractionOfTenths(tenths[j], games[j] * 10);
            tenths[j] = 0;
            games[j] = 0;
        }
        scores[i] = score;
        missing[i] = static_cast<std::int64_t>(size - 1 - touched.size());
        if (deValues) {
            (*deValues)[static_cast<std::size_t>(group[i])] = score.toDouble();
        }
    }

    const bool everyoneMet = std::all_of(missing.begin(), missing.end(), [](std::int64_t n) { return n == 0; });
    if (everyoneMet) {
        std::vector<std::size_t> order(size);
        std::iota(order.begin(), order.end(), std::size_t(0));
        // The stable sort leaves members with equal scores in the order in which they came.
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return scores[a] > scores[b]; });
        std::vector<std::vector<int>> groups;
        // An index past the end, never read, because the empty check in the loop comes first.
        std::size_t previous = size;
        for (std::size_t i : order) {
            if (groups.empty() || scores[previous] != scores[i]) {
                groups.emplace_back();
            }
            groups.back().push_back(group[i]);
            previous = i;
        }
        // This ends the recursion: a group that does not split is returned as it is, and any
        // subgroup passed on below is smaller than this one.
        if (groups.size() == 1) {
            return {group};
        }
        std::vector<std::vector<int>> result;
        for (const auto& sub : groups) {
            for (auto& split : splitByDirectEncounter(sub, forfeitsAsPlayed, deValues)) {
                result.push_back(std::move(split));
            }
        }
        return result;
    }

    if (m_input.system != SystemKind::Swiss) {
        return {group};
    }
    // Swiss: a member whose worst case still beats every other member's best case is placed on top.
    const std::int64_t win = m_index->scoring.win;
    const std::int64_t loss = m_index->scoring.loss;
    std::vector<Fraction> least(size);
    std::vector<Fraction> greatest(size);
    for (std::size_t i = 0; i < size; ++i) {
        // Each opponent not met adds one mean, between a loss and a win. With a score of 1/2, two
        // opponents missing, a win worth 10 tenths and a loss 0, the range is 1/2 to 5/2.
        least[i] = scores[i] + fractionOfTenths(loss * missing[i]);
        greatest[i] = scores[i] + fractionOfTenths(win * missing[i]);
    }
    // One pass finds the two highest best cases, so that each member's strongest rival is known
    // without comparing all pairs. second == size means none yet; with at least two members it is
    // set in the first pass.
    std::size_t best = 0;
    std::size_t second = size;
    for (std::size_t i = 1; i < size; ++i) {
        if (greatest[i] > greatest[best]) {
            second = best;
            best = i;
        } else if (second == size || greatest[i] > greatest[second]) {
            second = i;
        }
    }
    for (std::size_t a = 0; a < size; ++a) {
        const Fraction& rival = a == best ? greatest[second] : greatest[best];
        // Strictly greater, since an equal score would still allow a tie.
        if (least[a] > rival) {
            std::vector<int> rest;
            rest.reserve(size - 1);
            for (std::size_t i = 0; i < size; ++i) {
                if (i != a) {
                    rest.push_back(group[i]);
                }
            }
            std::vector<std::vector<int>> result{{group[a]}};
            // The others start afresh without their games against the member just placed, so their
            // scores and missing games are counted anew.
            for (auto& split : splitByDirectEncounter(rest, forfeitsAsPlayed, deValues)) {
                result.push_back(std::move(split));
            }
            return result;
        }
    }
    return {group};
}

} // namespace bv::standings::engine
