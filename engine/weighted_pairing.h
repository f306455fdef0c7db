#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace bv::engine {

template <class Weight>
struct WeightedEdge;

// A pairing problem whose quality is a list of criteria compared lexicographically. Each criterion
// (a "slot") sums one small integer per chosen pair; slot 0 is the most significant. The solver
// packs the slots into one exact integer weight per edge, wide enough that no sum of lower slots can
// outweigh one unit of a higher slot, and finds a maximum-weight matching.
class LexicographicMatching
{
public:
    explicit LexicographicMatching(int vertexCount);

    // Adds a slot; `span` bounds |sum of the slot's values over any matching|. Returns its index.
    int addSlot(std::int64_t span);
    // Adds a slot whose sum over any matching lies in [low, high]: a tighter packing for slots
    // whose values all have one sign.
    int addSlot(std::int64_t low, std::int64_t high);

    // Starts a new edge between u and v; slot values are then given by `addValue`.
    void addEdge(int u, int v);
    void addValue(int slot, std::int64_t value);

    // Declares that the slots before `count` are decided first: they are solved alone with narrow
    // weights, and the full solve then keeps only the edges that are tight under that solve's
    // optimal duals, the edges any matching optimal for those slots must use. The optimum is the
    // same; only where several matchings reach it may the one returned differ.
    void setLeadingSlots(int count) { m_leading = count; }

    // Marks the vertices that the answer hinges on. The others must pair among themselves at one
    // weight; the solve then matches the marked vertices alone and keeps that answer only when the
    // duals prove it optimal for the whole graph, with the rest paired among themselves. Otherwise
    // the whole graph is solved. Either way the optimum is exact.
    // With an odd number of vertices, `spare` marks the core vertices that may be left unmatched:
    // the caller's weights must make a matching that leaves just one spare vertex unmatched, where
    // one exists, better than any other.
    void setCore(std::vector<char> core, std::vector<char> spare)
    {
        m_core = std::move(core);
        m_spare = std::move(spare);
    }

    // The partner of every vertex, -1 when unmatched.
    std::vector<int> solve() const;

    int vertexCount() const { return m_vertexCount; }
    int slotCount() const { return static_cast<int>(m_low.size()); }

    // The sum of every slot over the edges that `mate` uses: the exact quality of a matching,
    // to be compared lexicographically.
    std::vector<std::int64_t> slotSums(const std::vector<int>& mate) const;

private:
    struct Term
    {
        int slot;
        std::int32_t value;
    };
    struct Edge
    {
        int u;
        int v;
        std::uint32_t firstTerm;
        std::uint32_t termCount;
    };

    int m_vertexCount;
    int m_leading = 0;
    std::vector<char> m_core;
    std::vector<char> m_spare;
    std::vector<std::int64_t> m_low; // bounds of each slot's sum
    std::vector<std::int64_t> m_high;
    std::vector<Edge> m_edges;
    std::vector<Term> m_terms;

    // Solves with the slots before `slotEnd` packed into Limbs-wide weights, over the edges that
    // `keep` marks (all when null); `tight`, when given, receives the tight edges of the optimum.
    template <int Limbs>
    std::vector<int> solveWith(int slotEnd, const std::vector<char>* keep, std::vector<char>* tight) const;
    template <class W>
    std::optional<std::vector<int>> solveCore(const std::vector<WeightedEdge<W>>& edges,
                                              const std::vector<std::size_t>& kept,
                                              std::vector<char>* tight) const;
    std::vector<int> solvePacked(int slotEnd, const std::vector<char>* keep, std::vector<char>* tight) const;
};

} // namespace bv::engine
