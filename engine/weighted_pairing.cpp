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

void LexicographicMatching::addEdge(int u, int v)
{
    m_edges.push_back(Edge{u, v, static_cast<std::uint32_t>(m_terms.size()), 0});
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
    ++m_edges.back().termCount;
}

std::vector<std::int64_t> LexicographicMatching::slotSums(const std::vector<int>& mate) const
{
    std::vector<std::int64_t> sums(m_low.size(), 0);
    for (const Edge& e : m_edges) {
        if (mate[e.u] == e.v) {
            for (std::size_t t = 0; t < e.termCount; ++t) {
                const Term& term = m_terms[e.firstTerm + t];
                sums[term.slot] += term.value;
            }
        }
    }
    return sums;
}

template <class W>
std::optional<std::vector<int>> LexicographicMatching::solveCore(const std::vector<WeightedEdge<W>>& edges,
                                                                 const std::vector<std::size_t>& kept,
                                                                 std::vector<char>* tight) const
{
    const int n = m_vertexCount;
    std::vector<int> compact(static_cast<std::size_t>(n), -1);
    std::vector<int> coreVertex;
    std::vector<int> restIndex(static_cast<std::size_t>(n), -1);
    int restCount = 0;
    for (int v = 0; v < n; ++v) {
        if (m_core[v]) {
            compact[v] = static_cast<int>(coreVertex.size());
            coreVertex.push_back(v);
        } else {
            restIndex[v] = restCount++;
        }
    }
    if (restCount == 0 || restCount % 2 != 0) {
        return std::nullopt;
    }
    // The rest must pair among themselves at one weight, and completely.
    std::vector<WeightedEdge<W>> coreEdges;
    std::vector<std::size_t> coreEdgeIndex;
    std::vector<std::vector<int>> restAdjacency(static_cast<std::size_t>(restCount));
    const W* restWeight = nullptr;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const auto& e = edges[i];
        const bool coreU = m_core[e.u] != 0;
        const bool coreV = m_core[e.v] != 0;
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
    // An odd graph leaves a vertex unmatched, and the duals that prove it would need odd sets
    // reaching into the rest. A stand-in vertex takes the unmatched spare vertex instead, at the
    // rest's weight: once it is matched, every matching that leaves one spare vertex unmatched
    // gains the same, so the optimum is unchanged.
    const int coreCount = static_cast<int>(coreVertex.size());
    const bool standIn = n % 2 != 0;
    if (standIn) {
        for (int c = 0; c < coreCount; ++c) {
            if (m_spare[coreVertex[c]]) {
                coreEdges.push_back(WeightedEdge<W>{c, coreCount, restDual});
            }
        }
    }
    MaxWeightMatching<W> matching(coreCount + (standIn ? 1 : 0), std::move(coreEdges));
    auto coreMate = matching.solve();
    if (standIn) {
        const int taken = coreMate[coreCount];
        if (taken < 0) {
            return std::nullopt;
        }
        coreMate[taken] = -1;
        coreMate.pop_back();
    }
    // Every vertex but the spare one must be matched, or the stand-in may have changed the optimum.
    if (std::count(coreMate.begin(), coreMate.end(), -1) != (standIn ? 1 : 0)) {
        return std::nullopt;
    }
    // With the dual `restDual` on every vertex of the rest, each edge of the rest is tight; the
    // combined duals are optimal when no edge from the core to the rest has negative slack.
    std::vector<char> crossTight;
    if (tight != nullptr) {
        crossTight.assign(edges.size(), 0);
    }
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const auto& e = edges[i];
        const bool coreU = m_core[e.u] != 0;
        if (coreU == (m_core[e.v] != 0)) {
            continue;
        }
        const int c = compact[coreU ? e.u : e.v];
        W slack = matching.vertexDual(c) + restDual;
        slack -= e.weight.twice();
        if (slack.isNegative()) {
            return std::nullopt;
        }
        if (tight != nullptr) {
            crossTight[i] = slack.isZero() ? 1 : 0;
        }
    }
    const auto restMate = maximumCardinalityMatching(restAdjacency);
    std::vector<int> restVertex(static_cast<std::size_t>(restCount));
    for (int v = 0; v < n; ++v) {
        if (restIndex[v] >= 0) {
            restVertex[restIndex[v]] = v;
        }
    }
    std::vector<int> mate(static_cast<std::size_t>(n), -1);
    for (int r = 0; r < restCount; ++r) {
        if (restMate[r] < 0) {
            return std::nullopt;
        }
        mate[restVertex[r]] = restVertex[restMate[r]];
    }
    for (std::size_t c = 0; c < coreVertex.size(); ++c) {
        if (coreMate[c] >= 0) {
            mate[coreVertex[c]] = coreVertex[coreMate[c]];
        }
    }
    if (tight != nullptr) {
        const auto coreTight = matching.tightEdges();
        tight->assign(m_edges.size(), 0);
        for (std::size_t i = 0; i < edges.size(); ++i) {
            const auto& e = edges[i];
            const bool coreU = m_core[e.u] != 0;
            const bool coreV = m_core[e.v] != 0;
            (*tight)[kept[i]] = coreU != coreV ? crossTight[i] : (!coreU ? 1 : 0);
        }
        for (std::size_t j = 0; j < coreEdgeIndex.size(); ++j) {
            (*tight)[kept[coreEdgeIndex[j]]] = coreTight[j];
        }
    }
    return mate;
}

template <int Limbs>
std::vector<int> LexicographicMatching::solveWith(int slotEnd,
                                                  const std::vector<char>* keep,
                                                  std::vector<char>* tight) const
{
    using W = WideInt<Limbs>;
    const auto slots = static_cast<std::size_t>(slotEnd);
    // Multiplier of slot i = product over the lower slots of the sizes of their ranges: no sum
    // of lower slots can outweigh one unit of a higher one.
    std::vector<W> mult(slots);
    W m{1};
    for (std::size_t k = slots; k-- > 0;) {
        mult[k] = m;
        const auto factor = static_cast<std::uint64_t>(m_high[k] - m_low[k] + 1);
        // Factors may exceed 32 bits; split them.
        if (factor >> 32) {
            m *= static_cast<std::uint32_t>(factor >> 32);
            W shifted = m;
            for (int b = 0; b < 32; ++b) {
                shifted = shifted.twice();
            }
            W low = mult[k];
            low *= static_cast<std::uint32_t>(factor & 0xffffffffU);
            m = shifted + low;
        } else {
            m *= static_cast<std::uint32_t>(factor);
        }
    }
    std::vector<WeightedEdge<W>> edges;
    std::vector<std::size_t> kept;
    edges.reserve(m_edges.size());
    for (std::size_t i = 0; i < m_edges.size(); ++i) {
        if (keep != nullptr && !(*keep)[i]) {
            continue;
        }
        const Edge& e = m_edges[i];
        W w{0};
        for (std::size_t t = 0; t < e.termCount; ++t) {
            const Term& term = m_terms[e.firstTerm + t];
            if (term.slot >= slotEnd) {
                continue;
            }
            W part = mult[term.slot];
            const std::int64_t value = term.value;
            part *= static_cast<std::uint32_t>(value < 0 ? -value : value);
            if (value < 0) {
                w -= part;
            } else {
                w += part;
            }
        }
        edges.push_back(WeightedEdge<W>{e.u, e.v, w});
        kept.push_back(i);
    }
    if (!m_core.empty()) {
        if (auto mate = solveCore<W>(edges, kept, tight)) {
            return *mate;
        }
    }
    MaxWeightMatching<W> matching(m_vertexCount, std::move(edges));
    auto mate = matching.solve();
    if (tight != nullptr) {
        const auto tightKept = matching.tightEdges();
        tight->assign(m_edges.size(), 0);
        for (std::size_t j = 0; j < kept.size(); ++j) {
            (*tight)[kept[j]] = tightKept[j];
        }
    }
    return mate;
}

namespace {

// Bits of the product of the range sizes of the first `count` slots, exactly: the width their
// packed weights need.
long productBits(const std::vector<std::int64_t>& low, const std::vector<std::int64_t>& high, std::size_t count)
{
    __extension__ typedef unsigned __int128 Wide;
    std::vector<std::uint64_t> limbs{1};
    for (std::size_t k = 0; k < count; ++k) {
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

// The limbs of the narrowest weight type that holds `count` packed slots, 0 when none does. The
// matching needs six bits more than the packing for doubled weights, dual sums and the sign.
long limbsFor(const std::vector<std::int64_t>& low, const std::vector<std::int64_t>& high, std::size_t count)
{
    const long bits = 6 + productBits(low, high, count);
    static constexpr long Widths[] = {1, 2, 3, 4, 5, 6, 8, 10, 12, 14, 16, 20, 24, 28, 32, 40, 48, 64, 80, 96, 128, 192, 256};
    for (long w : Widths) {
        if (bits <= 64 * w) {
            return w;
        }
    }
    return 0;
}

} // namespace

std::vector<int> LexicographicMatching::solvePacked(int slotEnd,
                                                    const std::vector<char>* keep,
                                                    std::vector<char>* tight) const
{
    switch (limbsFor(m_low, m_high, static_cast<std::size_t>(slotEnd))) {
    case 1: return solveWith<1>(slotEnd, keep, tight);
    case 2: return solveWith<2>(slotEnd, keep, tight);
    case 3: return solveWith<3>(slotEnd, keep, tight);
    case 4: return solveWith<4>(slotEnd, keep, tight);
    case 5: return solveWith<5>(slotEnd, keep, tight);
    case 6: return solveWith<6>(slotEnd, keep, tight);
    case 8: return solveWith<8>(slotEnd, keep, tight);
    case 10: return solveWith<10>(slotEnd, keep, tight);
    case 12: return solveWith<12>(slotEnd, keep, tight);
    case 14: return solveWith<14>(slotEnd, keep, tight);
    case 16: return solveWith<16>(slotEnd, keep, tight);
    case 20: return solveWith<20>(slotEnd, keep, tight);
    case 24: return solveWith<24>(slotEnd, keep, tight);
    case 28: return solveWith<28>(slotEnd, keep, tight);
    case 32: return solveWith<32>(slotEnd, keep, tight);
    case 40: return solveWith<40>(slotEnd, keep, tight);
    case 48: return solveWith<48>(slotEnd, keep, tight);
    case 64: return solveWith<64>(slotEnd, keep, tight);
    case 80: return solveWith<80>(slotEnd, keep, tight);
    case 96: return solveWith<96>(slotEnd, keep, tight);
    case 128: return solveWith<128>(slotEnd, keep, tight);
    case 192: return solveWith<192>(slotEnd, keep, tight);
    case 256: return solveWith<256>(slotEnd, keep, tight);
    default: break;
    }
    throw std::length_error("The field is too large to be paired.");
}

std::vector<int> LexicographicMatching::solve() const
{
    const int slots = slotCount();
    const int leading = std::clamp(m_leading, 0, slots);
    if (leading == 0 || leading == slots
        || limbsFor(m_low, m_high, static_cast<std::size_t>(leading)) == limbsFor(m_low, m_high, static_cast<std::size_t>(slots))) {
        return solvePacked(slots, nullptr, nullptr);
    }
    std::vector<char> tight;
    solvePacked(leading, nullptr, &tight);
    return solvePacked(slots, &tight, nullptr);
}

} // namespace bv::engine
