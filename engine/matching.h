#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace bv::engine {

// An allocator whose resize leaves trivial elements unset: large arrays that are written in full
// right after they are sized need no zeroing first.
template <class T>
struct UninitializedAllocator : std::allocator<T>
{
    template <class U>
    struct rebind
    {
        using other = UninitializedAllocator<U>;
    };
    UninitializedAllocator() = default;
    template <class U>
    UninitializedAllocator(const UninitializedAllocator<U>&) noexcept
    {
    }
    template <class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
template <class T>
using UninitializedVector = std::vector<T, UninitializedAllocator<T>>;

template <class Weight>
struct WeightedEdge
{
    int u = 0;
    int v = 0;
    Weight weight{};
};

// Maximum-weight matching in a general graph (Edmonds' blossom algorithm with dual variables,
// O(n^3)). Weights must be integers of an exact type; the result is mate[v] (the partner of v, or -1).
// Exact integer duals stay integral because every S-S slack is even.
//
// The weights are stored doubled, so a slack is one pass over three numbers. Within a stage the
// dual of every S-vertex falls by each delta, so the slack of a best edge is kept as a key that
// does not change: slack + D for an edge from S to a free vertex, slack + 2D for an edge between
// S-blossoms, where D is the sum of the deltas of the stage. The delta step then never
// recomputes the slack of a best edge.
template <class Weight>
class MaxWeightMatching
{
public:
    MaxWeightMatching(int vertexCount, std::vector<WeightedEdge<Weight>> edges)
        : m_n(vertexCount)
        , m_edges(std::move(edges))
    {
    }

    std::vector<int> solve()
    {
        init();
        if (m_edges.empty()) {
            return std::vector<int>(static_cast<std::size_t>(m_n), -1);
        }
        run();
        std::vector<int> result(static_cast<std::size_t>(m_n), -1);
        for (int v = 0; v < m_n; ++v) {
            if (m_mate[v] >= 0) {
                result[v] = m_endpoint[m_mate[v]];
            }
        }
        return result;
    }

    // After solve(): the dual of vertex v, in the units of the slacks (weights counted twice).
    const Weight& vertexDual(int v) const { return m_dualvar[v]; }

    // What the final duals say about every maximum-weight matching, not just the one found.
    // The duals are optimal, so by complementary slackness a matching is of maximum weight exactly
    // when it uses tight edges only, covers every vertex of positive dual and fills every blossom
    // of positive dual. `tight` marks the tight edges in the order given; `cover` counts, for each
    // tight edge, its ends of positive dual and the blossoms of positive dual holding both ends.
    // The maximum-weight matchings are then exactly the matchings of tight edges whose covers sum
    // to `coverTotal`, the most any matching can reach.
    struct Tightness
    {
        std::vector<char> tight;
        std::vector<std::int32_t> cover;
        std::int64_t coverTotal = 0;
    };
    Tightness tightness() const
    {
        Tightness out;
        out.tight.assign(m_edges.size(), 0);
        out.cover.assign(m_edges.size(), 0);
        if (m_mate.empty()) {
            return out;
        }
        // From every blossom up to the top: the sum of the blossom duals, which count twice in a
        // slack, and the number of blossoms of positive dual.
        const auto size = static_cast<std::size_t>(2 * m_n);
        std::vector<Weight> above(size, Weight{0});
        std::vector<int> positiveAbove(size, 0);
        std::vector<int> depth(size, -1);
        std::vector<int> leaves(size, 0);
        const auto settle = [&](auto& self, int b) -> void {
            if (depth[b] >= 0) {
                return;
            }
            const int parent = m_blossomparent[b];
            const bool positive = b >= m_n && m_dualvar[b].isPositive();
            if (parent < 0) {
                depth[b] = 0;
            } else {
                self(self, parent);
                depth[b] = depth[parent] + 1;
                above[b] = above[parent];
                positiveAbove[b] = positiveAbove[parent];
            }
            if (b >= m_n) {
                above[b] += m_dualvar[b].twice();
                positiveAbove[b] += positive ? 1 : 0;
            }
        };
        for (int b = 0; b < 2 * m_n; ++b) {
            if (b < m_n || m_blossombase[b] >= 0) {
                settle(settle, b);
            }
        }
        for (int v = 0; v < m_n; ++v) {
            if (m_dualvar[v].isPositive()) {
                ++out.coverTotal;
            }
            for (int b = m_blossomparent[v]; b >= 0; b = m_blossomparent[b]) {
                ++leaves[b];
            }
        }
        for (int b = m_n; b < 2 * m_n; ++b) {
            if (m_blossombase[b] >= 0 && m_dualvar[b].isPositive()) {
                out.coverTotal += (leaves[b] - 1) / 2;
            }
        }
        // The lowest blossom holding both ends of an edge, found by jumps of 2^j levels up:
        // nested blossoms can be hundreds of levels deep. A top blossom is its own ancestor.
        int maxDepth = 0;
        for (int b = 0; b < 2 * m_n; ++b) {
            maxDepth = std::max(maxDepth, depth[b]);
        }
        int levels = 1;
        while ((1 << levels) <= maxDepth) {
            ++levels;
        }
        std::vector<int> up(static_cast<std::size_t>(levels) * size);
        for (std::size_t b = 0; b < size; ++b) {
            up[b] = m_blossomparent[b] < 0 ? static_cast<int>(b) : m_blossomparent[b];
        }
        for (int j = 1; j < levels; ++j) {
            const int* below = &up[(j - 1) * size];
            int* level = &up[j * size];
            for (std::size_t b = 0; b < size; ++b) {
                level[b] = below[below[b]];
            }
        }
        const auto lowestCommon = [&](int a, int c) {
            if (m_inblossom[a] != m_inblossom[c]) {
                return -1;
            }
            if (depth[a] < depth[c]) {
                std::swap(a, c);
            }
            for (int diff = depth[a] - depth[c], j = 0; diff > 0; diff >>= 1, ++j) {
                if (diff & 1) {
                    a = up[j * size + a];
                }
            }
            if (a == c) {
                return a;
            }
            for (int j = levels - 1; j >= 0; --j) {
                if (up[j * size + a] != up[j * size + c]) {
                    a = up[j * size + a];
                    c = up[j * size + c];
                }
            }
            return up[a];
        };
        for (std::size_t k = 0; k < m_edges.size(); ++k) {
            Weight slackK = slack(static_cast<int>(k));
            if (slackK.isPositive()) {
                continue; // blossom duals are never negative: they only add to the slack
            }
            const int a = lowestCommon(m_edges[k].u, m_edges[k].v);
            if (a >= 0) {
                slackK += above[a];
            }
            if (slackK.isZero()) {
                out.tight[k] = 1;
                out.cover[k] = (m_dualvar[m_edges[k].u].isPositive() ? 1 : 0)
                               + (m_dualvar[m_edges[k].v].isPositive() ? 1 : 0) + (a >= 0 ? positiveAbove[a] : 0);
            }
        }
        return out;
    }

private:
    int m_n;
    std::vector<WeightedEdge<Weight>> m_edges; // weights doubled by init()
    UninitializedVector<int> m_endpoint;
    // The endpoints facing v: m_neighbend[m_neighbStart[v] .. m_neighbStart[v + 1]), each with the
    // vertex at that end, so the scan reads its neighbours in one sequential pass.
    struct NeighbourEnd
    {
        int end;
        int vertex;
    };
    std::vector<int> m_neighbStart;
    UninitializedVector<NeighbourEnd> m_neighbend;
    // The doubled weight of the edge of each neighbour end (narrow weights), or its window (wide
    // ones), in the same order: the scan reads them in sequence instead of one edge at a time.
    std::vector<Weight> m_neighbWeight;
    std::vector<typename Weight::Window> m_neighbWindow;
    std::vector<Weight> m_bestkey; // see above; meaningful while m_bestedge is set
    Weight m_stageDelta{0};
    std::vector<int> m_scratchEdge; // addBlossom: best edge to each blossom, -1 when none
    std::vector<Weight> m_scratchSlack;
    std::vector<int> m_scratchTouched;
    std::vector<int> m_path;
    std::vector<int> m_mate;
    std::vector<int> m_label;
    std::vector<int> m_labelend;
    std::vector<int> m_inblossom;
    std::vector<int> m_blossomparent;
    std::vector<std::vector<int>> m_blossomchilds;
    std::vector<int> m_blossombase;
    std::vector<std::vector<int>> m_blossomendps;
    std::vector<int> m_bestedge;
    std::vector<std::vector<int>> m_blossombestedges;
    std::vector<bool> m_hasBestEdges;
    std::vector<int> m_unusedblossoms;
    std::vector<Weight> m_dualvar;
    std::vector<bool> m_allowedge;
    std::vector<int> m_queue;
    // Each vertex's neighbour ends by falling weight, in the ranges of m_neighbStart, and how far
    // along each list the neighbours are matched.
    UninitializedVector<int> m_byWeight;
    std::vector<int> m_freeCursor;
    static constexpr std::size_t FewWeights = 16;

    void init()
    {
        const int n = m_n;
        const auto ne = m_edges.size();
        m_endpoint.resize(2 * ne);
        m_neighbStart.assign(n + 2, 0);
        Weight maxWeight{0};
        for (std::size_t k = 0; k < ne; ++k) {
            auto& e = m_edges[k];
            m_endpoint[2 * k] = e.u;
            m_endpoint[2 * k + 1] = e.v;
            ++m_neighbStart[e.u + 2];
            ++m_neighbStart[e.v + 2];
            if (e.weight > maxWeight) {
                maxWeight = e.weight;
            }
            e.weight = e.weight.twice();
        }
        for (int v = 0; v < n; ++v) {
            m_neighbStart[v + 2] += m_neighbStart[v + 1];
        }
        m_neighbend.resize(2 * ne);
        for (std::size_t k = 0; k < ne; ++k) {
            const auto& e = m_edges[k];
            m_neighbend[m_neighbStart[e.u + 1]++] = NeighbourEnd{static_cast<int>(2 * k + 1), e.v};
            m_neighbend[m_neighbStart[e.v + 1]++] = NeighbourEnd{static_cast<int>(2 * k), e.u};
        }
        if constexpr (Windowed) {
            m_neighbWindow.reserve(2 * ne);
            for (std::size_t q = 0; q < 2 * ne; ++q) {
                m_neighbWindow.push_back(m_edges[static_cast<std::size_t>(m_neighbend[q].end / 2)].weight.window());
            }
        } else {
            m_neighbWeight.reserve(2 * ne);
            for (std::size_t q = 0; q < 2 * ne; ++q) {
                m_neighbWeight.push_back(m_edges[static_cast<std::size_t>(m_neighbend[q].end / 2)].weight);
            }
        }
        m_neighbStart.pop_back();
        m_byWeight.resize(2 * ne);
        if constexpr (Windowed) {
            for (std::size_t q = 0; q < 2 * ne; ++q) {
                m_byWeight[q] = m_neighbend[q].end;
            }
        }
        if constexpr (Windowed) {
            for (int v = 0; v < n; ++v) {
                std::sort(m_byWeight.begin() + m_neighbStart[v],
                          m_byWeight.begin() + m_neighbStart[v + 1],
                          [this](int a, int b) {
                              const auto& wa = m_edges[a / 2].weight;
                              const auto& wb = m_edges[b / 2].weight;
                              return wa > wb || (wa == wb && a < b);
                          });
            }
        } else {
            // The weights in scan order lie side by side, and each list is in edge order already, so a
            // stable sort by weight alone gives the order wanted. Lists of a few distinct weights, as
            // packed criteria mostly give, are sorted by counting; others on their own copy of the weights.
            std::vector<Weight> distinct;
            std::vector<unsigned char> bucket;
            std::vector<int> keyed;
            for (int v = 0; v < n; ++v) {
                const int first = m_neighbStart[v];
                const int last = m_neighbStart[v + 1];
                distinct.clear();
                bool few = true;
                for (int q = first; q < last && few; ++q) {
                    const Weight& w = m_neighbWeight[q];
                    if (std::find(distinct.begin(), distinct.end(), w) == distinct.end()) {
                        few = distinct.size() < FewWeights;
                        distinct.push_back(w);
                    }
                }
                if (few) {
                    std::sort(distinct.begin(), distinct.end(), std::greater<>());
                    bucket.resize(static_cast<std::size_t>(last - first));
                    std::array<int, FewWeights + 1> start{};
                    for (int q = first; q < last; ++q) {
                        const auto at =
                            std::find(distinct.begin(), distinct.end(), m_neighbWeight[q]) - distinct.begin();
                        bucket[static_cast<std::size_t>(q - first)] = static_cast<unsigned char>(at);
                        ++start[static_cast<std::size_t>(at) + 1];
                    }
                    for (std::size_t b = 1; b < start.size(); ++b) {
                        start[b] += start[b - 1];
                    }
                    for (int q = first; q < last; ++q) {
                        m_byWeight[first + start[bucket[static_cast<std::size_t>(q - first)]]++] = m_neighbend[q].end;
                    }
                    continue;
                }
                keyed.resize(static_cast<std::size_t>(last - first));
                for (int q = first; q < last; ++q) {
                    keyed[static_cast<std::size_t>(q - first)] = q;
                }
                std::stable_sort(
                    keyed.begin(), keyed.end(), [this](int a, int b) { return m_neighbWeight[a] > m_neighbWeight[b]; });
                for (int q = first; q < last; ++q) {
                    m_byWeight[q] = m_neighbend[keyed[static_cast<std::size_t>(q - first)]].end;
                }
            }
        }
        m_freeCursor.assign(m_neighbStart.begin(), m_neighbStart.end() - 1);
        m_mate.assign(n, -1);
        m_label.assign(2 * n, 0);
        m_labelend.assign(2 * n, -1);
        m_inblossom.resize(n);
        for (int v = 0; v < n; ++v) {
            m_inblossom[v] = v;
        }
        m_blossomparent.assign(2 * n, -1);
        m_blossomchilds.assign(2 * n, {});
        m_blossombase.assign(2 * n, -1);
        for (int v = 0; v < n; ++v) {
            m_blossombase[v] = v;
        }
        m_blossomendps.assign(2 * n, {});
        m_bestedge.assign(2 * n, -1);
        m_bestkey.assign(2 * n, Weight{0});
        m_scratchEdge.assign(2 * n, -1);
        m_scratchSlack.assign(2 * n, Weight{0});
        m_blossombestedges.assign(2 * n, {});
        m_hasBestEdges.assign(2 * n, false);
        m_unusedblossoms.clear();
        for (int b = 2 * n - 1; b >= n; --b) {
            m_unusedblossoms.push_back(b);
        }
        m_dualvar.assign(2 * n, Weight{0});
        for (int v = 0; v < n; ++v) {
            m_dualvar[v] = maxWeight;
        }
        m_allowedge.assign(ne, false);
    }

    // The scan reads narrow weights from the scan-order copy; wide ones are read from the edge
    // when the window leaves the outcome open, and lie far apart: fetching a few edges ahead
    // hides most of the memory latency.
    static constexpr int PrefetchDistance = 8;
    void prefetchEdge(const NeighbourEnd& n) const
    {
        if constexpr (Windowed) {
            const auto* e = &m_edges[static_cast<std::size_t>(n.end / 2)];
            const char* bytes = reinterpret_cast<const char*>(e);
            for (std::size_t offset = 0; offset < sizeof(*e); offset += 64) {
                __builtin_prefetch(bytes + offset);
            }
        }
        __builtin_prefetch(&m_dualvar[static_cast<std::size_t>(n.vertex)]);
    }

    Weight slack(int k) const
    {
        const auto& e = m_edges[k];
        return Weight::sumMinus(m_dualvar[e.u], m_dualvar[e.v], e.weight);
    }
    void slackInto(int k, Weight& out) const
    {
        const auto& e = m_edges[k];
        out.assignSumMinus(m_dualvar[e.u], m_dualvar[e.v], e.weight);
    }

    // Wide weights: most edges of a scan are far from tight and far from beating a best edge, and
    // the top limbs of the slacks show it. The window of a slack is known within one from the
    // windows of its duals and weight; the full slack is computed only when that leaves the
    // outcome open. Every decision stays exact.
    static constexpr bool Windowed = Weight::LimbCount >= 6;
    using WideWindow = typename Weight::Window;
    // No less than the window of bestSlack(x, kind).
    WideWindow bestWindowBound(int x, int kind) const
    {
        return m_bestkey[x].window() - (kind == 2 ? 2 : 1) * m_stageDelta.window();
    }

    // The slack of the best edge of x: a free vertex (kind 1) or a top-level S-blossom (kind 2).
    Weight bestSlack(int x, int kind) const
    {
        Weight d{typename Weight::Uninitialized{}};
        d.assignDifference(m_bestkey[x], m_stageDelta);
        if (kind == 2) {
            d -= m_stageDelta;
        }
        return d;
    }
    void setBest(int x, int k, const Weight& kslack, int kind)
    {
        m_bestedge[x] = k;
        m_bestkey[x].assignSum(kslack, m_stageDelta);
        if (kind == 2) {
            m_bestkey[x] += m_stageDelta;
        }
    }

    template <class F>
    void forLeaves(int b, F&& f) const
    {
        if (b < m_n) {
            f(b);
            return;
        }
        for (int t : m_blossomchilds[b]) {
            forLeaves(t, f);
        }
    }

    void assignLabel(int w, int t, int p)
    {
        const int b = m_inblossom[w];
        m_label[w] = m_label[b] = t;
        m_labelend[w] = m_labelend[b] = p;
        m_bestedge[w] = m_bestedge[b] = -1;
        if (t == 1) {
            forLeaves(b, [this](int v) { m_queue.push_back(v); });
        } else if (t == 2) {
            const int base = m_blossombase[b];
            assignLabel(m_endpoint[m_mate[base]], 1, m_mate[base] ^ 1);
        }
    }

    int scanBlossom(int v, int w)
    {
        std::vector<int>& path = m_path;
        path.clear();
        int base = -1;
        while (v != -1 || w != -1) {
            int b = m_inblossom[v];
            if (m_label[b] & 4) {
                base = m_blossombase[b];
                break;
            }
            path.push_back(b);
            m_label[b] = 5;
            if (m_labelend[b] == -1) {
                v = -1;
            } else {
                v = m_endpoint[m_labelend[b]];
                b = m_inblossom[v];
                v = m_endpoint[m_labelend[b]];
            }
            if (w != -1) {
                std::swap(v, w);
            }
        }
        for (int b : path) {
            m_label[b] = 1;
        }
        return base;
    }

    void addBlossom(int base, int k)
    {
        int v = m_edges[k].u;
        int w = m_edges[k].v;
        const int bb = m_inblossom[base];
        int bv = m_inblossom[v];
        int bw = m_inblossom[w];
        const int b = m_unusedblossoms.back();
        m_unusedblossoms.pop_back();
        m_blossombase[b] = base;
        m_blossomparent[b] = -1;
        m_blossomparent[bb] = b;
        std::vector<int> path;
        std::vector<int> endps;
        while (bv != bb) {
            m_blossomparent[bv] = b;
            path.push_back(bv);
            endps.push_back(m_labelend[bv]);
            v = m_endpoint[m_labelend[bv]];
            bv = m_inblossom[v];
        }
        path.push_back(bb);
        std::reverse(path.begin(), path.end());
        std::reverse(endps.begin(), endps.end());
        endps.push_back(2 * k);
        while (bw != bb) {
            m_blossomparent[bw] = b;
            path.push_back(bw);
            endps.push_back(m_labelend[bw] ^ 1);
            w = m_endpoint[m_labelend[bw]];
            bw = m_inblossom[w];
        }
        m_blossomchilds[b] = path;
        m_blossomendps[b] = endps;
        m_label[b] = 1;
        m_labelend[b] = m_labelend[bb];
        m_dualvar[b] = Weight{0};
        forLeaves(b, [&](int leaf) {
            if (m_label[m_inblossom[leaf]] == 2) {
                m_queue.push_back(leaf);
            }
            m_inblossom[leaf] = b;
        });
        // The least-slack edge from the new blossom to every other S-blossom; slacks are current
        // here, so they are compared directly.
        auto consider = [&](int edge) {
            int i = m_edges[edge].u;
            int j = m_edges[edge].v;
            if (m_inblossom[j] == b) {
                std::swap(i, j);
            }
            const int bj = m_inblossom[j];
            if (bj != b && m_label[bj] == 1) {
                if (m_scratchEdge[bj] == -1) {
                    m_scratchEdge[bj] = edge;
                    m_scratchSlack[bj] = slack(edge);
                    m_scratchTouched.push_back(bj);
                } else {
                    Weight d = slack(edge);
                    if (d < m_scratchSlack[bj]) {
                        m_scratchEdge[bj] = edge;
                        m_scratchSlack[bj] = d;
                    }
                }
            }
        };
        m_scratchTouched.clear();
        for (int sub : path) {
            if (!m_hasBestEdges[sub]) {
                forLeaves(sub, [&](int leaf) {
                    for (int q = m_neighbStart[leaf]; q < m_neighbStart[leaf + 1]; ++q) {
                        consider(m_neighbend[q].end / 2);
                    }
                });
            } else {
                for (int edge : m_blossombestedges[sub]) {
                    consider(edge);
                }
            }
            m_blossombestedges[sub].clear();
            m_hasBestEdges[sub] = false;
            m_bestedge[sub] = -1;
        }
        // Ascending blossom order, as a scan of all blossoms would list them.
        std::sort(m_scratchTouched.begin(), m_scratchTouched.end());
        auto& best = m_blossombestedges[b];
        best.clear();
        m_hasBestEdges[b] = true;
        m_bestedge[b] = -1;
        int bestIndex = -1;
        for (int bj : m_scratchTouched) {
            best.push_back(m_scratchEdge[bj]);
            if (bestIndex == -1 || m_scratchSlack[bj] < m_scratchSlack[bestIndex]) {
                bestIndex = bj;
            }
        }
        if (bestIndex != -1) {
            setBest(b, m_scratchEdge[bestIndex], m_scratchSlack[bestIndex], 2);
        }
        for (int bj : m_scratchTouched) {
            m_scratchEdge[bj] = -1;
        }
    }

    void expandBlossom(int b, bool endstage)
    {
        const std::vector<int> childs = m_blossomchilds[b];
        for (int s : childs) {
            m_blossomparent[s] = -1;
            if (s < m_n) {
                m_inblossom[s] = s;
            } else if (endstage && m_dualvar[s].isZero()) {
                expandBlossom(s, endstage);
            } else {
                forLeaves(s, [&](int leaf) { m_inblossom[leaf] = s; });
            }
        }
        if (!endstage && m_label[b] == 2) {
            const auto& endps = m_blossomendps[b];
            const int len = static_cast<int>(childs.size());
            const int entrychild = m_inblossom[m_endpoint[m_labelend[b] ^ 1]];
            int j = static_cast<int>(std::find(childs.begin(), childs.end(), entrychild) - childs.begin());
            int jstep;
            int endptrick;
            if (j & 1) {
                j -= len;
                jstep = 1;
                endptrick = 0;
            } else {
                jstep = -1;
                endptrick = 1;
            }
            auto at = [len](const std::vector<int>& list, int idx) { return list[((idx % len) + len) % len]; };
            int p = m_labelend[b];
            while (j != 0) {
                m_label[m_endpoint[p ^ 1]] = 0;
                m_label[m_endpoint[at(endps, j - endptrick) ^ endptrick ^ 1]] = 0;
                assignLabel(m_endpoint[p ^ 1], 2, p);
                m_allowedge[at(endps, j - endptrick) / 2] = true;
                j += jstep;
                p = at(endps, j - endptrick) ^ endptrick;
                m_allowedge[p / 2] = true;
                j += jstep;
            }
            int bv = at(childs, j);
            m_label[m_endpoint[p ^ 1]] = m_label[bv] = 2;
            m_labelend[m_endpoint[p ^ 1]] = m_labelend[bv] = p;
            m_bestedge[bv] = -1;
            j += jstep;
            while (at(childs, j) != entrychild) {
                bv = at(childs, j);
                if (m_label[bv] == 1) {
                    j += jstep;
                    continue;
                }
                int found = -1;
                forLeaves(bv, [&](int leaf) {
                    if (found == -1 && m_label[leaf] != 0) {
                        found = leaf;
                    }
                });
                if (found != -1) {
                    m_label[found] = 0;
                    m_label[m_endpoint[m_mate[m_blossombase[bv]]]] = 0;
                    assignLabel(found, 2, m_labelend[found]);
                }
                j += jstep;
            }
        }
        if (!endstage) {
            // Leaves that were inside the T-blossom and are free again: their duals stood still
            // while the S-side fell, so their keys are recomputed from the current slacks.
            for (int s : childs) {
                forLeaves(s, [&](int leaf) {
                    if (m_bestedge[leaf] != -1 && m_label[m_inblossom[leaf]] == 0) {
                        setBest(leaf, m_bestedge[leaf], slack(m_bestedge[leaf]), 1);
                    }
                });
            }
        }
        m_label[b] = m_labelend[b] = -1;
        m_blossomchilds[b].clear();
        m_blossomendps[b].clear();
        m_blossombase[b] = -1;
        m_blossombestedges[b].clear();
        m_hasBestEdges[b] = false;
        m_bestedge[b] = -1;
        m_unusedblossoms.push_back(b);
    }

    void augmentBlossom(int b, int v)
    {
        int t = v;
        while (m_blossomparent[t] != b) {
            t = m_blossomparent[t];
        }
        if (t >= m_n) {
            augmentBlossom(t, v);
        }
        const std::vector<int> childs = m_blossomchilds[b];
        const std::vector<int> endps = m_blossomendps[b];
        const int len = static_cast<int>(childs.size());
        auto at = [len](const std::vector<int>& list, int idx) { return list[((idx % len) + len) % len]; };
        const int i = static_cast<int>(std::find(childs.begin(), childs.end(), t) - childs.begin());
        int j = i;
        int jstep;
        int endptrick;
        if (i & 1) {
            j -= len;
            jstep = 1;
            endptrick = 0;
        } else {
            jstep = -1;
            endptrick = 1;
        }
        while (j != 0) {
            j += jstep;
            t = at(childs, j);
            const int p = at(endps, j - endptrick) ^ endptrick;
            if (t >= m_n) {
                augmentBlossom(t, m_endpoint[p]);
            }
            j += jstep;
            t = at(childs, j);
            if (t >= m_n) {
                augmentBlossom(t, m_endpoint[p ^ 1]);
            }
            m_mate[m_endpoint[p]] = p ^ 1;
            m_mate[m_endpoint[p ^ 1]] = p;
        }
        std::vector<int> newChilds(childs.begin() + i, childs.end());
        newChilds.insert(newChilds.end(), childs.begin(), childs.begin() + i);
        std::vector<int> newEndps(endps.begin() + i, endps.end());
        newEndps.insert(newEndps.end(), endps.begin(), endps.begin() + i);
        m_blossomchilds[b] = std::move(newChilds);
        m_blossomendps[b] = std::move(newEndps);
        m_blossombase[b] = m_blossombase[m_blossomchilds[b][0]];
    }

    void augmentMatching(int k)
    {
        const int v = m_edges[k].u;
        const int w = m_edges[k].v;
        const int starts[2][2] = {{v, 2 * k + 1}, {w, 2 * k}};
        for (const auto& start : starts) {
            int s = start[0];
            int p = start[1];
            while (true) {
                const int bs = m_inblossom[s];
                if (bs >= m_n) {
                    augmentBlossom(bs, s);
                }
                m_mate[s] = p;
                if (m_labelend[bs] == -1) {
                    break;
                }
                const int t = m_endpoint[m_labelend[bs]];
                const int bt = m_inblossom[t];
                s = m_endpoint[m_labelend[bt]];
                const int j = m_endpoint[m_labelend[bt] ^ 1];
                if (bt >= m_n) {
                    augmentBlossom(bt, j);
                }
                m_mate[j] = m_labelend[bt];
                p = m_labelend[bt] ^ 1;
            }
        }
    }

    // The end facing v's heaviest neighbour that is still free, -1 when none. A vertex once
    // matched stays matched, so each list is read once over the whole solve.
    int heaviestFreeNeighbour(int v)
    {
        int& at = m_freeCursor[v];
        const int end = m_neighbStart[v + 1];
        while (at < end && m_mate[m_endpoint[m_byWeight[at]]] != -1) {
            ++at;
        }
        return at < end ? m_byWeight[at] : -1;
    }

    // Pairs free vertices outside any blossom that are joined by a tight edge, and returns
    // whether it paired any. Each such pair is an augmenting path of one edge, which a stage
    // would find only after labelling every free vertex again; the duals do not move, so every
    // invariant of the stages holds. Every free vertex has the same dual, so a tight edge between
    // free vertices is the heaviest from either end to a free vertex.
    bool pairTightFreeVertices()
    {
        bool paired = false;
        for (int v = 0; v < m_n; ++v) {
            if (m_mate[v] != -1 || m_inblossom[v] != v) {
                continue;
            }
            const int p = heaviestFreeNeighbour(v);
            if (p >= 0 && m_inblossom[m_endpoint[p]] == m_endpoint[p] && slack(p / 2).isZero()) {
                m_mate[v] = p;
                m_mate[m_endpoint[p]] = p ^ 1;
                paired = true;
            }
        }
        return paired;
    }

    // The start of a stage: every free vertex is labelled S. A free blossom goes on the queue
    // whole, to be scanned as usual. A free vertex outside any blossom is not scanned: what a
    // scan would find is read from the sorted lists, since all free vertices share one dual and
    // the least slack from them to any vertex is that of its heaviest edge to a free vertex. So
    // each such vertex gets its least-slack edge to the other free vertices, and each other
    // vertex that a scan would reach gets its least-slack edge from the free vertices, and is
    // labelled from it when it is tight. The S-vertices labelled here go on the queue too; their
    // scans meet every edge between a free vertex and an S-blossom that is left out here.
    void labelFreeVertices()
    {
        Weight kslack{typename Weight::Uninitialized{}};
        for (int v = 0; v < m_n; ++v) {
            if (m_mate[v] != -1) {
                continue;
            }
            if (m_inblossom[v] != v) {
                if (m_label[m_inblossom[v]] == 0) {
                    assignLabel(v, 1, -1);
                }
            } else {
                m_label[v] = 1;
                m_labelend[v] = -1;
                const int p = heaviestFreeNeighbour(v);
                if (p >= 0) {
                    slackInto(p / 2, kslack);
                    setBest(v, p / 2, kslack, 2);
                }
            }
        }
        for (int w = 0; w < m_n; ++w) {
            const int top = m_inblossom[w];
            if (m_mate[w] == -1 || m_label[top] == 1 || m_label[w] != 0) {
                continue;
            }
            const int p = heaviestFreeNeighbour(w);
            if (p < 0) {
                continue;
            }
            const int k = p / 2;
            slackInto(k, kslack);
            if (kslack.isPositive()) {
                setBest(w, k, kslack, 1);
            } else {
                m_allowedge[k] = true;
                if (m_label[top] == 0) {
                    assignLabel(w, 2, p);
                } else {
                    m_label[w] = 2;
                    m_labelend[w] = p;
                }
            }
        }
    }

    void run()
    {
        const int n = m_n;
        for (int stage = 0; stage < n; ++stage) {
            if (pairTightFreeVertices()) {
                continue;
            }
            std::fill(m_label.begin(), m_label.end(), 0);
            std::fill(m_bestedge.begin(), m_bestedge.end(), -1);
            for (int b = n; b < 2 * n; ++b) {
                m_blossombestedges[b].clear();
                m_hasBestEdges[b] = false;
            }
            std::fill(m_allowedge.begin(), m_allowedge.end(), false);
            m_stageDelta = Weight{0};
            m_queue.clear();
            labelFreeVertices();
            bool augmented = false;
            while (true) {
                while (!m_queue.empty() && !augmented) {
                    const int v = m_queue.back();
                    m_queue.pop_back();
                    // Set before it is read: by slack() whenever known turns true.
                    Weight kslack{typename Weight::Uninitialized{}};
                    const int qEnd = m_neighbStart[v + 1];
                    for (int q = m_neighbStart[v]; q < qEnd; ++q) {
                        if (q + PrefetchDistance < qEnd) {
                            prefetchEdge(m_neighbend[q + PrefetchDistance]);
                        }
                        const int p = m_neighbend[q].end;
                        const int k = p / 2;
                        const int w = m_neighbend[q].vertex;
                        if (m_inblossom[v] == m_inblossom[w]) {
                            continue;
                        }
                        bool known = true; // kslack holds the slack
                        WideWindow estimate = 0;
                        if (!m_allowedge[k]) {
                            if constexpr (Windowed) {
                                estimate = m_dualvar[v].window() + m_dualvar[w].window() - m_neighbWindow[q];
                            }
                            if (Windowed && estimate >= 2) {
                                known = false; // certainly not tight
                            } else {
                                if constexpr (Windowed) {
                                    slackInto(k, kslack);
                                } else {
                                    kslack.assignSumMinus(m_dualvar[v], m_dualvar[w], m_neighbWeight[q]);
                                }
                                if (!kslack.isPositive()) {
                                    m_allowedge[k] = true;
                                }
                            }
                        }
                        const auto need = [&]() {
                            if (!known) {
                                slackInto(k, kslack);
                                known = true;
                            }
                        };
                        // Whether the edge may have less slack than the best edge of x.
                        const auto mayBeat = [&](int x, int kind) {
                            return known || estimate - 1 <= bestWindowBound(x, kind);
                        };
                        if (m_allowedge[k]) {
                            if (m_label[m_inblossom[w]] == 0) {
                                assignLabel(w, 2, p ^ 1);
                            } else if (m_label[m_inblossom[w]] == 1) {
                                const int base = scanBlossom(v, w);
                                if (base >= 0) {
                                    addBlossom(base, k);
                                } else {
                                    augmentMatching(k);
                                    augmented = true;
                                    break;
                                }
                            } else if (m_label[w] == 0) {
                                m_label[w] = 2;
                                m_labelend[w] = p ^ 1;
                            }
                        } else if (m_label[m_inblossom[w]] == 1) {
                            const int b = m_inblossom[v];
                            if (m_bestedge[b] == -1) {
                                need();
                                setBest(b, k, kslack, 2);
                            } else if (mayBeat(b, 2)) {
                                need();
                                if (kslack < bestSlack(b, 2)) {
                                    setBest(b, k, kslack, 2);
                                }
                            }
                        } else if (m_label[w] == 0) {
                            // w is free, or a leaf of a T-blossom whose slacks do not move.
                            const bool free = m_label[m_inblossom[w]] == 0;
                            if (m_bestedge[w] == -1) {
                                need();
                                setBest(w, k, kslack, 1);
                            } else if (!free) {
                                need();
                                if (kslack < slack(m_bestedge[w])) {
                                    setBest(w, k, kslack, 1);
                                }
                            } else if (mayBeat(w, 1)) {
                                need();
                                if (kslack < bestSlack(w, 1)) {
                                    setBest(w, k, kslack, 1);
                                }
                            }
                        }
                    }
                }
                if (augmented) {
                    break;
                }
                int deltatype = 1;
                int deltaedge = -1;
                int deltablossom = -1;
                Weight delta = m_dualvar[0];
                for (int v = 1; v < n; ++v) {
                    if (m_dualvar[v] < delta) {
                        delta = m_dualvar[v];
                    }
                }
                for (int v = 0; v < n; ++v) {
                    if (m_label[m_inblossom[v]] == 0 && m_bestedge[v] != -1) {
                        const Weight d = bestSlack(v, 1);
                        if (d < delta) {
                            delta = d;
                            deltatype = 2;
                            deltaedge = m_bestedge[v];
                        }
                    }
                }
                for (int b = 0; b < 2 * n; ++b) {
                    if (m_blossomparent[b] == -1 && m_label[b] == 1 && m_bestedge[b] != -1) {
                        const Weight d = bestSlack(b, 2).half();
                        if (d < delta) {
                            delta = d;
                            deltatype = 3;
                            deltaedge = m_bestedge[b];
                        }
                    }
                }
                for (int b = n; b < 2 * n; ++b) {
                    if (m_blossombase[b] >= 0 && m_blossomparent[b] == -1 && m_label[b] == 2
                        && m_dualvar[b] < delta) {
                        delta = m_dualvar[b];
                        deltatype = 4;
                        deltablossom = b;
                    }
                }
                m_stageDelta += delta;
                for (int v = 0; v < n; ++v) {
                    const int lab = m_label[m_inblossom[v]];
                    if (lab == 1) {
                        m_dualvar[v] -= delta;
                    } else if (lab == 2) {
                        m_dualvar[v] += delta;
                    }
                }
                for (int b = n; b < 2 * n; ++b) {
                    if (m_blossombase[b] >= 0 && m_blossomparent[b] == -1) {
                        if (m_label[b] == 1) {
                            m_dualvar[b] += delta;
                        } else if (m_label[b] == 2) {
                            m_dualvar[b] -= delta;
                        }
                    }
                }
                if (deltatype == 1) {
                    break;
                }
                if (deltatype == 2) {
                    m_allowedge[deltaedge] = true;
                    int i = m_edges[deltaedge].u;
                    if (m_label[m_inblossom[i]] == 0) {
                        i = m_edges[deltaedge].v;
                    }
                    m_queue.push_back(i);
                } else if (deltatype == 3) {
                    m_allowedge[deltaedge] = true;
                    m_queue.push_back(m_edges[deltaedge].u);
                } else {
                    expandBlossom(deltablossom, false);
                }
            }
            if (!augmented) {
                break;
            }
            for (int b = n; b < 2 * n; ++b) {
                if (m_blossomparent[b] == -1 && m_blossombase[b] >= 0 && m_label[b] == 1 && m_dualvar[b].isZero()) {
                    expandBlossom(b, true);
                }
            }
        }
    }
};

} // namespace bv::engine
