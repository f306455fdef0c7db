#include "engine/engine_api.h"
#include "engine/errors.h"
#include "engine/tools/round_checker.h"
#include "engine/tools/tournament_generator.h"
#include "engine/cardinality_matching.h"
#include "engine/completion_check.h"
#include "engine/matching.h"
#include "engine/trf_reader.h"
#include "engine/weighted_pairing.h"
#include "engine/wide_int.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>
#include <string>

namespace bv::engine {
namespace {

// Brute force over all matchings of a small graph.
long bestWeight(int n, const std::vector<WeightedEdge<WideInt<1>>>& edges, std::vector<int>& mate, int from)
{
    while (from < n && mate[from] != -1) {
        ++from;
    }
    if (from >= n) {
        return 0;
    }
    mate[from] = -2;
    long best = bestWeight(n, edges, mate, from + 1);
    for (const auto& e : edges) {
        int other = e.u == from ? e.v : e.v == from ? e.u : -1;
        if (other < 0 || mate[other] != -1) {
            continue;
        }
        mate[from] = other;
        mate[other] = from;
        best = std::max(best, static_cast<long>(e.weight.limb(0)) + bestWeight(n, edges, mate, from + 1));
        mate[other] = -1;
    }
    mate[from] = -1;
    return best;
}

TEST(MaxWeightMatching, agreesWithBruteForceOnRandomGraphs)
{
    std::mt19937 rng(12345);
    // Few distinct weights make many ties, and so many blossoms that stay matched between stages.
    for (int round = 0; round < 800; ++round) {
        const int n = 2 + static_cast<int>(rng() % 11);
        const unsigned spread = round % 2 == 0 ? 20 : 3;
        std::vector<WeightedEdge<WideInt<1>>> edges;
        for (int u = 0; u < n; ++u) {
            for (int v = u + 1; v < n; ++v) {
                if (rng() % 3 != 0) {
                    edges.push_back({u, v, WideInt<1>(static_cast<std::int64_t>(1 + rng() % spread))});
                }
            }
        }
        const auto mate = MaxWeightMatching<WideInt<1>>(n, edges).solve();
        long got = 0;
        for (const auto& e : edges) {
            if (mate[e.u] == e.v) {
                ASSERT_EQ(mate[e.v], e.u);
                got += static_cast<long>(e.weight.limb(0));
            }
        }
        std::vector<int> scratch(n, -1);
        ASSERT_EQ(got, bestWeight(n, edges, scratch, 0)) << "graph " << round;

        // The cardinality matching finds as many pairs as the brute force with unit weights.
        std::vector<std::vector<int>> adj(n);
        for (auto& e : edges) {
            adj[e.u].push_back(e.v);
            adj[e.v].push_back(e.u);
            e.weight = WideInt<1>(1);
        }
        const auto card = maximumCardinalityMatching(adj);
        long pairs = 0;
        for (int v = 0; v < n; ++v) {
            if (card[v] >= 0) {
                ASSERT_EQ(card[card[v]], v);
                ++pairs;
            }
        }
        ASSERT_EQ(pairs / 2, bestWeight(n, edges, scratch, 0)) << "graph " << round;
    }
}

// A stage can start with a tight edge from a free vertex to a leaf of a blossom that is already
// labelled T through another leaf. That edge must be remembered on the leaf: when the blossom is
// expanded, it is what labels the sub-blossom holding the leaf. Forgotten, the optimum here is
// missed by one.
TEST(MaxWeightMatching, keepsTightEdgesIntoTheLeavesOfTBlossoms)
{
    const std::vector<std::array<int, 3>> list{{0, 4, 15}, {0, 7, 16}, {0, 8, 14}, {1, 5, 16}, {1, 11, 18},
                                               {2, 4, 2},  {2, 6, 16}, {3, 6, 20}, {3, 11, 20}, {4, 11, 17},
                                               {5, 7, 18}, {5, 9, 17}, {7, 9, 18}, {9, 10, 14}};
    const int n = 12;
    std::vector<WeightedEdge<WideInt<1>>> edges;
    for (const auto& [u, v, w] : list) {
        edges.push_back({u, v, WideInt<1>(w)});
    }
    const auto mate = MaxWeightMatching<WideInt<1>>(n, edges).solve();
    long got = 0;
    for (const auto& e : edges) {
        if (mate[e.u] == e.v) {
            got += static_cast<long>(e.weight.limb(0));
        }
    }
    std::vector<int> scratch(n, -1);
    EXPECT_EQ(got, bestWeight(n, edges, scratch, 0));
}

// Calls f(weight, tight, cover) for every matching of a small graph, by brute force; tight says
// whether all its edges are tight, cover sums their covers.
template <class F>
void forEachMatching(int n,
                     const std::vector<WeightedEdge<WideInt<1>>>& edges,
                     const MaxWeightMatching<WideInt<1>>::Tightness& t,
                     std::vector<int>& mate,
                     int from,
                     long weight,
                     bool tight,
                     long cover,
                     F&& f)
{
    while (from < n && mate[from] != -1) {
        ++from;
    }
    if (from >= n) {
        f(weight, tight, cover);
        return;
    }
    mate[from] = -2;
    forEachMatching(n, edges, t, mate, from + 1, weight, tight, cover, f);
    for (std::size_t k = 0; k < edges.size(); ++k) {
        const auto& e = edges[k];
        const int other = e.u == from ? e.v : e.v == from ? e.u : -1;
        if (other < 0 || mate[other] != -1) {
            continue;
        }
        mate[from] = other;
        mate[other] = from;
        forEachMatching(n, edges, t, mate, from + 1, weight + static_cast<long>(e.weight.limb(0)), tight && t.tight[k],
                        cover + t.cover[k], f);
        mate[other] = -1;
    }
    mate[from] = -1;
}

// What the final duals prove must hold for every matching, not just the one returned: a matching
// is of maximum weight exactly when all its edges are tight and its covers reach the total. Few
// distinct weights give many optima and nested blossoms. In the fixed graph the ends of an edge
// lie more than one level down in different sub-blossoms of the lowest blossom holding both: only
// that blossom and those above it count in its slack.
TEST(MaxWeightMatching, tightEdgesAndCoversDescribeEveryOptimum)
{
    const auto check = [](int n, const std::vector<WeightedEdge<WideInt<1>>>& edges, const std::string& name) {
        MaxWeightMatching<WideInt<1>> matching(n, edges);
        matching.solve();
        const auto t = matching.tightness();
        std::vector<int> scratch(n, -1);
        const long best = bestWeight(n, edges, scratch, 0);
        int optima = 0;
        forEachMatching(n, edges, t, scratch, 0, 0, true, 0, [&](long weight, bool tight, long cover) {
            ASSERT_LE(cover, t.coverTotal) << name;
            ASSERT_EQ(weight == best, tight && cover == t.coverTotal) << name << ", weight " << weight;
            optima += weight == best ? 1 : 0;
        });
        ASSERT_GE(optima, 1) << name;
    };
    std::vector<WeightedEdge<WideInt<1>>> nested;
    const std::vector<std::array<int, 3>> list{{0, 2, 4}, {0, 3, 3}, {0, 5, 3}, {1, 4, 3}, {2, 3, 4}, {2, 7, 4},
                                               {4, 7, 4}, {5, 6, 5}, {5, 8, 4}, {6, 7, 5}, {6, 8, 5}};
    for (const auto& [u, v, w] : list) {
        nested.push_back({u, v, WideInt<1>(w)});
    }
    check(9, nested, "nested blossoms");

    std::mt19937 rng(777);
    for (int round = 0; round < 300; ++round) {
        const int n = 4 + static_cast<int>(rng() % 7);
        const unsigned spread = 2 + static_cast<unsigned>(round % 5);
        std::vector<WeightedEdge<WideInt<1>>> edges;
        for (int u = 0; u < n; ++u) {
            for (int v = u + 1; v < n; ++v) {
                if (rng() % 4 != 0) {
                    edges.push_back({u, v, WideInt<1>(static_cast<std::int64_t>(1 + rng() % spread))});
                }
            }
        }
        check(n, edges, "graph " + std::to_string(round));
    }
}

// The lexicographically best slot sums over all matchings of a small graph, by brute force.
void bestSums(const std::vector<std::pair<int, int>>& edges,
              const std::vector<std::vector<std::int64_t>>& values,
              std::vector<int>& mate,
              int from,
              std::vector<std::int64_t>& sums,
              std::vector<std::int64_t>& best,
              bool& any)
{
    const int n = static_cast<int>(mate.size());
    while (from < n && mate[from] != -1) {
        ++from;
    }
    if (from >= n) {
        if (!any || sums > best) {
            best = sums;
            any = true;
        }
        return;
    }
    mate[from] = -2;
    bestSums(edges, values, mate, from + 1, sums, best, any);
    for (std::size_t k = 0; k < edges.size(); ++k) {
        const auto [u, v] = edges[k];
        const int other = u == from ? v : v == from ? u : -1;
        if (other < 0 || mate[other] != -1) {
            continue;
        }
        mate[from] = other;
        mate[other] = from;
        for (std::size_t s = 0; s < sums.size(); ++s) {
            sums[s] += values[k][s];
        }
        bestSums(edges, values, mate, from + 1, sums, best, any);
        for (std::size_t s = 0; s < sums.size(); ++s) {
            sums[s] -= values[k][s];
        }
        mate[other] = -1;
    }
    mate[from] = -1;
}

// Slots packed by one-signed ranges (as the tie-breaks are) and by symmetric spans must both give
// the lexicographic optimum; wide packings exercise the multi-limb arithmetic of the matching.
TEST(LexicographicMatching, findsTheLexicographicOptimumWithSignedRanges)
{
    std::mt19937 rng(777);
    for (int round = 0; round < 300; ++round) {
        const int n = 2 + static_cast<int>(rng() % 9);
        const int slots = 1 + static_cast<int>(rng() % 12);
        // Per slot: values in [lo, hi] per edge, one sign per slot or both.
        std::vector<int> kind(static_cast<std::size_t>(slots));
        for (auto& k : kind) {
            k = static_cast<int>(rng() % 3); // 0: >= 0, 1: <= 0, 2: either sign
        }
        const int maxValue = round % 2 == 0 ? 3 : 1000000;
        std::vector<std::pair<int, int>> edges;
        std::vector<std::vector<std::int64_t>> values;
        for (int u = 0; u < n; ++u) {
            for (int v = u + 1; v < n; ++v) {
                if (rng() % 4 == 0) {
                    continue;
                }
                edges.emplace_back(u, v);
                std::vector<std::int64_t> row;
                for (int s = 0; s < slots; ++s) {
                    std::int64_t x = static_cast<std::int64_t>(rng() % static_cast<unsigned>(maxValue + 1));
                    if (s == 0) {
                        x += 1; // a positive leading slot keeps every edge worth taking
                    } else if (kind[s] == 1 || (kind[s] == 2 && rng() % 2 == 0)) {
                        x = -x;
                    }
                    row.push_back(x);
                }
                values.push_back(row);
            }
        }
        const std::int64_t pairs = n / 2;
        LexicographicMatching m(n);
        for (int s = 0; s < slots; ++s) {
            const std::int64_t bound = (maxValue + 1) * pairs;
            if (s == 0 || kind[s] == 0) {
                m.addSlot(0, bound);
            } else if (kind[s] == 1) {
                m.addSlot(-bound, 0);
            } else {
                m.addSlot(bound);
            }
        }
        for (std::size_t k = 0; k < edges.size(); ++k) {
            m.addEdge(edges[k].first, edges[k].second);
            for (int s = 0; s < slots; ++s) {
                m.addValue(s, values[k][static_cast<std::size_t>(s)]);
            }
        }
        std::vector<int> scratch(static_cast<std::size_t>(n), -1);
        std::vector<std::int64_t> sums(static_cast<std::size_t>(slots), 0);
        std::vector<std::int64_t> best;
        bool any = false;
        bestSums(edges, values, scratch, 0, sums, best, any);
        // One wide solve, then a chain of one-limb solves that carry each optimum to the next.
        for (int limbs : {256, 1}) {
            m.setStageLimbs(limbs);
            const auto mate = m.solve();
            for (int v = 0; v < n; ++v) {
                if (mate[v] >= 0) {
                    ASSERT_EQ(mate[mate[v]], v);
                }
            }
            ASSERT_EQ(m.slotSums(mate), best) << "graph " << round << ", " << limbs << " limbs";
        }
    }
}

// A core with the rest pairing among themselves at one weight, an odd graph whose spare vertices
// may take the bye, and chains of narrow solves: the optimum must still be the lexicographic best
// over the whole graph, whether the core's answer proves itself or the whole graph is solved.
TEST(LexicographicMatching, coreAndChainedSolvesKeepTheOptimum)
{
    std::mt19937 rng(4242);
    for (int round = 0; round < 1500; ++round) {
        const int n = 3 + static_cast<int>(rng() % 8);
        const int slots = 2 + static_cast<int>(rng() % 5);
        std::vector<char> core(static_cast<std::size_t>(n), 0);
        std::vector<char> spare(static_cast<std::size_t>(n), 0);
        int restCount = 0;
        for (int v = 0; v < n; ++v) {
            core[v] = v < 2 || rng() % 2 == 0 ? 1 : 0;
            restCount += core[v] ? 0 : 1;
        }
        // An even rest in most graphs, so that the shortcut has a chance to prove itself.
        if (restCount % 2 != 0 && round % 4 != 0) {
            core[n - 1] = 1;
        }
        for (int v = 0; v < n; ++v) {
            spare[v] = core[v] && rng() % 3 == 0 ? 1 : 0;
        }
        const int restValue = 1 + static_cast<int>(rng() % 3);
        std::vector<std::pair<int, int>> edges;
        std::vector<std::vector<std::int64_t>> values;
        for (int u = 0; u < n; ++u) {
            for (int v = u + 1; v < n; ++v) {
                if (rng() % 5 == 0 && (core[u] || core[v])) {
                    continue;
                }
                edges.emplace_back(u, v);
                // Completion first: every pair counts, and more for each vertex that is no spare.
                std::vector<std::int64_t> row{1 + (spare[u] ? 0 : 1) + (spare[v] ? 0 : 1)};
                // Pairs inside the rest at one value, pairs leaving it mostly no better.
                const int inRest = (core[u] ? 0 : 1) + (core[v] ? 0 : 1);
                for (int s = 1; s < slots; ++s) {
                    std::int64_t x = static_cast<std::int64_t>(rng() % 4);
                    if (inRest == 2) {
                        x = s == 1 ? restValue : 0;
                    } else if (inRest == 1 && round % 3 != 0) {
                        x = s == 1 ? static_cast<std::int64_t>(rng() % static_cast<unsigned>(restValue + 1)) : 0;
                    }
                    row.push_back(x);
                }
                values.push_back(row);
            }
        }
        const std::int64_t pairs = n / 2;
        LexicographicMatching m(n);
        m.addSlot(0, 3 * pairs);
        for (int s = 1; s < slots; ++s) {
            m.addSlot(0, 3 * pairs);
        }
        for (std::size_t k = 0; k < edges.size(); ++k) {
            m.addEdge(edges[k].first, edges[k].second);
            for (int s = 0; s < slots; ++s) {
                m.addValue(s, values[k][static_cast<std::size_t>(s)]);
            }
        }
        m.setCore(core, spare);
        m.setStageLimbs(1 + static_cast<int>(rng() % 2));
        const auto mate = m.solve();
        for (int v = 0; v < n; ++v) {
            if (mate[v] >= 0) {
                ASSERT_EQ(mate[mate[v]], v);
            }
        }
        std::vector<int> scratch(static_cast<std::size_t>(n), -1);
        std::vector<std::int64_t> sums(static_cast<std::size_t>(slots), 0);
        std::vector<std::int64_t> best;
        bool any = false;
        bestSums(edges, values, scratch, 0, sums, best, any);
        ASSERT_EQ(m.slotSums(mate), best) << "graph " << round;
    }
}

// A problem that leaves out the pairs of its rest, giving each kind of them once, answers as the
// problem with every pair does whenever it answers: the same partners and the same sums.
TEST(LexicographicMatching, leavesThePairsOfItsRestOutAndAnswersAlike)
{
    std::mt19937 rng(777);
    int answered = 0;
    for (int round = 0; round < 1500; ++round) {
        const int n = 4 + static_cast<int>(rng() % 12);
        const int slots = 2 + static_cast<int>(rng() % 3);
        std::vector<char> core(static_cast<std::size_t>(n), 0);
        std::vector<char> spare(static_cast<std::size_t>(n), 0);
        int restCount = 0;
        for (int v = 0; v < n; ++v) {
            core[v] = v < 2 || rng() % 2 == 0 ? 1 : 0;
            restCount += core[v] ? 0 : 1;
        }
        // An even rest in most graphs, so that the proof has a chance.
        for (int v = n - 1; v >= 0 && restCount % 2 != 0 && round % 4 != 0; --v) {
            if (!core[v]) {
                core[v] = 1;
                --restCount;
            }
        }
        // Spare vertices in the core, and in a third of the graphs in the rest as well.
        for (int v = 0; v < n; ++v) {
            spare[v] = (core[v] || round % 3 == 1) && rng() % 3 == 0 ? 1 : 0;
        }
        // Completion first, then small values: one row for the pairs of the rest, one for the pairs of
        // each core vertex with the rest, mostly no better than the rest's own.
        const auto row = [&](int u, int v, std::int64_t cap) {
            std::vector<std::int64_t> values{1 + (spare[u] ? 0 : 1) + (spare[v] ? 0 : 1)};
            for (int s = 1; s < slots; ++s) {
                values.push_back(static_cast<std::int64_t>(rng() % static_cast<unsigned>(cap + 1)));
            }
            return values;
        };
        const int restValue = 1 + static_cast<int>(rng() % 3);
        std::vector<std::int64_t> restRow{3, restValue};
        restRow.resize(static_cast<std::size_t>(slots), 0);
        std::vector<std::vector<std::int64_t>> crossingRow(static_cast<std::size_t>(n));
        for (int v = 0; v < n; ++v) {
            crossingRow[v] = row(v, v, round % 3 == 0 ? 3 : restValue - 1);
            crossingRow[v][0] = 2 + (spare[v] ? 0 : 1);
        }
        const std::int64_t pairs = n / 2;
        LexicographicMatching whole(n);
        LexicographicMatching part(n);
        // The same without the rest's pairs, given a pairing of the rest instead.
        LexicographicMatching paired(n);
        for (int s = 0; s < slots; ++s) {
            whole.addSlot(0, 3 * pairs);
            part.addSlot(0, 3 * pairs);
            paired.addSlot(0, 3 * pairs);
        }
        whole.setCore(core, spare);
        part.setCore(core, spare);
        paired.setCore(core, spare);
        const bool leftOut = part.restCanBeLeftOut();
        if (leftOut) {
            part.keepRestImplicit();
            paired.keepRestImplicit();
        }
        std::vector<std::vector<int>> restPairs(static_cast<std::size_t>(n));
        std::vector<char> crossingGiven(static_cast<std::size_t>(n), 0);
        bool restGiven = false;
        for (int u = 0; u < n; ++u) {
            for (int v = u + 1; v < n; ++v) {
                if (rng() % 6 == 0) {
                    continue;
                }
                const bool inside = core[u] && core[v];
                const auto values = inside                 ? row(u, v, 3)
                                    : !core[u] && !core[v] ? restRow
                                                           : crossingRow[core[u] ? u : v];
                whole.addEdge(u, v);
                for (int s = 0; s < slots; ++s) {
                    whole.addValue(s, values[static_cast<std::size_t>(s)]);
                }
                if (leftOut && !inside) {
                    const int c = core[u] ? u : core[v] ? v : -1;
                    const bool given = c >= 0 ? crossingGiven[c] != 0 : restGiven;
                    if (!given) {
                        if (c >= 0) {
                            part.startCrossingValues(c);
                            crossingGiven[c] = 1;
                        } else {
                            part.startRestValues();
                            restGiven = true;
                        }
                        if (c >= 0) {
                            paired.startCrossingValues(c);
                        } else {
                            paired.startRestValues();
                        }
                        for (int s = 0; s < slots; ++s) {
                            part.addValue(s, values[static_cast<std::size_t>(s)]);
                            paired.addValue(s, values[static_cast<std::size_t>(s)]);
                        }
                    }
                    if (c < 0) {
                        part.addRestPair(u, v);
                        restPairs[u].push_back(v);
                        restPairs[v].push_back(u);
                    }
                    continue;
                }
                part.addEdge(u, v);
                paired.addEdge(u, v);
                for (int s = 0; s < slots; ++s) {
                    part.addValue(s, values[static_cast<std::size_t>(s)]);
                    paired.addValue(s, values[static_cast<std::size_t>(s)]);
                }
            }
        }
        const int limbs = 1 + static_cast<int>(rng() % 2);
        whole.setStageLimbs(limbs);
        part.setStageLimbs(limbs);
        paired.setStageLimbs(limbs);
        const auto mate = whole.solve();
        if (!leftOut) {
            continue;
        }
        // Any pairing of the rest by its pairs will do: this one takes each vertex's last pair left.
        std::vector<int> restMate(static_cast<std::size_t>(n), -1);
        for (int u = n - 1; u >= 0; --u) {
            for (auto it = restPairs[u].rbegin(); it != restPairs[u].rend() && restMate[u] < 0; ++it) {
                if (restMate[*it] < 0) {
                    restMate[u] = *it;
                    restMate[*it] = u;
                }
            }
        }
        bool restPairsWhole = true;
        for (int v = 0; v < n; ++v) {
            restPairsWhole = restPairsWhole && (core[v] || restMate[v] >= 0);
        }
        paired.setRestPairing(restMate);
        const auto pairedMate = paired.solveWithoutRest();
        if (const auto partMate = part.solveWithoutRest()) {
            ++answered;
            ASSERT_EQ(*partMate, mate) << "graph " << round;
            ASSERT_EQ(part.slotSums(*partMate), whole.slotSums(mate)) << "graph " << round;
            if (restPairsWhole) {
                // The core's answer is the same, the rest paired as given, and the quality alike.
                ASSERT_TRUE(pairedMate.has_value()) << "graph " << round;
                for (int v = 0; v < n; ++v) {
                    ASSERT_EQ((*pairedMate)[v], core[v] ? mate[v] : restMate[v]) << "graph " << round;
                }
                ASSERT_EQ(paired.slotSums(*pairedMate), whole.slotSums(mate)) << "graph " << round;
            }
        }
        if (!restPairsWhole) {
            ASSERT_FALSE(pairedMate.has_value()) << "graph " << round << ": the rest does not pair whole";
        }
    }
    // The shortcut proves its answer on about half the graphs: by the duals of the core, or, where
    // those fall short, by pendants for the pairs into the rest (the duals alone prove about 370).
    EXPECT_GT(answered, 600);
}

// A later problem over fewer vertices, whose leading slots an earlier solve decided, starts from
// that solve's proof: it must find the best of its own slots among the matchings that complete an
// optimum of the earlier problem with the pair that was fixed.
// On graphs too large for brute force, where blossoms nest deeply, a chain of one-limb solves
// (each keeping only what the one before proves about every optimum) must reach the optimum of
// one wide solve.
TEST(LexicographicMatching, chainedSolvesMatchOneWideSolveOnLargerGraphs)
{
    std::mt19937 rng(9001);
    for (int round = 0; round < 40; ++round) {
        const int n = 30 + static_cast<int>(rng() % 31);
        const int slots = 20 + static_cast<int>(rng() % 11);
        const auto build = [&](LexicographicMatching& m, std::mt19937 values) {
            for (int s = 0; s < slots; ++s) {
                m.addSlot(0, 3L * n);
            }
            for (int u = 0; u < n; ++u) {
                for (int v = u + 1; v < n; ++v) {
                    if (values() % 3 == 0) {
                        continue;
                    }
                    m.addEdge(u, v);
                    for (int s = 0; s < slots; ++s) {
                        m.addValue(s, static_cast<std::int64_t>(values() % 4));
                    }
                }
            }
        };
        const auto seed = rng();
        LexicographicMatching chained(n);
        build(chained, std::mt19937(seed));
        chained.setStageLimbs(1);
        LexicographicMatching wide(n);
        build(wide, std::mt19937(seed));
        const auto chainedMate = chained.solve();
        const auto wideMate = wide.solve();
        ASSERT_EQ(chained.slotSums(chainedMate), wide.slotSums(wideMate)) << "graph " << round;
    }
}

TEST(LexicographicMatching, startsFromTheProofOfAnEarlierSolve)
{
    std::mt19937 rng(99);
    for (int round = 0; round < 600; ++round) {
        const int n = 4 + static_cast<int>(rng() % 6);
        const int common = 1 + static_cast<int>(rng() % 3);
        std::vector<char> spare(static_cast<std::size_t>(n), 0);
        std::vector<char> core(static_cast<std::size_t>(n), 1);
        for (int v = 0; v < n; ++v) {
            spare[v] = rng() % 3 == 0 ? 1 : 0;
            core[v] = v < n / 2 || rng() % 2 == 0 ? 1 : 0;
        }
        // Per edge: the completion slot, the shared slots, one slot of the earlier problem only,
        // one of the later problem only.
        std::vector<std::pair<int, int>> edges;
        std::vector<std::vector<std::int64_t>> earlier;
        std::vector<std::int64_t> later;
        for (int u = 0; u < n; ++u) {
            for (int v = u + 1; v < n; ++v) {
                if (rng() % 4 == 0) {
                    continue;
                }
                edges.emplace_back(u, v);
                std::vector<std::int64_t> row{1 + (spare[u] ? 0 : 1) + (spare[v] ? 0 : 1)};
                for (int s = 0; s <= common; ++s) {
                    row.push_back(static_cast<std::int64_t>(rng() % 3));
                }
                earlier.push_back(row);
                later.push_back(static_cast<std::int64_t>(rng() % 5));
            }
        }
        const std::int64_t pairs = n / 2;
        LexicographicMatching first(n);
        for (int s = 0; s < common + 2; ++s) {
            first.addSlot(0, 3 * pairs);
        }
        for (std::size_t k = 0; k < edges.size(); ++k) {
            first.addEdge(edges[k].first, edges[k].second);
            for (int s = 0; s < common + 2; ++s) {
                first.addValue(s, earlier[k][static_cast<std::size_t>(s)]);
            }
        }
        first.setCore(core, spare);
        first.setStageLimbs(1 + static_cast<int>(rng() % 2));
        LexicographicMatching::Proof proof;
        const auto firstMate = first.solve(&proof);
        int fu = -1;
        for (int v = 0; v < n && fu < 0; ++v) {
            if (firstMate[v] > v) {
                fu = v;
            }
        }
        if (fu < 0) {
            continue;
        }
        const int fv = firstMate[fu];
        // The later problem: every vertex but the fixed pair, the shared slots and its own.
        std::vector<int> compact(static_cast<std::size_t>(n), -1);
        std::vector<int> original;
        for (int v = 0; v < n; ++v) {
            if (v != fu && v != fv) {
                compact[v] = static_cast<int>(original.size());
                original.push_back(v);
            }
        }
        const int m = static_cast<int>(original.size());
        LexicographicMatching second(m);
        for (int s = 0; s < common + 1; ++s) {
            second.addSlot(0, 3 * pairs);
        }
        second.addSlot(0, 5 * pairs);
        std::vector<std::pair<int, int>> laterEdges;
        std::vector<std::vector<std::int64_t>> laterValues;
        for (std::size_t k = 0; k < edges.size(); ++k) {
            const int a = compact[edges[k].first];
            const int c = compact[edges[k].second];
            if (a < 0 || c < 0) {
                continue;
            }
            second.addEdge(a, c);
            for (int s = 0; s < common + 1; ++s) {
                second.addValue(s, earlier[k][static_cast<std::size_t>(s)]);
            }
            second.addValue(common + 1, later[k]);
            laterEdges.emplace_back(a, c);
            auto row = earlier[k];
            row.push_back(later[k]);
            laterValues.push_back(row);
        }
        LexicographicMatching::Proof carried;
        carried.coverTotal = proof.coverTotal;
        for (std::size_t i = 0; i < proof.edges.size(); ++i) {
            const auto [u, v] = proof.edges[i];
            if ((u == fu && v == fv) || (u == fv && v == fu)) {
                carried.coverTotal -= proof.cover[i];
            } else if (compact[u] >= 0 && (v < 0 || compact[v] >= 0)) {
                carried.edges.emplace_back(compact[u], v < 0 ? -1 : compact[v]);
                carried.cover.push_back(proof.cover[i]);
            }
        }
        second.setProof(common + 1, std::move(carried));
        const auto mate = second.solve();
        // By brute force: the earlier problem's slots over the completed matching first, then the
        // later problem's own slot.
        std::vector<int> scratch(static_cast<std::size_t>(m), -1);
        std::vector<std::int64_t> sums(static_cast<std::size_t>(common + 3), 0);
        std::vector<std::int64_t> best;
        bool any = false;
        bestSums(laterEdges, laterValues, scratch, 0, sums, best, any);
        std::vector<std::int64_t> got(static_cast<std::size_t>(common + 3), 0);
        for (std::size_t k = 0; k < laterEdges.size(); ++k) {
            const auto [a, c] = laterEdges[k];
            if (mate[a] == c) {
                for (std::size_t s = 0; s < got.size(); ++s) {
                    got[s] += laterValues[k][s];
                }
            }
        }
        ASSERT_EQ(got, best) << "graph " << round;
    }
}

} // namespace
} // namespace bv::engine

namespace bv::engine {
namespace {

// A small engine input: header records, the scoring, then the player lines built from cells.
std::string trf(const std::vector<std::string>& players, const std::string& extra = "", const std::string& system = "FIDE_DUTCH")
{
    std::string out = "012 Test\n142 5\n152 W\n192 " + system + "\nXXR 5\nXXC white1\n";
    out += "BBW  1.0\nBBD  0.5\nBBL  0.0\nBBZ  0.0\nBBF  0.0\nBBU  1.0\n";
    for (const auto& p : players) {
        out += p + "\n";
    }
    return out + extra;
}

// A 001 line: pairing number, rating, points and the round cells ("0002 w 1" ...).
std::string player(int id, int rating, const std::string& points, const std::vector<std::string>& cells = {})
{
    char head[128];
    char name[24];
    std::snprintf(name, sizeof name, "Player%04d", id);
    std::snprintf(head,
                  sizeof head,
                  "001 %4d      %-33s %4d                            %4s %4d",
                  id,
                  name,
                  rating,
                  points.c_str(),
                  id);
    std::string line = head;
    line.resize(91, ' ');
    for (const auto& c : cells) {
        line += c + "  ";
    }
    while (line.back() == ' ') {
        line.pop_back();
    }
    return line;
}

// The check that the rest of a round can be paired, against the general matching on the same graph:
// dense graphs as late rounds give (a few pairs missing), sparse ones where pairings fail, players
// left out of the check, and odd sets whose one player left over must be a bye candidate. A pairing
// it returns must use allowed pairs only and leave nobody out but one candidate.
TEST(CompletionCheck, agreesWithTheGeneralMatchingAndPairsOnlyAllowedPairs)
{
    std::mt19937 rng(2026);
    for (int round = 0; round < 3000; ++round) {
        const int n = 1 + static_cast<int>(rng() % 40);
        const unsigned missing = std::array<unsigned, 4>{3, 10, 40, 80}[round % 4]; // per cent of pairs not allowed
        std::vector<char> allowed(static_cast<std::size_t>(n) * n, 0);
        for (int a = 0; a < n; ++a) {
            for (int b = a + 1; b < n; ++b) {
                allowed[a * n + b] = allowed[b * n + a] = rng() % 100 >= missing ? 1 : 0;
            }
        }
        std::vector<char> players(n, 0);
        std::vector<char> candidates(n, 0);
        for (int i = 0; i < n; ++i) {
            players[i] = rng() % 8 != 0 ? 1 : 0;
            candidates[i] = rng() % 3 == 0 ? 1 : 0;
        }
        // The general matching, with a stand-in joined to the candidates when the players are odd.
        std::vector<int> local;
        for (int i = 0; i < n; ++i) {
            if (players[i]) {
                local.push_back(i);
            }
        }
        const int v = static_cast<int>(local.size());
        const bool odd = v % 2 == 1;
        std::vector<std::vector<int>> adjacency(static_cast<std::size_t>(v + (odd ? 1 : 0)));
        for (int a = 0; a < v; ++a) {
            for (int b = 0; b < v; ++b) {
                if (a != b && allowed[local[a] * n + local[b]]) {
                    adjacency[a].push_back(b);
                }
            }
            if (odd && candidates[local[a]]) {
                adjacency[a].push_back(v);
                adjacency[v].push_back(a);
            }
        }
        const auto general = maximumCardinalityMatching(adjacency);
        const bool expected = std::all_of(general.begin(), general.end(), [](int m) { return m >= 0; });

        CompletionCheck check(n, allowed);
        ASSERT_EQ(check.pairs(players, candidates), expected) << "graph " << round;
        const auto pairing = check.pairing(players, candidates);
        ASSERT_EQ(pairing.has_value(), expected) << "graph " << round;
        if (!pairing) {
            continue;
        }
        int left = 0;
        for (int i = 0; i < n; ++i) {
            const int o = (*pairing)[i];
            if (!players[i]) {
                ASSERT_EQ(o, -1) << "graph " << round << ", player " << i << " does not take part";
            } else if (o < 0) {
                ++left;
                ASSERT_TRUE(candidates[i]) << "graph " << round << ", player " << i << " left out";
            } else {
                ASSERT_TRUE(players[o] && (*pairing)[o] == i && allowed[i * n + o]) << "graph " << round;
            }
        }
        ASSERT_EQ(left, v % 2) << "graph " << round;
    }
}

TEST(TrfReader, readsRoundsByesAndAbsentees)
{
    const std::string text = trf({player(1, 2000, "1.0", {"0002 w 1"}), player(2, 1900, "0.0", {"0001 b 0"}),
                                  player(3, 1800, "1.0", {"0000 - U"}), player(4, 1700, "0.5", {"0000 - H"})},
                                 "240 Z 002 0004\n");
    const Tournament t = readTrf(text);
    ASSERT_EQ(t.players.size(), 4U);
    EXPECT_EQ(t.round, 2);
    EXPECT_EQ(t.players[0].rounds[0].kind, RoundKind::Played);
    EXPECT_EQ(t.players[0].rounds[0].colour, Colour::White);
    EXPECT_EQ(t.players[2].rounds[0].kind, RoundKind::PairingBye);
    EXPECT_EQ(t.players[3].rounds[0].points, 5);
    EXPECT_EQ(t.absent, (std::vector<bool>{false, false, false, true}));
}

TEST(TrfReader, acceptsCrLfAndByeCellsOfTheRoundToPair)
{
    // Other programs mark a requested bye in the column of the round to pair.
    std::string text = trf({player(1, 2000, "1.0", {"0002 w 1", "0000 - H"}), player(2, 1900, "0.0", {"0001 b 0"}),
                            player(3, 1800, "1.0", {"0000 - U", "0000 - Z"}), player(4, 1700, "0.0", {"0000 - Z"})});
    std::string crlf;
    for (char c : text) {
        if (c == '\n') {
            crlf += '\r';
        }
        crlf += c;
    }
    const Tournament t = readTrf(crlf);
    EXPECT_EQ(t.round, 2);
    EXPECT_EQ(t.absent, (std::vector<bool>{true, false, true, false}));
}

TEST(TrfReader, columnsCountCharactersOfUtf8Names)
{
    // "Kovács Ödön" is 11 characters and 13 bytes: the fields after it stand where the characters say.
    std::string accented = player(1, 2000, "1.0", {"0002 w 1"});
    accented.replace(accented.find("Player0001 "), 11, "Kov\xC3\xA1" "cs \xC3\x96" "d\xC3\xB6n");
    const Tournament t = readTrf(trf({accented, player(2, 1900, "0.0", {"0001 b 0"})}));
    ASSERT_EQ(t.players.size(), 2U);
    EXPECT_EQ(t.players[0].rating, 2000);
    EXPECT_EQ(t.players[0].rounds[0].kind, RoundKind::Played);
    EXPECT_EQ(t.players[0].rounds[0].colour, Colour::White);
}

TEST(TrfReader, errorsNameTheLine)
{
    struct Case
    {
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases = {
        {trf({player(1, 2000, "x.y")}), "Malformed player record at line 13."},
        {trf({player(1, 2000, "1.0", {"0002 w 1"}), player(2, 1900, "0.0", {"0001 w 0"})}),
         "Round 1 of the player record at line 13 does not match the record of player 2."},
        {trf({player(1, 2000, "1.0", {"0009 w 1"})}), "Malformed round 1 entry in the player record at line 13."},
        {trf({player(1, 2000, "0.0"), player(1, 1900, "0.0")}), "Pairing number 1 is used twice (line 14)."},
        {trf({player(1, 2000, "0.0"), player(3, 1900, "0.0")}),
         "Pairing number 2 is missing: pairing numbers must run from 1 to the number of players."},
        {trf({player(1, 2000, "0.0")}, "240 H 001 0007\n"),
         "The bye record at line 14 names player 7, who is not registered."},
        {"012 Empty\n", "The tournament has no players."},
        {trf({player(1, 2000, "0.0")}, "", "CUSTOM_ROUNDROBIN"),
         "The pairing system \"CUSTOM_ROUNDROBIN\" is not supported; use the Dutch or Dubov system."},
    };
    for (const auto& c : cases) {
        try {
            readTrf(c.text);
            ADD_FAILURE() << "no error for: " << c.message;
        } catch (const InputError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(PairText, repliesWithBoardsOrSentences)
{
    struct Case
    {
        std::string text;
        std::string reply;
    };
    const std::vector<Case> cases = {
        // Round 1, white1: the top half meets the bottom half, colours alternate, bye last.
        {trf({player(1, 2000, "0.0"), player(2, 1900, "0.0"), player(3, 1800, "0.0"), player(4, 1700, "0.0"),
              player(5, 1600, "0.0")}),
         "1 3\n4 2\n5 0\n"},
        // The top player is absent: the next one counts as number 1 for the colour.
        {trf({player(1, 2000, "0.0"), player(2, 1900, "0.0"), player(3, 1800, "0.0")}, "240 H 001 0001\n"),
         "2 3\n"},
        // Two players who have met cannot be paired again.
        {trf({player(1, 2000, "1.0", {"0002 w 1"}), player(2, 1900, "0.0", {"0001 b 0"})}),
         "ERROR: No legal pairing exists for round 2."},
        // Forfeited games are no meeting: the two may play again, with the colours of round 1 ignored.
        {trf({player(1, 2000, "1.0", {"0002 w +"}), player(2, 1900, "0.0", {"0001 b -"})}), "1 2\n"},
        {"", "ERROR: The tournament has no players."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pairText(c.text), c.reply);
    }
}

TEST(Dubov, upfloaterScoreOutranksColoursAndColoursOutrankOrder)
{
    struct Case
    {
        const char* why;
        std::string text;
        std::string reply;
    };
    const std::vector<Case> cases = {
        // Player 4 (2.0) has met 1 and 2 and needs an upfloater. Taking 5 (1.0) costs 5 his colour,
        // taking 6 (0.5) would keep both colours: the higher score wins (C6 before C7), even though 5
        // floated up last round (C10 comes later still).
        {"higher score before colours",
         trf({player(1, 2028, "1.0", {"0004 b 0", "0003 b 1"}),
              player(2, 1867, "1.0", {"0005 w 1", "0004 b 0"}),
              player(3, 1852, "0.5", {"0006 b =", "0001 w 0"}),
              player(4, 1820, "2.0", {"0001 w 1", "0002 w 1"}),
              player(5, 1811, "1.0", {"0002 b 0", "0006 w 1"}),
              player(6, 1586, "0.5", {"0003 w =", "0005 b 0"})},
             "",
             "FIDE_DUBOV"),
         "5 4\n1 6\n2 3\n"},
        // Player 1 (1.0) seeks Black; of the four 0.5 players the first, 2, seeks Black too, so 3 (a white
        // seeker) floats up (C7 before the order of the candidates).
        {"colours before the candidate order",
         trf({player(1, 2400, "1.0", {"0004 w 1"}),
              player(2, 2300, "0.5", {"0005 w ="}),
              player(3, 2200, "0.5", {"0006 b ="}),
              player(4, 2100, "0.0", {"0001 b 0"}),
              player(5, 2000, "0.5", {"0002 b ="}),
              player(6, 1900, "0.5", {"0003 w ="})},
             "",
             "FIDE_DUBOV"),
         "3 1\n5 6\n4 2\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pairText(c.text), c.reply) << c.why;
    }
}

TEST(PairText, exportedInterfaceCopesWithNullAndGarbage)
{
    char* reply = bv_pair(nullptr);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(std::string(reply), "ERROR: The tournament has no players.");
    bv_free(reply);
    reply = bv_pair("001 garbage\n\x01\x02\xff");
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(std::string(reply).rfind("ERROR: ", 0), 0U);
    bv_free(reply);
    bv_free(nullptr);
}

} // namespace
} // namespace bv::engine

namespace bv::engine {
namespace {

// The generated records sit in the columns the engine reads: a draw's half point and the ratings
// arrive whole, so the random tournaments have the scoregroups of real ones.
TEST(GeneratedTournaments, recordsSitInTheirColumns)
{
    tools::GeneratorOptions options;
    options.players = 40;
    options.rounds = 5;
    options.seed = 3;
    tools::TournamentGenerator gen(options);
    for (int r = 1; r <= 3; ++r) {
        gen.playRound();
    }
    const Tournament t = readTrf(gen.engineInput());
    ASSERT_EQ(t.players.size(), 40U);
    int halfPoints = 0;
    for (const Player& p : t.players) {
        Points sum = 0;
        for (const RoundEntry& e : p.rounds) {
            sum += e.points;
        }
        EXPECT_EQ(p.points, sum) << "player " << p.id;
        halfPoints += p.points % 10 != 0 ? 1 : 0;
        EXPECT_GE(p.rating, 1000) << "player " << p.id;
        EXPECT_LE(p.rating, 2700) << "player " << p.id;
    }
    EXPECT_GT(halfPoints, 0);
    EXPECT_GT(t.players.front().rating, t.players.back().rating);
}

// The reader sees another point system and the withdrawals as they were played: each player's
// points are the sum of his rounds, and a player who stops coming stays away without points.
TEST(GeneratedTournaments, pointSystemsAndWithdrawalsReadAsPlayed)
{
    tools::GeneratorOptions options;
    options.players = 30;
    options.rounds = 7;
    options.seed = 5;
    options.absenceRate = 0;
    options.withdrawalRate = 0.06;
    options.whiteFirst = false;
    options.scoring = Scoring{30, 20, 10, 0, 0, 30};
    tools::TournamentGenerator gen(options);
    std::vector<char> gone(30, 0);
    for (int r = 1; r <= options.rounds; ++r) {
        const Tournament t = readTrf(gen.engineInput());
        EXPECT_FALSE(t.whiteFirst);
        EXPECT_EQ(t.scoring.loss, 10);
        for (const Player& p : t.players) {
            Points sum = 0;
            for (const RoundEntry& e : p.rounds) {
                sum += e.points;
            }
            EXPECT_EQ(p.points, sum) << "player " << p.id << " before round " << r;
            if (gone[p.id - 1]) {
                EXPECT_TRUE(t.absent[p.id - 1]) << "player " << p.id << " came back in round " << r;
                EXPECT_EQ(p.rounds.back().kind, RoundKind::ZeroBye) << "player " << p.id;
            }
            gone[p.id - 1] = t.absent[p.id - 1];
        }
        const std::string reply = gen.playRound();
        ASSERT_NE(reply.rfind("ERROR:", 0), 0U) << reply;
    }
    EXPECT_GT(std::count(gone.begin(), gone.end(), 1), 0);
}

TEST(GeneratedTournaments, everyRoundKeepsTheAbsoluteRules)
{
    for (const auto system : {PairingSystem::Dutch, PairingSystem::Dubov}) {
        for (std::uint32_t seed = 1; seed <= 4; ++seed) {
            tools::GeneratorOptions options;
            options.players = 15 + static_cast<int>(seed) * 3;
            options.rounds = 7;
            options.seed = seed;
            options.system = system;
            options.absenceRate = 0.05;
            options.forfeitRate = 0.05;
            tools::TournamentGenerator gen(options);
            for (int r = 1; r <= options.rounds; ++r) {
                const std::string input = gen.engineInput();
                const std::string reply = gen.playRound();
                EXPECT_EQ(pairText(input), reply) << "the same input must give the same reply";
                for (const auto& issue : tools::checkRound(input, reply)) {
                    ADD_FAILURE() << "seed " << seed << " round " << r << ": " << issue;
                }
            }
        }
    }
}

} // namespace
} // namespace bv::engine
