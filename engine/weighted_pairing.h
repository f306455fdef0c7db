#pragma once

#include <cstdint>
#include <vector>

namespace bv::engine {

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
    std::vector<std::int64_t> m_low; // bounds of each slot's sum
    std::vector<std::int64_t> m_high;
    std::vector<Edge> m_edges;
    std::vector<Term> m_terms;

    template <int Limbs>
    std::vector<int> solveWith() const;
};

} // namespace bv::engine
