#pragma once

#include <optional>
#include <vector>

namespace bv::engine {

// Whether a set of players can all be paired, but one bye candidate when they are odd, under the
// allowed pairs of a round (C1 and C3 leave nearly every pair allowed). Nothing of the size of the
// field squared is built: the allowed pairs are read from the round's matrix where they are needed,
// a greedy pairing in rank order leaves few players unpaired, and the search for each of them looks
// at the unpaired players first. A check costs about the players times the pairs a player may not
// make, unless the players cannot be paired; its buffers are kept from check to check.
class CompletionCheck
{
public:
    // `allowed` holds n x n entries, row by row, nonzero where the two players may meet; it is read,
    // not copied, and must outlive the check.
    CompletionCheck(int n, const std::vector<char>& allowed);

    // The partner of every player of `players` (by index), -1 for the one left out for the bye and
    // for those not taking part; nothing when they cannot be paired so.
    std::optional<std::vector<int>> pairing(const std::vector<char>& players, const std::vector<char>& candidates);
    bool pairs(const std::vector<char>& players, const std::vector<char>& candidates);

private:
    int m_n;
    const std::vector<char>& m_allowed;
    int m_v = 0;              // players taking part; the bye's stand-in, when they are odd, is number m_v
    int m_total = 0;          // players and the stand-in
    std::vector<int> m_local; // position -> player index, in rank order
    std::vector<char> m_candidate;
    std::vector<int> m_candidates; // positions of the candidates
    std::vector<int> m_match;
    std::vector<int> m_parent;
    std::vector<int> m_base;
    std::vector<char> m_used;
    std::vector<char> m_blossom;
    std::vector<char> m_seen;
    std::vector<int> m_queue;
    std::vector<int> m_free;
    std::vector<int> m_next; // the unpaired players after a position, while the greedy pairing runs
    std::vector<int> m_prev;

    bool solve(const std::vector<char>& players, const std::vector<char>& candidates);
    bool adjacent(int a, int b) const;
    template <class F>
    void forEachNeighbour(int v, F&& f) const;
    int findPath(int root);
    int lca(int a, int b);
    void markPath(int v, int b, int child);
};

} // namespace bv::engine
