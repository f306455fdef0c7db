#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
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
    // Adds an edge between u and v with the values of edge `like`, added before: a caller that knows
    // two pairs alike spares the values and their lookup.
    void addEdgeLike(int u, int v, std::size_t like);
    std::size_t edgeCount() const { return m_edges.size(); }

    // The pairs that touch the vertices outside the core (see setCore) may be left out of the edge
    // list when every pair of two such vertices carries one list of values, and every pair of a core
    // vertex with them one list for that core vertex: the caller names the pairs of the rest and gives
    // each list once. Such a problem is answered by solveWithoutRest, which finds the core's answer and
    // its proof for the whole graph, or nothing when the pairs left out are needed after all (the proof
    // fails, or the criteria need a chain of solves); slotSums counts the pairs left out as well.
    // keepRestImplicit comes after setCore and before any edge.
    void keepRestImplicit();
    // Whether the core (see setCore) leaves a rest that solveWithoutRest can do without.
    bool restCanBeLeftOut() const;
    bool restLeftOut() const { return m_restImplicit; }
    void addRestPair(int u, int v);
    // Instead of the pairs of the rest, a pairing of the rest among themselves by those pairs: the
    // partner of every vertex of the rest, -1 when they do not pair whole. A caller that can pair the
    // rest without listing its pairs spares the list, which is most of a large graph.
    void setRestPairing(std::vector<int> mate) { m_restPairing = std::move(mate); }
    // The values of every pair of the rest, then of every pair of core vertex v with the rest, follow
    // by addValue.
    void startRestValues();
    void startCrossingValues(int v);
    std::optional<std::vector<int>> solveWithoutRest() const;

    // The widest weight, in 64-bit limbs, that one solve may use. Criteria that need more are
    // decided in a chain of solves: each packs as many slots as fit, and what its optimal duals say
    // of every optimal matching (which edges they may use, which vertices and blossoms they must
    // fill) is carried to the next as one narrow leading slot over the edges still allowed. The
    // optimum is the same as one wide solve would find; only where several matchings reach it may
    // the one returned differ.
    void setStageLimbs(int limbs) { m_stageLimbs = limbs; }
    // Makes a solve of the chain end before slot `slot`: criteria whose optimum is far from unique
    // are settled first on their own, which is quick, and the narrower criteria after them then
    // work on the edges that optimum leaves.
    void addStageBoundary(int slot) { m_boundaries.push_back(slot); }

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

    // What a solve proves about every one of its optimal matchings: the edges they may use, each
    // with its cover, and the cover total they all reach (see the chain of solves above). A later
    // problem whose leading slots are these criteria over fewer vertices can start from it.
    // An edge to -1 joins a vertex to the stand-in of an odd graph.
    struct Proof
    {
        std::vector<std::pair<int, int>> edges;
        std::vector<std::int32_t> cover;
        std::int64_t coverTotal = 0;
    };

    // The partner of every vertex, -1 when unmatched; `proof`, when given, receives what the
    // solve proves about every optimum.
    std::vector<int> solve(Proof* proof = nullptr) const;

    // Declares the slots before `slots` decided: the optimal matchings for them are exactly the
    // matchings of the proof's edges that reach its cover total. The solve then starts there.
    void setProof(int slots, Proof proof)
    {
        m_provenSlots = slots;
        m_proof = std::move(proof);
    }

    int vertexCount() const { return m_vertexCount; }
    // Whether every edge carries the same values: then every matching with the most edges is best.
    bool uniform() const;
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
    static constexpr int FirstStageLimbs = 4;
    int m_stageLimbs = 12;
    int m_provenSlots = 0;
    Proof m_proof;
    std::vector<int> m_boundaries;
    std::vector<char> m_core;
    std::vector<char> m_spare;
    std::vector<std::int64_t> m_low; // bounds of each slot's sum
    std::vector<std::int64_t> m_high;
    // The bounds a solve packs: those of the slots some edge adds to, nothing for the others.
    mutable std::vector<std::int64_t> m_usedLow;
    mutable std::vector<std::int64_t> m_usedHigh;
    std::vector<Edge> m_edges;
    std::vector<Term> m_terms;
    // Edges often carry the same values (pairs of players alike for the criteria): each distinct list
    // is held once. Given up when few lists repeat, as with the tie-breaks, which differ for every pair.
    std::unordered_map<std::uint64_t, std::uint32_t> m_lists; // hash -> the edge that first held it
    std::size_t m_listHits = 0;
    bool m_interning = true;
    bool m_lastSettled = false; // the last edge needs no sharing: its values are another's, or shared
    void shareLastValues();

    // The pairs left out (see keepRestImplicit).
    struct ValueList
    {
        std::uint32_t firstTerm = 0;
        std::uint32_t termCount = 0;
        bool present = false;
    };
    bool m_restImplicit = false;
    std::vector<std::vector<int>> m_restPairs; // by vertex: the later rest vertices it pairs with
    std::vector<int> m_restPairing;            // or a pairing of the rest, by vertex
    ValueList m_restValues;
    std::vector<ValueList> m_crossingValues; // by core vertex
    static constexpr int LastEdge = -2;
    static constexpr int RestList = -1;
    int m_valuesTarget =
        LastEdge; // where addValue adds: the last edge, the rest's list, or the crossing list of a vertex
    int stageEnd(int from, std::int64_t priorHigh) const;
    template <int Limbs>
    std::optional<std::vector<int>>
    solveCoreWithoutRest(int vertices, int from, int to, std::uint32_t tieScale, bool& unproven) const;

    // One edge of a solve in the chain: an edge of the problem, or one to the stand-in vertex
    // that takes the place of the unmatched vertex of an odd graph.
    static constexpr std::uint32_t StandInEdge = 0xffffffffU;
    struct ChainEdge
    {
        int u;
        int v;
        std::uint32_t source; // index in m_edges, or StandInEdge
        std::int32_t prior;   // the leading slot carried from the solve before
    };
    struct StageResult
    {
        std::vector<int> mate;
        std::vector<char> tight;
        std::vector<std::int32_t> cover;
        std::int64_t coverTotal = 0;
        std::vector<char> mustMatch; // vertices of positive dual: every optimum matches them
    };
    std::optional<std::vector<int>> solveChain(bool standIn, Proof* proof) const;
    std::int64_t settleForcedPairs(int vertices,
                                   std::vector<ChainEdge>& edges,
                                   const std::vector<char>& mustMatch,
                                   std::vector<std::pair<int, int>>& fixed) const;
    void dropSettledSlots(int vertices, const std::vector<ChainEdge>& edges, const std::vector<char>& mustMatch, int from) const;
    // The slots still to decide in the chain being solved; a slot whose sum is the same over every
    // matching that the solves so far leave drops out.
    mutable std::vector<char> m_slotLive;
    StageResult solveStage(int vertices, const std::vector<ChainEdge>& edges, int from, int to, std::int64_t priorHigh, bool next) const;
    template <int Limbs>
    StageResult solveStageWith(int vertices, const std::vector<ChainEdge>& edges, int from, int to, std::int64_t priorHigh, bool next) const;
    template <class W>
    std::optional<StageResult> solveCore(int vertices,
                                         const std::vector<WeightedEdge<W>>& edges,
                                         bool pendants,
                                         bool next,
                                         std::uint32_t tieScale,
                                         bool& unproven) const;
};

} // namespace bv::engine
