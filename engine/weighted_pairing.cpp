#include "engine/weighted_pairing.h"

#include "engine/cardinality_matching.h"
#include "engine/matching.h"
#include "engine/wide_int.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace bv::engine {

LexicographicMatching::LexicographicMatching(int vertexCount)
    : m_vertexCount(vertexCount)
{
}

int LexicographicMatching::addSlot(std::int64_t span)
{
    const std::int64_t bound = span < 0 ? -span : span;
    return addSlot(-bound, bound);
}

int LexicographicMatching::addSlot(std::int64_t low, std::int64_t high)
{
    m_low.push_back(std::min(low, high));
    m_high.push_back(std::max(low, high));
    return static_cast<int>(m_low.size()) - 1;
}

void LexicographicMatching::shareLastValues()
{
    // An edge lent its values holds no list of its own.
    const bool lent = m_lastSettled;
    m_lastSettled = false;
    if (!lent && m_interning && !m_edges.empty() && m_edges.back().termCount != 0) {
        Edge& e = m_edges.back();
        std::uint64_t hash = 0xcbf29ce484222325ULL;
        for (std::uint32_t t = 0; t < e.termCount; ++t) {
            const Term& term = m_terms[e.firstTerm + t];
            hash = (hash ^ static_cast<std::uint32_t>(term.slot)) * 0x100000001b3ULL;
            hash = (hash ^ static_cast<std::uint32_t>(term.value)) * 0x100000001b3ULL;
        }
        // Looked up before it is added: most lists repeat, and an emplace would allocate a node each time.
        const auto it = m_lists.find(hash);
        if (it == m_lists.end()) {
            m_lists.emplace(hash, static_cast<std::uint32_t>(m_edges.size() - 1));
        } else {
            const Edge& first = m_edges[it->second];
            if (first.termCount == e.termCount
                && std::equal(m_terms.begin() + first.firstTerm,
                              m_terms.begin() + first.firstTerm + first.termCount,
                              m_terms.begin() + e.firstTerm,
                              [](const Term& a, const Term& b) { return a.slot == b.slot && a.value == b.value; })) {
                m_terms.resize(e.firstTerm);
                e.firstTerm = first.firstTerm;
                ++m_listHits;
            }
        }
    }
    if (m_interning && m_edges.size() == 4096 && m_listHits < 2048) {
        m_interning = false;
        m_lists = {};
    }
}

void LexicographicMatching::addEdge(int u, int v)
{
    shareLastValues();
    m_valuesTarget = LastEdge;
    m_edges.push_back(Edge{u, v, static_cast<std::uint32_t>(m_terms.size()), 0});
}

void LexicographicMatching::addEdgeLike(int u, int v, std::size_t like)
{
    shareLastValues();
    const Edge model = m_edges[like];
    m_edges.push_back(Edge{u, v, model.firstTerm, model.termCount});
    m_lastSettled = true;
    m_valuesTarget = LastEdge;
    ++m_listHits;
}

void LexicographicMatching::addValue(int slot, std::int64_t value)
{
    if (value == 0) {
        return;
    }
    // Slot values are counts and ranks, far below 2^31.
    if (value != static_cast<std::int32_t>(value)) {
        throw std::logic_error("slot value out of range");
    }
    m_terms.push_back(Term{slot, static_cast<std::int32_t>(value)});
    if (m_valuesTarget == LastEdge) {
        ++m_edges.back().termCount;
    } else if (m_valuesTarget == RestList) {
        ++m_restValues.termCount;
    } else {
        ++m_crossingValues[m_valuesTarget].termCount;
    }
}

void LexicographicMatching::keepRestImplicit()
{
    m_restImplicit = true;
    m_restPairs.assign(static_cast<std::size_t>(m_vertexCount), {});
    m_crossingValues.assign(static_cast<std::size_t>(m_vertexCount), {});
}

void LexicographicMatching::addRestPair(int u, int v)
{
    m_restPairs[u].push_back(v);
}

void LexicographicMatching::startRestValues()
{
    shareLastValues();
    m_lastSettled = true;
    m_restValues = ValueList{static_cast<std::uint32_t>(m_terms.size()), 0, true};
    m_valuesTarget = RestList;
}

void LexicographicMatching::startCrossingValues(int v)
{
    shareLastValues();
    m_lastSettled = true;
    m_crossingValues[v] = ValueList{static_cast<std::uint32_t>(m_terms.size()), 0, true};
    m_valuesTarget = v;
}

bool LexicographicMatching::uniform() const
{
    if (m_restImplicit) {
        return false; // the pairs left out are not looked at
    }
    if (m_edges.empty()) {
        return true;
    }
    const Edge& first = m_edges.front();
    return std::all_of(m_edges.begin(), m_edges.end(), [&](const Edge& e) {
        return e.termCount == first.termCount
               && (e.firstTerm == first.firstTerm
                   || std::equal(m_terms.begin() + e.firstTerm, m_terms.begin() + e.firstTerm + e.termCount,
                                 m_terms.begin() + first.firstTerm,
                                 [](const Term& a, const Term& b) { return a.slot == b.slot && a.value == b.value; }));
    });
}

std::vector<std::int64_t> LexicographicMatching::slotSums(const std::vector<int>& mate) const
{
    std::vector<std::int64_t> sums(m_low.size(), 0);
    const auto add = [&](std::uint32_t firstTerm, std::uint32_t termCount) {
        for (std::uint32_t t = 0; t < termCount; ++t) {
            const Term& term = m_terms[firstTerm + t];
            sums[term.slot] += term.value;
        }
    };
    for (const Edge& e : m_edges) {
        if (mate[e.u] == e.v) {
            add(e.firstTerm, e.termCount);
        }
    }
    if (m_restImplicit) {
        // The pairs left out: of two rest vertices, or of a core vertex with the rest.
        for (int v = 0; v < m_vertexCount; ++v) {
            const int w = mate[v];
            if (w <= v || w >= m_vertexCount || (m_core[v] && m_core[w])) {
                continue;
            }
            const ValueList& list = !m_core[v] && !m_core[w] ? m_restValues : m_crossingValues[m_core[v] ? v : w];
            add(list.firstTerm, list.termCount);
        }
    }
    return sums;
}

namespace {

// Bits of the product of the range sizes, exactly: the width their packed weights need.
long productBits(const std::vector<std::int64_t>& low, const std::vector<std::int64_t>& high)
{
    __extension__ typedef unsigned __int128 Wide;
    std::vector<std::uint64_t> limbs{1};
    for (std::size_t k = 0; k < low.size(); ++k) {
        const auto factor = static_cast<std::uint64_t>(high[k] - low[k] + 1);
        std::uint64_t carry = 0;
        for (auto& limb : limbs) {
            const Wide product = static_cast<Wide>(limb) * factor + carry;
            limb = static_cast<std::uint64_t>(product);
            carry = static_cast<std::uint64_t>(product >> 64);
        }
        if (carry != 0) {
            limbs.push_back(carry);
        }
    }
    return static_cast<long>(64 * (limbs.size() - 1)) + std::bit_width(limbs.back());
}

constexpr long Widths[] = {1, 2, 3, 4, 5, 6, 8, 10, 12, 14, 16, 20, 24, 28, 32, 40, 48, 64, 80, 96, 128, 192, 256};

// The limbs of the narrowest weight type that holds the packed ranges, 0 when none does. The
// matching needs six bits more than the packing for doubled weights, dual sums and the sign.
long limbsFor(const std::vector<std::int64_t>& low, const std::vector<std::int64_t>& high)
{
    const long bits = 6 + productBits(low, high);
    for (long w : Widths) {
        if (bits <= 64 * w) {
            return w;
        }
    }
    return 0;
}

// The ranges a stage packs: the carried slot first when there is one, then slots [from, to).
void stageRanges(const std::vector<std::int64_t>& low,
                 const std::vector<std::int64_t>& high,
                 int from,
                 int to,
                 std::int64_t priorHigh,
                 std::vector<std::int64_t>& lowOut,
                 std::vector<std::int64_t>& highOut)
{
    lowOut.clear();
    highOut.clear();
    if (priorHigh >= 0) {
        lowOut.push_back(0);
        highOut.push_back(priorHigh);
    }
    lowOut.insert(lowOut.end(), low.begin() + from, low.begin() + to);
    highOut.insert(highOut.end(), high.begin() + from, high.begin() + to);
}

// Multiplier of range i = product over the lower ranges of their sizes: no sum of lower slots can
// outweigh one unit of a higher one.
template <class W>
std::vector<W> multipliers(const std::vector<std::int64_t>& low, const std::vector<std::int64_t>& high)
{
    std::vector<W> mult(low.size());
    W m{1};
    for (std::size_t k = low.size(); k-- > 0;) {
        mult[k] = m;
        const auto factor = static_cast<std::uint64_t>(high[k] - low[k] + 1);
        // Factors may exceed 32 bits; split them.
        if (factor >> 32) {
            m *= static_cast<std::uint32_t>(factor >> 32);
            W shifted = m;
            for (int b = 0; b < 32; ++b) {
                shifted = shifted.twice();
            }
            W lowPart = mult[k];
            lowPart *= static_cast<std::uint32_t>(factor & 0xffffffffU);
            m = shifted + lowPart;
        } else {
            m *= static_cast<std::uint32_t>(factor);
        }
    }
    return mult;
}

// Adds value units of a range of multiplier `mult` to w.
template <class W>
void addPacked(W& w, const W& mult, std::int64_t value)
{
    W part = mult;
    part *= static_cast<std::uint32_t>(value < 0 ? -value : value);
    if (value < 0) {
        w -= part;
    } else {
        w += part;
    }
}

// The scale that breaks the ties of a core's pendants (see solveCoreWithoutRest): a power of two
// above the number of pendants, which is at most one for every core vertex and the stand-in.
std::uint32_t tieScaleFor(const std::vector<char>& core)
{
    const auto bound = static_cast<std::uint32_t>(std::count(core.begin(), core.end(), 1)) + 1;
    std::uint32_t scale = 4;
    while (scale <= bound) {
        scale *= 2;
    }
    return scale;
}

// Whether weights packed from the ranges [low, high] still fit `limbs` once multiplied by tieScale.
bool fitsWithTieScale(std::vector<std::int64_t> low, std::vector<std::int64_t> high, std::uint32_t tieScale, long limbs)
{
    low.push_back(0);
    high.push_back(static_cast<std::int64_t>(tieScale) - 1);
    const long needed = limbsFor(low, high);
    return needed != 0 && needed <= limbs;
}

// What a pendant on a core vertex whose pair into the rest weighs `weight` offers: the weight beyond
// half the rest's pair weight, and with a `tieScale` that times the scale, less one.
template <class W>
W pendantWeight(const W& weight, const W& restWeight, std::uint32_t tieScale)
{
    W want = weight;
    if (tieScale == 0) {
        want -= restWeight.half();
        return want;
    }
    want *= tieScale;
    W halfRest = restWeight;
    halfRest *= tieScale / 2;
    want -= halfRest;
    want -= W{1};
    return want;
}

} // namespace

template <class W>
std::optional<LexicographicMatching::StageResult> LexicographicMatching::solveCore(int vertices,
                                                                                  const std::vector<WeightedEdge<W>>& edges,
                                                                                  bool pendants,
                                                                                  bool next,
                                                                                  std::uint32_t tieScale,
                                                                                  bool& unproven) const
{
    unproven = false;
    // The stand-in vertex, when there is one, belongs to the core.
    const auto inCore = [&](int v) { return v >= m_vertexCount || m_core[v] != 0; };
    std::vector<int> compact(static_cast<std::size_t>(vertices), -1);
    std::vector<int> coreVertex;
    std::vector<int> restIndex(static_cast<std::size_t>(vertices), -1);
    std::vector<int> restVertex;
    for (int v = 0; v < vertices; ++v) {
        if (inCore(v)) {
            compact[v] = static_cast<int>(coreVertex.size());
            coreVertex.push_back(v);
        } else {
            restIndex[v] = static_cast<int>(restVertex.size());
            restVertex.push_back(v);
        }
    }
    const int restCount = static_cast<int>(restVertex.size());
    if (restCount == 0 || restCount % 2 != 0 || vertices % 2 != 0) {
        return std::nullopt;
    }
    // The rest must pair among themselves at one weight, and completely.
    std::vector<WeightedEdge<W>> coreEdges;
    std::vector<std::size_t> coreEdgeIndex;
    std::vector<std::vector<int>> restAdjacency(static_cast<std::size_t>(restCount));
    const W* restWeight = nullptr;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const auto& e = edges[i];
        const bool coreU = inCore(e.u);
        const bool coreV = inCore(e.v);
        if (coreU && coreV) {
            coreEdges.push_back(WeightedEdge<W>{compact[e.u], compact[e.v], e.weight});
            coreEdgeIndex.push_back(i);
        } else if (!coreU && !coreV) {
            if (restWeight == nullptr) {
                restWeight = &e.weight;
            } else if (e.weight != *restWeight) {
                return std::nullopt;
            }
            restAdjacency[restIndex[e.u]].push_back(restIndex[e.v]);
            restAdjacency[restIndex[e.v]].push_back(restIndex[e.u]);
        }
    }
    if (restWeight == nullptr || restWeight->isNegative()) {
        return std::nullopt;
    }
    const W restDual = *restWeight;
    const bool restPositive = restDual.isPositive();
    // Two core vertices that both pair into the rest gain their two edges and cost the rest one
    // of its pairs: half the rest's weight each, beyond the edge. A pendant vertex on every core
    // vertex with an edge into the rest offers just that. When the core's optimum takes none of
    // them, its duals are high enough that no edge into the rest can improve on it. With a
    // `tieScale` the pendants prove the answer on their own (see solveCoreWithoutRest).
    const int coreCount = static_cast<int>(coreVertex.size());
    const bool scaled = tieScale != 0;
    if (scaled) {
        for (auto& e : coreEdges) {
            e.weight *= tieScale;
        }
    }
    std::vector<W> pendant(static_cast<std::size_t>(coreCount), W{0});
    std::vector<char> hasPendant(static_cast<std::size_t>(coreCount), 0);
    for (std::size_t i = 0; (pendants || scaled) && i < edges.size(); ++i) {
        const auto& e = edges[i];
        const bool coreU = inCore(e.u);
        if (coreU == inCore(e.v)) {
            continue;
        }
        const int c = compact[coreU ? e.u : e.v];
        const W want = pendantWeight(e.weight, restDual, tieScale);
        if (want.isPositive() && (!hasPendant[c] || want > pendant[c])) {
            pendant[c] = want;
            hasPendant[c] = 1;
        }
    }
    int pendantCount = 0;
    for (int c = 0; c < coreCount; ++c) {
        if (hasPendant[c]) {
            coreEdges.push_back(WeightedEdge<W>{c, coreCount + pendantCount++, pendant[c]});
        }
    }
    MaxWeightMatching<W> matching(coreCount + pendantCount, std::move(coreEdges));
    auto coreMate = matching.solve();
    // The certificate below is kept simple by asking for a perfect matching of the core alone.
    for (int c = 0; c < coreCount; ++c) {
        if (coreMate[c] < 0) {
            return std::nullopt;
        }
        if (coreMate[c] >= coreCount) {
            unproven = true;
            return std::nullopt;
        }
    }
    coreMate.resize(static_cast<std::size_t>(coreCount));
    // With the dual `restDual` on every vertex of the rest, each edge of the rest is tight; the
    // combined duals are optimal when no edge from the core to the rest has negative slack. Scaled,
    // the pendants have proved the answer already.
    StageResult out;
    if (next) {
        out.tight.assign(edges.size(), 0);
        out.cover.assign(edges.size(), 0);
    }
    for (std::size_t i = 0; !scaled && i < edges.size(); ++i) {
        const auto& e = edges[i];
        const bool coreU = inCore(e.u);
        if (coreU == inCore(e.v)) {
            continue;
        }
        const int c = compact[coreU ? e.u : e.v];
        W slack = matching.vertexDual(c) + restDual;
        slack -= e.weight.twice();
        if (slack.isNegative()) {
            unproven = true;
            return std::nullopt;
        }
        if (next && slack.isZero()) {
            out.tight[i] = 1;
            out.cover[i] = (matching.vertexDual(c).isPositive() ? 1 : 0) + (restPositive ? 1 : 0);
        }
    }
    const auto restMate = maximumCardinalityMatching(restAdjacency);
    out.mate.assign(static_cast<std::size_t>(vertices), -1);
    for (int r = 0; r < restCount; ++r) {
        if (restMate[r] < 0) {
            return std::nullopt;
        }
        out.mate[restVertex[r]] = restVertex[restMate[r]];
    }
    for (std::size_t c = 0; c < coreVertex.size(); ++c) {
        out.mate[coreVertex[c]] = coreVertex[coreMate[c]];
    }
    if (next) {
        const auto core = matching.tightness();
        for (std::size_t i = 0; i < edges.size(); ++i) {
            if (!inCore(edges[i].u) && !inCore(edges[i].v)) {
                out.tight[i] = 1;
                out.cover[i] = restPositive ? 2 : 0;
            }
        }
        for (std::size_t j = 0; j < coreEdgeIndex.size(); ++j) {
            out.tight[coreEdgeIndex[j]] = core.tight[j];
            out.cover[coreEdgeIndex[j]] = core.cover[j];
        }
        out.coverTotal = core.coverTotal + (restPositive ? restCount : 0);
        out.mustMatch.assign(static_cast<std::size_t>(vertices), restPositive ? 1 : 0);
        for (std::size_t c = 0; c < coreVertex.size(); ++c) {
            out.mustMatch[coreVertex[c]] = matching.vertexDual(static_cast<int>(c)).isPositive() ? 1 : 0;
        }
    }
    return out;
}

template <int Limbs>
LexicographicMatching::StageResult LexicographicMatching::solveStageWith(int vertices,
                                                                         const std::vector<ChainEdge>& edges,
                                                                         int from,
                                                                         int to,
                                                                         std::int64_t priorHigh,
                                                                         bool next) const
{
    using W = WideInt<Limbs>;
    std::vector<std::int64_t> low;
    std::vector<std::int64_t> high;
    stageRanges(m_usedLow, m_usedHigh, from, to, priorHigh, low, high);
    const int offset = priorHigh >= 0 ? 1 : 0;
    const std::vector<W> mult = multipliers<W>(low, high);
    const auto addTerm = [&](W& w, std::size_t range, std::int64_t value) {
        addPacked(w, mult[range], value);
    };
    std::vector<WeightedEdge<W>> packed;
    packed.reserve(edges.size());
    W heaviest{1};
    std::vector<std::size_t> standIns;
    for (const ChainEdge& ce : edges) {
        W w{0};
        if (offset == 1 && ce.prior != 0) {
            addTerm(w, 0, ce.prior);
        }
        if (ce.source != StandInEdge) {
            const Edge& e = m_edges[ce.source];
            for (std::size_t t = 0; t < e.termCount; ++t) {
                const Term& term = m_terms[e.firstTerm + t];
                if (term.slot >= from && term.slot < to && m_slotLive[term.slot]) {
                    addTerm(w, static_cast<std::size_t>(term.slot - from + offset), term.value);
                }
            }
            if (w > heaviest) {
                heaviest = w;
            }
        } else {
            standIns.push_back(packed.size());
        }
        packed.push_back(WeightedEdge<W>{ce.u, ce.v, w});
    }
    // The first solve gives the stand-in's edges the heaviest weight: any positive weight keeps
    // the optimum once the stand-in is matched, and a heavy one keeps the duals of the core high
    // enough to prove it. Later solves carry its edges by the leading slot alone.
    if (offset == 0) {
        for (std::size_t i : standIns) {
            packed[i].weight = heaviest;
        }
    }
    // In the first solve the pendants tie with the pairs of the core's lowest vertices among
    // themselves, and a tie taken the pendants' way would only throw the core's answer away; a
    // second try breaks those ties, where no later solve needs the duals.
    if (!m_core.empty()) {
        bool unproven = false;
        if (auto result = solveCore<W>(vertices, packed, from > 0, next, 0, unproven)) {
            return std::move(*result);
        }
        const std::uint32_t tieScale = unproven && !next ? tieScaleFor(m_core) : 0;
        if (tieScale != 0 && fitsWithTieScale(low, high, tieScale, Limbs)) {
            if (auto result = solveCore<W>(vertices, packed, from > 0, next, tieScale, unproven)) {
                return std::move(*result);
            }
        }
    }
    MaxWeightMatching<W> matching(vertices, std::move(packed));
    StageResult out;
    out.mate = matching.solve();
    if (next) {
        auto t = matching.tightness();
        out.tight = std::move(t.tight);
        out.cover = std::move(t.cover);
        out.coverTotal = t.coverTotal;
        out.mustMatch.resize(static_cast<std::size_t>(vertices));
        for (int v = 0; v < vertices; ++v) {
            out.mustMatch[v] = matching.vertexDual(v).isPositive() ? 1 : 0;
        }
    }
    return out;
}

LexicographicMatching::StageResult LexicographicMatching::solveStage(int vertices,
                                                                     const std::vector<ChainEdge>& edges,
                                                                     int from,
                                                                     int to,
                                                                     std::int64_t priorHigh,
                                                                     bool next) const
{
    std::vector<std::int64_t> low;
    std::vector<std::int64_t> high;
    stageRanges(m_usedLow, m_usedHigh, from, to, priorHigh, low, high);
    switch (limbsFor(low, high)) {
    case 1: return solveStageWith<1>(vertices, edges, from, to, priorHigh, next);
    case 2: return solveStageWith<2>(vertices, edges, from, to, priorHigh, next);
    case 3: return solveStageWith<3>(vertices, edges, from, to, priorHigh, next);
    case 4: return solveStageWith<4>(vertices, edges, from, to, priorHigh, next);
    case 5: return solveStageWith<5>(vertices, edges, from, to, priorHigh, next);
    case 6: return solveStageWith<6>(vertices, edges, from, to, priorHigh, next);
    case 8: return solveStageWith<8>(vertices, edges, from, to, priorHigh, next);
    case 10: return solveStageWith<10>(vertices, edges, from, to, priorHigh, next);
    case 12: return solveStageWith<12>(vertices, edges, from, to, priorHigh, next);
    case 14: return solveStageWith<14>(vertices, edges, from, to, priorHigh, next);
    case 16: return solveStageWith<16>(vertices, edges, from, to, priorHigh, next);
    case 20: return solveStageWith<20>(vertices, edges, from, to, priorHigh, next);
    case 24: return solveStageWith<24>(vertices, edges, from, to, priorHigh, next);
    case 28: return solveStageWith<28>(vertices, edges, from, to, priorHigh, next);
    case 32: return solveStageWith<32>(vertices, edges, from, to, priorHigh, next);
    case 40: return solveStageWith<40>(vertices, edges, from, to, priorHigh, next);
    case 48: return solveStageWith<48>(vertices, edges, from, to, priorHigh, next);
    case 64: return solveStageWith<64>(vertices, edges, from, to, priorHigh, next);
    case 80: return solveStageWith<80>(vertices, edges, from, to, priorHigh, next);
    case 96: return solveStageWith<96>(vertices, edges, from, to, priorHigh, next);
    case 128: return solveStageWith<128>(vertices, edges, from, to, priorHigh, next);
    case 192: return solveStageWith<192>(vertices, edges, from, to, priorHigh, next);
    case 256: return solveStageWith<256>(vertices, edges, from, to, priorHigh, next);
    default: break;
    }
    throw std::length_error("The field is too large to be paired.");
}

// The end of the solve that starts at slot `from`: as many slots as fit the width of one solve, and at
// least one. When the criteria need a chain, its first solve runs on the whole graph, so it stays
// narrow: its tight edges leave the wider solves after it a much smaller graph.
int LexicographicMatching::stageEnd(int from, std::int64_t priorHigh) const
{
    const int slots = slotCount();
    std::vector<std::int64_t> low;
    std::vector<std::int64_t> high;
    int budget = m_stageLimbs;
    if (from == 0) {
        stageRanges(m_usedLow, m_usedHigh, 0, slots, priorHigh, low, high);
        const long all = limbsFor(low, high);
        if (all == 0 || all > m_stageLimbs) {
            budget = std::min(FirstStageLimbs, m_stageLimbs);
        }
    }
    int to = std::min(from + 1, slots);
    while (to < slots && std::find(m_boundaries.begin(), m_boundaries.end(), to) == m_boundaries.end()) {
        stageRanges(m_usedLow, m_usedHigh, from, to + 1, priorHigh, low, high);
        const long limbs = limbsFor(low, high);
        if (limbs == 0 || limbs > budget) {
            break;
        }
        ++to;
    }
    return to;
}

std::optional<std::vector<int>> LexicographicMatching::solveChain(bool standIn, Proof* proof) const
{
    const int n = m_vertexCount;
    const int vertices = n + (standIn ? 1 : 0);
    const int slots = slotCount();
    std::vector<ChainEdge> edges;
    std::int64_t priorHigh = -1;
    int from = 0;
    if (m_provenSlots > 0) {
        // Start from the proof: its edges that this problem has, by their cover.
        std::vector<std::uint32_t> index(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), StandInEdge);
        for (std::size_t i = 0; i < m_edges.size(); ++i) {
            const auto u = static_cast<std::size_t>(m_edges[i].u);
            const auto v = static_cast<std::size_t>(m_edges[i].v);
            index[u * static_cast<std::size_t>(n) + v] = index[v * static_cast<std::size_t>(n) + u] = static_cast<std::uint32_t>(i);
        }
        for (std::size_t i = 0; i < m_proof.edges.size(); ++i) {
            const auto [u, v] = m_proof.edges[i];
            if (v < 0) {
                if (standIn) {
                    edges.push_back(ChainEdge{u, n, StandInEdge, m_proof.cover[i]});
                }
                continue;
            }
            const std::uint32_t k = index[static_cast<std::size_t>(u) * static_cast<std::size_t>(n) + static_cast<std::size_t>(v)];
            if (k != StandInEdge) {
                edges.push_back(ChainEdge{m_edges[k].u, m_edges[k].v, k, m_proof.cover[i]});
            }
        }
        priorHigh = m_proof.coverTotal;
        from = std::min(m_provenSlots, slots);
    } else {
        edges.reserve(m_edges.size() + (standIn ? static_cast<std::size_t>(n) : 0));
        for (std::size_t i = 0; i < m_edges.size(); ++i) {
            edges.push_back(ChainEdge{m_edges[i].u, m_edges[i].v, static_cast<std::uint32_t>(i), 0});
        }
        if (standIn) {
            for (int v = 0; v < n; ++v) {
                if (m_spare[v]) {
                    edges.push_back(ChainEdge{v, n, StandInEdge, 0});
                }
            }
        }
    }
    // Pairs in every optimum of the solves so far, taken out of the graph.
    std::vector<std::pair<int, int>> fixed;
    const auto finish = [&](std::vector<int> stageMate, const std::vector<ChainEdge>& tightEdges,
                            const std::vector<std::int32_t>& cover, std::int64_t coverTotal) {
        if (proof != nullptr) {
            // A fixed pair is the only edge at its ends: each with one unit more of the total.
            proof->edges.clear();
            proof->cover.clear();
            for (std::size_t i = 0; i < tightEdges.size(); ++i) {
                proof->edges.emplace_back(tightEdges[i].u, tightEdges[i].v >= n ? -1 : tightEdges[i].v);
                proof->cover.push_back(cover[i]);
            }
            for (const auto& [u, v] : fixed) {
                proof->edges.emplace_back(u, v >= n ? -1 : v);
                proof->cover.push_back(1);
            }
            proof->coverTotal = coverTotal + static_cast<std::int64_t>(fixed.size());
        }
        for (const auto& [u, v] : fixed) {
            stageMate[u] = v;
            stageMate[v] = u;
        }
        std::vector<int> mate(stageMate.begin(), stageMate.begin() + n);
        for (int& partner : mate) {
            if (partner >= n) {
                partner = -1;
            }
        }
        return mate;
    };
    std::vector<int> lastMate;
    while (true) {
        while (from < slots && !m_slotLive[from]) {
            ++from;
        }
        if (from >= slots && !lastMate.empty()) {
            // What is left is the same for every optimum so far.
            std::vector<std::int32_t> cover;
            for (const ChainEdge& e : edges) {
                cover.push_back(e.prior);
            }
            return finish(std::move(lastMate), edges, cover, priorHigh);
        }
        const int to = stageEnd(from, priorHigh);
        int rest = to;
        while (rest < slots && !m_slotLive[rest]) {
            ++rest;
        }
        const bool last = rest >= slots;
        StageResult stage = solveStage(vertices, edges, from, to, priorHigh, !last || proof != nullptr);
        if (standIn && from == 0) {
            // The stand-in keeps the optimum only when it takes a spare vertex and leaves no one
            // else unmatched: then, as the caller's weights promise, every optimum leaves just one
            // spare vertex unmatched.
            if (stage.mate[n] < 0 || std::find(stage.mate.begin(), stage.mate.end(), -1) != stage.mate.end()) {
                return std::nullopt;
            }
        }
        if (last) {
            std::vector<ChainEdge> tightEdges;
            std::vector<std::int32_t> cover;
            if (proof != nullptr) {
                for (std::size_t i = 0; i < edges.size(); ++i) {
                    if (stage.tight[i]) {
                        tightEdges.push_back(edges[i]);
                        cover.push_back(stage.cover[i]);
                    }
                }
            }
            return finish(std::move(stage.mate), tightEdges, cover, stage.coverTotal);
        }
        std::vector<ChainEdge> kept;
        kept.reserve(edges.size());
        for (std::size_t i = 0; i < edges.size(); ++i) {
            if (stage.tight[i]) {
                kept.push_back(ChainEdge{edges[i].u, edges[i].v, edges[i].source, stage.cover[i]});
            }
        }
        priorHigh = stage.coverTotal - settleForcedPairs(vertices, kept, stage.mustMatch, fixed);
        dropSettledSlots(vertices, kept, stage.mustMatch, rest);
        edges = std::move(kept);
        lastMate = std::move(stage.mate);
        from = to;
    }
}

// A vertex that every optimum matches, with one edge left, is matched along it in every optimum: the
// pair leaves the graph, and the cover it takes leaves the total. Returns that cover.
std::int64_t LexicographicMatching::settleForcedPairs(int vertices,
                                                      std::vector<ChainEdge>& edges,
                                                      const std::vector<char>& mustMatch,
                                                      std::vector<std::pair<int, int>>& fixed) const
{
    std::vector<int> degree(static_cast<std::size_t>(vertices), 0);
    for (const ChainEdge& e : edges) {
        ++degree[e.u];
        ++degree[e.v];
    }
    std::vector<int> start(static_cast<std::size_t>(vertices) + 1, 0);
    for (int v = 0; v < vertices; ++v) {
        start[v + 1] = start[v] + degree[v];
    }
    std::vector<int> incident(static_cast<std::size_t>(start[vertices]));
    {
        std::vector<int> at(start.begin(), start.end() - 1);
        for (std::size_t i = 0; i < edges.size(); ++i) {
            incident[at[edges[i].u]++] = static_cast<int>(i);
            incident[at[edges[i].v]++] = static_cast<int>(i);
        }
    }
    std::vector<char> gone(edges.size(), 0);
    std::vector<char> taken(static_cast<std::size_t>(vertices), 0);
    std::vector<int> queue;
    for (int v = 0; v < vertices; ++v) {
        if (mustMatch[v] && degree[v] == 1) {
            queue.push_back(v);
        }
    }
    std::vector<std::pair<int, int>> found;
    std::int64_t cover = 0;
    while (!queue.empty()) {
        const int s = queue.back();
        queue.pop_back();
        if (taken[s] || degree[s] != 1) {
            continue;
        }
        int edge = -1;
        for (int q = start[s]; q < start[s + 1]; ++q) {
            if (!gone[incident[q]]) {
                edge = incident[q];
                break;
            }
        }
        const int j = edges[edge].u == s ? edges[edge].v : edges[edge].u;
        found.emplace_back(s, j);
        cover += edges[edge].prior;
        taken[s] = taken[j] = 1;
        for (const int x : {s, j}) {
            for (int q = start[x]; q < start[x + 1]; ++q) {
                const int i = incident[q];
                if (gone[i]) {
                    continue;
                }
                gone[i] = 1;
                const int other = edges[i].u == x ? edges[i].v : edges[i].u;
                --degree[x];
                --degree[other];
                if (!taken[other] && mustMatch[other]) {
                    if (degree[other] == 0) {
                        return 0; // cannot be: leave the graph as it is
                    }
                    if (degree[other] == 1) {
                        queue.push_back(other);
                    }
                }
            }
        }
    }
    if (found.empty()) {
        return 0;
    }
    std::size_t out = 0;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (!gone[i]) {
            edges[out++] = edges[i];
        }
    }
    edges.resize(out);
    fixed.insert(fixed.end(), found.begin(), found.end());
    return cover;
}

// A slot whose values all lie on edges at one vertex that every optimum matches, alike on every edge
// left there, sums to the same over every optimum so far (no edge left adds to it at all is the same):
// it has nothing left to decide.
void LexicographicMatching::dropSettledSlots(int vertices,
                                             const std::vector<ChainEdge>& edges,
                                             const std::vector<char>& mustMatch,
                                             int from) const
{
    const int slots = slotCount();
    std::vector<int> anchorA(static_cast<std::size_t>(slots), -2);
    std::vector<int> anchorB(static_cast<std::size_t>(slots), -2);
    for (const ChainEdge& ce : edges) {
        if (ce.source == StandInEdge) {
            continue;
        }
        const Edge& e = m_edges[ce.source];
        for (std::uint32_t t = 0; t < e.termCount; ++t) {
            const int k = m_terms[e.firstTerm + t].slot;
            if (k < from || !m_slotLive[k]) {
                continue;
            }
            if (anchorA[k] == -2) {
                anchorA[k] = e.u;
                anchorB[k] = e.v;
                continue;
            }
            if (anchorA[k] != e.u && anchorA[k] != e.v) {
                anchorA[k] = -1;
            }
            if (anchorB[k] != e.u && anchorB[k] != e.v) {
                anchorB[k] = -1;
            }
        }
    }
    std::vector<std::vector<int>> incident;
    const auto valueAt = [&](const ChainEdge& ce, int k) {
        if (ce.source == StandInEdge) {
            return std::int32_t{0};
        }
        const Edge& e = m_edges[ce.source];
        for (std::uint32_t t = 0; t < e.termCount; ++t) {
            if (m_terms[e.firstTerm + t].slot == k) {
                return m_terms[e.firstTerm + t].value;
            }
        }
        return std::int32_t{0};
    };
    const auto alike = [&](int s, int k) {
        if (s < 0 || !mustMatch[s]) {
            return false;
        }
        if (incident.empty()) {
            incident.resize(static_cast<std::size_t>(vertices));
            for (std::size_t i = 0; i < edges.size(); ++i) {
                incident[edges[i].u].push_back(static_cast<int>(i));
                incident[edges[i].v].push_back(static_cast<int>(i));
            }
        }
        const auto& list = incident[s];
        for (std::size_t q = 1; q < list.size(); ++q) {
            if (valueAt(edges[list[q]], k) != valueAt(edges[list[0]], k)) {
                return false;
            }
        }
        return true;
    };
    for (int k = from; k < slots; ++k) {
        if (!m_slotLive[k]) {
            continue;
        }
        if (anchorA[k] == -2 || alike(anchorA[k], k) || alike(anchorB[k], k)) {
            m_slotLive[k] = 0;
            m_usedLow[k] = 0;
            m_usedHigh[k] = 0;
        }
    }
}

std::vector<int> LexicographicMatching::solve(Proof* proof) const
{
    if (m_restImplicit) {
        throw std::logic_error("a problem without the pairs of its rest is solved by solveWithoutRest");
    }
    // A slot that no edge adds to sums to nothing: it takes no room in the weights.
    m_usedLow.assign(m_low.size(), 0);
    m_usedHigh.assign(m_high.size(), 0);
    m_slotLive.assign(m_low.size(), 0);
    for (const Term& term : m_terms) {
        m_usedLow[term.slot] = m_low[term.slot];
        m_usedHigh[term.slot] = m_high[term.slot];
        m_slotLive[term.slot] = 1;
    }
    if (m_provenSlots > 0) {
        // A proof made with the stand-in carries it on.
        const bool standIn = std::any_of(m_proof.edges.begin(), m_proof.edges.end(), [](const auto& e) { return e.second < 0; });
        return *solveChain(standIn, proof);
    }
    // An odd graph leaves a vertex unmatched, and the duals that prove a core's answer would need
    // odd sets reaching into the rest. A stand-in vertex joined to the spare vertices takes the
    // unmatched one's place, so that the graph is even.
    if (!m_core.empty() && m_vertexCount % 2 != 0 && std::find(m_core.begin(), m_core.end(), 0) != m_core.end()
        && std::find(m_spare.begin(), m_spare.end(), 1) != m_spare.end()) {
        if (auto mate = solveChain(true, proof)) {
            return *mate;
        }
    }
    return *solveChain(false, proof);
}

bool LexicographicMatching::restCanBeLeftOut() const
{
    // As solve does: an odd graph takes the stand-in, joined to the spare vertices; without one the
    // solve would leave the core.
    if (m_core.empty() || std::find(m_core.begin(), m_core.end(), 0) == m_core.end()) {
        return false;
    }
    return m_vertexCount % 2 == 0 || std::find(m_spare.begin(), m_spare.end(), 1) != m_spare.end();
}

std::optional<std::vector<int>> LexicographicMatching::solveWithoutRest() const
{
    if (!m_restImplicit || m_provenSlots > 0 || m_core.empty()) {
        return std::nullopt;
    }
    m_usedLow.assign(m_low.size(), 0);
    m_usedHigh.assign(m_high.size(), 0);
    m_slotLive.assign(m_low.size(), 0);
    for (const Term& term : m_terms) {
        m_usedLow[term.slot] = m_low[term.slot];
        m_usedHigh[term.slot] = m_high[term.slot];
        m_slotLive[term.slot] = 1;
    }
    if (!restCanBeLeftOut()) {
        return std::nullopt;
    }
    const int n = m_vertexCount;
    const bool standIn = n % 2 != 0;
    // One solve only: a chain carries the pairs of the rest from solve to solve.
    const int slots = slotCount();
    int from = 0;
    while (from < slots && !m_slotLive[from]) {
        ++from;
    }
    if (from >= slots) {
        return std::nullopt;
    }
    const int to = stageEnd(from, -1);
    int rest = to;
    while (rest < slots && !m_slotLive[rest]) {
        ++rest;
    }
    if (rest < slots) {
        return std::nullopt;
    }
    const int vertices = n + (standIn ? 1 : 0);
    std::vector<std::int64_t> low;
    std::vector<std::int64_t> high;
    stageRanges(m_usedLow, m_usedHigh, from, to, -1, low, high);
    const long limbs = limbsFor(low, high);
    const auto solveWidth = [&](std::uint32_t tieScale, bool& unproven) -> std::optional<std::vector<int>> {
        switch (limbs) {
        case 1: return solveCoreWithoutRest<1>(vertices, from, to, tieScale, unproven);
        case 2: return solveCoreWithoutRest<2>(vertices, from, to, tieScale, unproven);
        case 3: return solveCoreWithoutRest<3>(vertices, from, to, tieScale, unproven);
        case 4: return solveCoreWithoutRest<4>(vertices, from, to, tieScale, unproven);
        default: return std::nullopt; // wider criteria are solved as a chain
        }
    };
    bool unproven = false;
    std::optional<std::vector<int>> mate = solveWidth(0, unproven);
    // When the duals do not prove the core's answer, the pendants may, as solveStageWith tries too.
    const std::uint32_t tieScale = !mate && unproven ? tieScaleFor(m_core) : 0;
    if (tieScale != 0 && fitsWithTieScale(low, high, tieScale, limbs)) {
        mate = solveWidth(tieScale, unproven);
    }
    if (!mate) {
        return std::nullopt;
    }
    if (standIn && from == 0 && ((*mate)[n] < 0 || std::find(mate->begin(), mate->end(), -1) != mate->end())) {
        return std::nullopt;
    }
    mate->resize(static_cast<std::size_t>(n));
    for (int& partner : *mate) {
        if (partner >= n) {
            partner = -1;
        }
    }
    return mate;
}

// The one solve of a problem without the pairs of its rest, as solveStageWith and solveCore would do
// it with them: the same core graph, pendants and proof, with the rest's pairs and the pairs into it
// weighed from their lists. The partner of every vertex, the stand-in included, or nothing when the
// core's answer is not proved for the whole graph; `unproven` then tells whether the core's answer
// was found but not proved.
//
// With a `tieScale`, the proof is by pendants alone. A matching of the whole graph that takes k pairs
// into the rest leaves at most (|rest| - k) / 2 pairs of the rest, each worth r, the rest's weight; so
// it is worth at most the core's pairs, plus c - r/2 for every pair into the rest of weight c, plus
// |rest| r/2. A pendant of weight c - r/2 on every core vertex whose pairs into the rest weigh c
// bounds all of them, and a core answer that takes no pendant, with the rest paired whole, reaches
// that bound. Pendants that tie would be taken as readily as the core's own pairs, so every weight is
// multiplied by the scale and every pendant made one less: the scale, above the number of pendants,
// keeps the optimum of the integer weights, and a pendant is taken only where it truly gains.
template <int Limbs>
std::optional<std::vector<int>>
LexicographicMatching::solveCoreWithoutRest(int vertices, int from, int to, std::uint32_t tieScale, bool& unproven) const
{
    unproven = false;
    using W = WideInt<Limbs>;
    const int n = m_vertexCount;
    std::vector<std::int64_t> low;
    std::vector<std::int64_t> high;
    stageRanges(m_usedLow, m_usedHigh, from, to, -1, low, high);
    const std::vector<W> mult = multipliers<W>(low, high);
    const auto pack = [&](std::uint32_t firstTerm, std::uint32_t termCount) {
        W w{0};
        for (std::uint32_t t = 0; t < termCount; ++t) {
            const Term& term = m_terms[firstTerm + t];
            if (term.slot >= from && term.slot < to && m_slotLive[term.slot]) {
                addPacked(w, mult[static_cast<std::size_t>(term.slot - from)], term.value);
            }
        }
        return w;
    };
    const auto inCore = [&](int v) {
        return v >= n || m_core[v] != 0;
    };
    std::vector<int> compact(static_cast<std::size_t>(vertices), -1);
    std::vector<int> coreVertex;
    std::vector<int> restIndex(static_cast<std::size_t>(vertices), -1);
    std::vector<int> restVertex;
    for (int v = 0; v < vertices; ++v) {
        if (inCore(v)) {
            compact[v] = static_cast<int>(coreVertex.size());
            coreVertex.push_back(v);
        } else {
            restIndex[v] = static_cast<int>(restVertex.size());
            restVertex.push_back(v);
        }
    }
    const int restCount = static_cast<int>(restVertex.size());
    const int coreCount = static_cast<int>(coreVertex.size());
    if (restCount == 0 || restCount % 2 != 0 || vertices % 2 != 0 || !m_restValues.present) {
        return std::nullopt;
    }
    W heaviest{1};
    std::vector<WeightedEdge<W>> coreEdges;
    coreEdges.reserve(m_edges.size() + static_cast<std::size_t>(vertices - n) * static_cast<std::size_t>(n));
    for (const Edge& e : m_edges) {
        const W w = pack(e.firstTerm, e.termCount);
        if (w > heaviest) {
            heaviest = w;
        }
        coreEdges.push_back(WeightedEdge<W>{compact[e.u], compact[e.v], w});
    }
    const W restWeight = pack(m_restValues.firstTerm, m_restValues.termCount);
    if (restWeight > heaviest) {
        heaviest = restWeight;
    }
    std::vector<W> crossing(static_cast<std::size_t>(n), W{0});
    for (int v = 0; v < n; ++v) {
        if (m_crossingValues[v].present) {
            crossing[v] = pack(m_crossingValues[v].firstTerm, m_crossingValues[v].termCount);
            if (crossing[v] > heaviest) {
                heaviest = crossing[v];
            }
        }
    }
    // The stand-in's edges take the heaviest weight, as in the first solve of a chain; those to spare
    // vertices of the rest lead out of the core like the pairs of a core vertex with the rest.
    bool standInCrossing = false;
    for (int v = 0; v < n && vertices > n; ++v) {
        if (m_spare[v]) {
            if (m_core[v]) {
                coreEdges.push_back(WeightedEdge<W>{compact[v], compact[n], heaviest});
            } else {
                standInCrossing = true;
            }
        }
    }
    if (restWeight.isNegative()) {
        return std::nullopt;
    }
    const W restDual = restWeight;
    const bool scaled = tieScale != 0;
    if (scaled) {
        for (auto& e : coreEdges) {
            e.weight *= tieScale;
        }
    }
    // The pendant of a core vertex whose pairs into the rest weigh `weight`, when it could gain.
    int pendantCount = 0;
    const auto addPendant = [&](int c, const W& weight) {
        const W want = pendantWeight(weight, restDual, tieScale);
        if (want.isPositive()) {
            coreEdges.push_back(WeightedEdge<W>{c, coreCount + pendantCount++, want});
        }
    };
    // Unscaled, pendants only where a solve starts after criteria it skips, as solveCore offers them.
    const bool pendants = scaled || from > 0;
    for (int v = 0; v < n && pendants; ++v) {
        if (m_crossingValues[v].present) {
            addPendant(compact[v], crossing[v]);
        }
    }
    if (pendants && standInCrossing) {
        addPendant(compact[n], heaviest);
    }
    MaxWeightMatching<W> matching(coreCount + pendantCount, std::move(coreEdges));
    auto coreMate = matching.solve();
    for (int c = 0; c < coreCount; ++c) {
        if (coreMate[c] < 0) {
            return std::nullopt;
        }
        if (coreMate[c] >= coreCount) {
            unproven = true;
            return std::nullopt;
        }
    }
    for (int v = 0; v < n && !scaled; ++v) {
        if (m_crossingValues[v].present) {
            W slack = matching.vertexDual(compact[v]) + restDual;
            slack -= crossing[v].twice();
            if (slack.isNegative()) {
                unproven = true;
                return std::nullopt;
            }
        }
    }
    if (standInCrossing && !scaled) {
        W slack = matching.vertexDual(compact[n]) + restDual;
        slack -= heaviest.twice();
        if (slack.isNegative()) {
            unproven = true;
            return std::nullopt;
        }
    }
    std::vector<int> mate(static_cast<std::size_t>(vertices), -1);
    if (!m_restPairing.empty()) {
        for (const int r : restVertex) {
            const int partner = m_restPairing[r];
            if (partner < 0 || partner >= n || m_core[partner] != 0 || m_restPairing[partner] != r) {
                return std::nullopt;
            }
            mate[r] = partner;
        }
    } else {
        std::vector<std::vector<int>> restAdjacency(static_cast<std::size_t>(restCount));
        for (int u = 0; u < n; ++u) {
            for (const int v : m_restPairs[u]) {
                restAdjacency[restIndex[u]].push_back(restIndex[v]);
                restAdjacency[restIndex[v]].push_back(restIndex[u]);
            }
        }
        const auto restMate = maximumCardinalityMatching(restAdjacency);
        for (int r = 0; r < restCount; ++r) {
            if (restMate[r] < 0) {
                return std::nullopt;
            }
            mate[restVertex[r]] = restVertex[restMate[r]];
        }
    }
    for (int c = 0; c < coreCount; ++c) {
        mate[coreVertex[c]] = coreVertex[coreMate[c]];
    }
    return mate;
}

} // namespace bv::engine
