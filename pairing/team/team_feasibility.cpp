/*
 * Decides whether a set of teams can be paired completely without a repeat meeting, and whether a
 * bracket can be paired so that no two of its floaters meet. Team numbers become sorted engine
 * indices, which pick rows of the shared m_met table and also form the cache key. The graph of
 * allowed pairs then goes to a maximum matching, and each answer is kept in the map for its kind
 * of question. The cached answers hold only while m_met stays as it was when they were computed.
 */
#include "engine/cardinality_matching.h"
#include "pairing/team/team_pairing_engine.h"

#include <algorithm>

namespace bv::pairing::team {

// Sorting gives a set one cache key whatever the order of the list, and isBracketPairable needs it
// for its binary search.
std::vector<int> TeamPairingEngine::sortedIndices(const std::vector<qint64>& teams) const
{
    std::vector<int> indices;
    indices.reserve(teams.size());
    for (const qint64 team : teams) {
        indices.push_back(indexOf(team));
    }
    std::sort(indices.begin(), indices.end());
    return indices;
}

std::string TeamPairingEngine::setKey(const std::vector<int>& sortedIndices)
{
    // Two bytes per team: a team competition holds at most 999 teams.
    std::string key;
    key.reserve(sortedIndices.size() * 2);
    for (const int index : sortedIndices) {
        // Low byte first: index 300 is stored as 44 and then 1.
        key.push_back(static_cast<char>(index & 0xff));
        key.push_back(static_cast<char>((index >> 8) & 0xff));
    }
    return key;
}

bool TeamPairingEngine::areTeamsCompatible(qint64 a, qint64 b)
{
    if (a == b) {
        return false;
    }
    const auto count = m_numbers.size();
    return m_met[static_cast<std::size_t>(indexOf(a)) * count + static_cast<std::size_t>(indexOf(b))] == 0;
}

// The floater mask runs parallel to sortedIndices, by position and not by engine index; null means
// that floaters may meet.
bool TeamPairingEngine::matchable(const std::vector<int>& sortedIndices, const std::vector<char>* floater)
{
    const std::size_t size = sortedIndices.size();
    const std::size_t count = m_numbers.size();
    std::vector<std::vector<int>> adjacency(size);
    for (std::size_t i = 0; i < size; ++i) {
        const auto row = static_cast<std::size_t>(sortedIndices[i]) * count;
        for (std::size_t j = 0; j < size; ++j) {
            if (i == j || m_met[row + static_cast<std::size_t>(sortedIndices[j])] != 0) {
                continue;
            }
            if (floater && (*floater)[i] && (*floater)[j]) {
                continue;
            }
            adjacency[i].push_back(static_cast<int>(j));
        }
    }
    const std::vector<int> partners = engine::maximumCardinalityMatching(adjacency);
    // A negative partner marks a team left unmatched, so one of them is enough for a no.
    return std::none_of(partners.cbegin(), partners.cend(), [](int partner) { return partner < 0; });
}

bool TeamPairingEngine::isPerfectlyMatchable(const std::vector<qint64>& teams)
{
    // Nothing left to pair counts as success, so a choice that uses up all teams is not rejected.
    if (teams.empty()) {
        return true;
    }
    if (teams.size() % 2 != 0) {
        return false;
    }
    const std::vector<int> indices = sortedIndices(teams);
    std::string key = setKey(indices);
    const auto found = m_matchable.find(key);
    if (found != m_matchable.end()) {
        return found->second;
    }
    const bool answer = matchable(indices, nullptr);
    m_matchable.emplace(std::move(key), answer);
    return answer;
}

bool TeamPairingEngine::isBracketPairable(const std::vector<qint64>& teams, const std::vector<qint64>& floaters)
{
    if (floaters.size() < 2) {
        // One floater cannot meet another: the plain test is the bracket's own.
        return isPerfectlyMatchable(teams);
    }
    if (teams.size() % 2 != 0) {
        return false;
    }
    const std::vector<int> indices = sortedIndices(teams);
    const std::vector<int> floating = sortedIndices(floaters);
    // The bracket's size first, so that no two different pairs of sets give one key.
    std::string key = setKey({static_cast<int>(indices.size())});
    key += setKey(indices);
    key += setKey(floating);
    const auto found = m_bracketPairable.find(key);
    if (found != m_bracketPairable.end()) {
        return found->second;
    }
    // The floaters have to be among the teams: one from outside marks nothing here but still
    // changes the key.
    std::vector<char> mask(indices.size(), 0);
    for (std::size_t i = 0; i < indices.size(); ++i) {
        mask[i] = std::binary_search(floating.cbegin(), floating.cend(), indices[i]) ? 1 : 0;
    }
    const bool answer = matchable(indices, &mask);
    m_bracketPairable.emplace(std::move(key), answer);
    return answer;
}

bool TeamPairingEngine::isFloatingTeam(qint64 team, const std::vector<qint64>& floaters) const
{
    return std::find(floaters.cbegin(), floaters.cend(), team) != floaters.cend();
}

} // namespace bv::pairing::team
