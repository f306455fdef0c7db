#include "engine/completion_check.h"

#include <algorithm>

namespace bv::engine {

// The matrix is read row by row, n entries to a row. Pairs are looked up from either side, so it
// must be symmetric.
CompletionCheck::CompletionCheck(int n, const std::vector<char>& allowed)
    : m_n(n)
    , m_allowed(allowed)
{
}

bool CompletionCheck::adjacent(int a, int b) const
{
    if (a == m_v || b == m_v) {
        return m_candidate[a == m_v ? b : a] != 0;
    }
    return m_allowed[static_cast<std::size_t>(m_local[a]) * m_n + m_local[b]] != 0;
}

// Calls f(u) for the neighbours u of position v in rank order, the stand-in last, until f says stop.
template <class F>
void CompletionCheck::forEachNeighbour(int v, F&& f) const
{
    if (v == m_v) {
        for (const int u : m_candidates) {
            if (f(u)) {
                return;
            }
        }
        return;
    }
    const char* row = &m_allowed[static_cast<std::size_t>(m_local[v]) * m_n];
    for (int u = 0; u < m_v; ++u) {
        if (row[m_local[u]] != 0 && f(u)) {
            return;
        }
    }
    if (m_total > m_v && m_candidate[v]) {
        f(m_v);
    }
}

// Leaves its result in m_match, by position, for pairing() to translate. No players at all counts
// as a complete pairing, and candidates matter only when the number of players is odd.
bool CompletionCheck::solve(const std::vector<char>& players, const std::vector<char>& candidates)
{
    m_local.clear();
    for (int i = 0; i < m_n; ++i) {
        if (players[i]) {
            m_local.push_back(i);
        }
    }
    m_v = static_cast<int>(m_local.size());
    m_total = m_v + m_v % 2;
    m_candidate.assign(static_cast<std::size_t>(m_total), 0);
    m_candidates.clear();
    if (m_total > m_v) {
        for (int p = 0; p < m_v; ++p) {
            if (candidates[m_local[p]]) {
                m_candidate[p] = 1;
                m_candidates.push_back(p);
            }
        }
        // An odd set with nobody eligible to be left over cannot be completed, so no search is
        // needed.
        if (m_candidates.empty()) {
            return false;
        }
    }
    m_match.assign(static_cast<std::size_t>(m_total), -1);
    // Greedy in rank order: each player meets the first player after him still unpaired whom he may
    // meet. The list of those skips the paired ones, so only the pairs not allowed are passed over.
    m_next.resize(static_cast<std::size_t>(m_v) + 1);
    m_prev.resize(static_cast<std::size_t>(m_v) + 1);
    for (int p = 0; p <= m_v; ++p) {
        m_next[p] = p + 1;
        m_prev[p] = p - 1;
    }
    int first = 0; // m_v ends the list
    const auto unlink = [&](int p) {
        if (m_prev[p] >= 0) {
            m_next[m_prev[p]] = m_next[p];
        } else {
            first = m_next[p];
        }
        if (m_next[p] < m_v) {
            m_prev[m_next[p]] = m_prev[p];
        }
    };
    for (int a = 0; a < m_v; ++a) {
        if (m_match[a] >= 0) {
            continue;
        }
        // Unlinking a player before the scan, even if he finds nobody, keeps only later unpaired
        // players in the list. If 0 may not meet 1 but may meet 2, they pair and 1 and 3 remain; 1
        // is then unlinked and tries 3.
        unlink(a);
        const char* row = &m_allowed[static_cast<std::size_t>(m_local[a]) * m_n];
        for (int u = first; u < m_v; u = m_next[u]) {
            if (row[m_local[u]] != 0) {
                m_match[a] = u;
                m_match[u] = a;
                unlink(u);
                break;
            }
        }
    }
    m_free.clear();
    for (int p = 0; p < m_v; ++p) {
        if (m_match[p] < 0) {
            if (m_total > m_v && m_match[m_v] < 0 && m_candidate[p]) {
                m_match[p] = m_v;
                m_match[m_v] = p;
            } else {
                m_free.push_back(p);
            }
        }
    }
    if (m_total > m_v && m_match[m_v] < 0) {
        m_free.push_back(m_v);
    }
    if (m_free.empty()) {
        return true;
    }
    m_parent.resize(static_cast<std::size_t>(m_total));
    m_base.resize(static_cast<std::size_t>(m_total));
    m_used.resize(static_cast<std::size_t>(m_total));
    m_blossom.resize(static_cast<std::size_t>(m_total));
    m_seen.resize(static_cast<std::size_t>(m_total));
    // A player left unpaired when no augmenting path starts from him stays so in every maximum
    // pairing: the players cannot all be paired.
    for (std::size_t k = 0; k < m_free.size(); ++k) {
        const int root = m_free[k];
        // Entries stay in m_free after being paired, since an earlier search may have ended at
        // this one.
        if (m_match[root] >= 0) {
            continue;
        }
        int end = findPath(root);
        if (end < 0) {
            return false;
        }
        while (end != -1) {
            const int pv = m_parent[end];
            // Read before m_match[pv] changes: it is the next position to re-pair, or -1 once the
            // root has its partner.
            const int ppv = m_match[pv];
            m_match[end] = pv;
            m_match[pv] = end;
            end = ppv;
        }
    }
    return true;
}

// Finds the base where the tree branches of a and b meet, by marking the climb from a up to the
// unpaired root and then climbing from b to the first mark.
int CompletionCheck::lca(int a, int b)
{
    std::fill(m_seen.begin(), m_seen.end(), 0);
    while (true) {
        a = m_base[a];
        m_seen[a] = 1;
        if (m_match[a] == -1) {
            break;
        }
        a = m_parent[m_match[a]];
    }
    while (true) {
        b = m_base[b];
        if (m_seen[b]) {
            return b;
        }
        b = m_parent[m_match[b]];
    }
}

// Walks from v down to base b, flagging the bases passed. Parents are redirected through child so
// that a path entering the cycle from its other side can be traced back to the root.
void CompletionCheck::markPath(int v, int b, int child)
{
    while (m_base[v] != b) {
        m_blossom[m_base[v]] = 1;
        m_blossom[m_base[m_match[v]]] = 1;
        m_parent[v] = child;
        child = m_match[v];
        v = m_parent[m_match[v]];
    }
}

// Edmonds' search for an augmenting path from `root`, breadth first. Nearly every pair being
// allowed, a path mostly ends two steps away at another unpaired player: those are looked at first
// from every player reached, before his whole row.
int CompletionCheck::findPath(int root)
{
    std::fill(m_used.begin(), m_used.end(), 0);
    std::fill(m_parent.begin(), m_parent.end(), -1);
    for (int i = 0; i < m_total; ++i) {
        m_base[i] = i;
    }
    m_used[root] = 1;
    m_queue.assign(1, root);
    for (std::size_t head = 0; head < m_queue.size(); ++head) {
        const int v = m_queue[head];
        // Taking such an end at once is sound: an unpaired position other than the root is
        // returned as soon as it is reached, so it cannot already be in the tree.
        for (const int z : m_free) {
            if (z != root && m_match[z] < 0 && adjacent(v, z)) {
                m_parent[z] = v;
                return z;
            }
        }
        // Carries the end of the path out of the lambda, whose own return value only tells the
        // walk whether to stop.
        int found = -1;
        forEachNeighbour(v, [&](int to) {
            if (m_base[v] == m_base[to] || m_match[v] == to) {
                return false;
            }
            // An edge between two positions at even distance from the root closes an odd cycle,
            // which is merged under one base. Members that could not be searched from before are
            // queued, since the cycle now gives them an even route as well.
            if (to == root || (m_match[to] != -1 && m_parent[m_match[to]] != -1)) {
                const int curbase = lca(v, to);
                std::fill(m_blossom.begin(), m_blossom.end(), 0);
                markPath(v, curbase, to);
                markPath(to, curbase, v);
                for (int i = 0; i < m_total; ++i) {
                    if (m_blossom[m_base[i]]) {
                        m_base[i] = curbase;
                        if (!m_used[i]) {
                            m_used[i] = 1;
                            m_queue.push_back(i);
                        }
                    }
                }
            } else if (m_parent[to] == -1) {
                m_parent[to] = v;
                if (m_match[to] == -1) {
                    found = to;
                    return true;
                }
                // A paired position is entered by an unpaired edge and left by its pair, so the
                // search goes on from the partner.
                m_used[m_match[to]] = 1;
                m_queue.push_back(m_match[to]);
            }
            return false;
        });
        if (found >= 0) {
            return found;
        }
    }
    return -1;
}

bool CompletionCheck::pairs(const std::vector<char>& players, const std::vector<char>& candidates)
{
    return solve(players, candidates);
}

std::optional<std::vector<int>> CompletionCheck::pairing(const std::vector<char>& players,
                                                         const std::vector<char>& candidates)
{
    if (!solve(players, candidates)) {
        return std::nullopt;
    }
    std::vector<int> out(static_cast<std::size_t>(m_n), -1);
    for (int p = 0; p < m_v; ++p) {
        out[m_local[p]] = m_match[p] < m_v ? m_local[m_match[p]] : -1;
    }
    return out;
}

} // namespace bv::engine
