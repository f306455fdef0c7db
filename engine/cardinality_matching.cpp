/*
 * Finds a largest possible set of disjoint edges in a graph given as neighbour lists. The lists
 * are flattened into one array with start offsets, a greedy pass pairs what it can, and each
 * vertex still free then gets one search for an augmenting path. Flipping the edges along such a
 * path adds one pair; parents, bases and flags are rebuilt for each search, while the matching
 * carries over.
 */
#include "engine/cardinality_matching.h"

namespace bv::engine {

namespace {

// Keeps references to the two arrays, so they must outlive the object. The neighbours of v lie at
// start[v] up to, not including, start[v + 1]; each edge must be listed from both ends, and no
// vertex may list itself.
class Blossoms
{
public:
    Blossoms(const std::vector<int>& start, const std::vector<int>& neighbours)
        : m_start(start)
        , m_neighbours(neighbours)
        , m_n(static_cast<int>(start.size()) - 1)
        , m_match(m_n, -1)
        , m_parent(m_n, -1)
        , m_base(m_n)
        , m_used(m_n, false)
        , m_blossom(m_n, false)
    {
    }

    std::vector<int> run()
    {
        for (int v = 0; v < m_n; ++v) {
            if (m_match[v] != -1) {
                continue;
            }
            for (int q = m_start[v]; q < m_start[v + 1]; ++q) {
                const int to = m_neighbours[q];
                if (m_match[to] == -1) {
                    m_match[to] = v;
                    m_match[v] = to;
                    break;
                }
            }
        }
        for (int v = 0; v < m_n; ++v) {
            if (m_match[v] != -1) {
                continue;
            }
            int end = findPath(v);
            while (end != -1) {
                const int pv = m_parent[end];
                // The old partner is read before it is overwritten, as it is the next vertex to
                // re-pair. The walk stops at the root, whose partner was -1.
                const int ppv = m_match[pv];
                m_match[end] = pv;
                m_match[pv] = end;
                end = ppv;
            }
        }
        return m_match;
    }

private:
    const std::vector<int>& m_start;
    const std::vector<int>& m_neighbours;
    // Must stay declared before the vectors, whose initialisers use it as their size.
    int m_n;
    std::vector<int> m_match;
    std::vector<int> m_parent;
    std::vector<int> m_base;
    std::vector<bool> m_used;
    std::vector<bool> m_blossom;
    std::vector<int> m_queue; // breadth first, in the order a deque would serve

    // Climbs from a to the root, the one unmatched vertex in the tree, marking each base; the
    // first marked base met from b is where the two branches join.
    int lca(int a, int b) const
    {
        std::vector<bool> seen(m_n, false);
        while (true) {
            a = m_base[a];
            seen[a] = true;
            if (m_match[a] == -1) {
                break;
            }
            a = m_parent[m_match[a]];
        }
        while (true) {
            b = m_base[b];
            if (seen[b]) {
                return b;
            }
            b = m_parent[m_match[b]];
        }
    }

    // Flags the bases on one side of an odd cycle and points parents across the closing edge, so a
    // path can later run round the cycle either way.
    void markPath(int v, int b, int child)
    {
        while (m_base[v] != b) {
            m_blossom[m_base[v]] = true;
            m_blossom[m_base[m_match[v]]] = true;
            m_parent[v] = child;
            child = m_match[v];
            v = m_parent[m_match[v]];
        }
    }

    int findPath(int root)
    {
        std::fill(m_used.begin(), m_used.end(), false);
        std::fill(m_parent.begin(), m_parent.end(), -1);
        for (int i = 0; i < m_n; ++i) {
            m_base[i] = i;
        }
        m_used[root] = true;
        std::vector<int>& queue = m_queue;
        queue.assign(1, root);
        // Indexed rather than iterated, because the loop body appends to the queue.
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const int v = queue[head];
            for (int q = m_start[v]; q < m_start[v + 1]; ++q) {
                const int to = m_neighbours[q];
                if (m_base[v] == m_base[to] || m_match[v] == to) {
                    continue;
                }
                // Both ends lie at even distance from the root, so the edge closes an odd cycle.
                // With 1-2 matched and root 0 adjacent to both, 1 and 2 take base 0 and 1 joins
                // the queue; a free neighbour 3 of 1 then yields the pairs 3-1 and 2-0.
                if (to == root || (m_match[to] != -1 && m_parent[m_match[to]] != -1)) {
                    const int curbase = lca(v, to);
                    std::fill(m_blossom.begin(), m_blossom.end(), false);
                    markPath(v, curbase, to);
                    markPath(to, curbase, v);
                    for (int i = 0; i < m_n; ++i) {
                        if (m_blossom[m_base[i]]) {
                            m_base[i] = curbase;
                            if (!m_used[i]) {
                                m_used[i] = true;
                                queue.push_back(i);
                            }
                        }
                    }
                } else if (m_parent[to] == -1) {
                    m_parent[to] = v;
                    if (m_match[to] == -1) {
                        return to;
                    }
                    m_used[m_match[to]] = true;
                    queue.push_back(m_match[to]);
                }
            }
        }
        return -1;
    }
};

} // namespace

std::vector<int> maximumCardinalityMatching(const std::vector<std::vector<int>>& adjacency)
{
    std::vector<int> start{0};
    std::vector<int> neighbours;
    for (const auto& list : adjacency) {
        neighbours.insert(neighbours.end(), list.begin(), list.end());
        start.push_back(static_cast<int>(neighbours.size()));
    }
    return Blossoms(start, neighbours).run();
}

} // namespace bv::engine
