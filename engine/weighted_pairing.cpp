#include "engine/weighted_pairing.h"

#include "engine/matching.h"
#include "engine/wide_int.h"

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

template <int Limbs>
std::vector<int> LexicographicMatching::solveWith() const
{
    using W = WideInt<Limbs>;
    const std::size_t slots = m_low.size();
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
    edges.reserve(m_edges.size());
    for (const Edge& e : m_edges) {
        W w{0};
        for (std::size_t t = 0; t < e.termCount; ++t) {
            const Term& term = m_terms[e.firstTerm + t];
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
    }
    return MaxWeightMatching<W>(m_vertexCount, std::move(edges)).solve();
}

namespace {

// Bits of the product of the range sizes, exactly: the width the packed weights need.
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

} // namespace

std::vector<int> LexicographicMatching::solve() const
{
    // The packed weight needs the bits of the product of the slot ranges, and the matching
    // six more for doubled weights, dual sums and the sign.
    const long bits = 6 + productBits(m_low, m_high);
    static constexpr long Widths[] = {1, 2, 3, 4, 5, 6, 8, 10, 12, 14, 16, 20, 24, 28, 32, 40, 48, 64, 80, 96, 128, 192, 256};
    long limbs = 0;
    for (long w : Widths) {
        if (bits <= 64 * w) {
            limbs = w;
            break;
        }
    }
    switch (limbs) {
    case 1: return solveWith<1>();
    case 2: return solveWith<2>();
    case 3: return solveWith<3>();
    case 4: return solveWith<4>();
    case 5: return solveWith<5>();
    case 6: return solveWith<6>();
    case 8: return solveWith<8>();
    case 10: return solveWith<10>();
    case 12: return solveWith<12>();
    case 14: return solveWith<14>();
    case 16: return solveWith<16>();
    case 20: return solveWith<20>();
    case 24: return solveWith<24>();
    case 28: return solveWith<28>();
    case 32: return solveWith<32>();
    case 40: return solveWith<40>();
    case 48: return solveWith<48>();
    case 64: return solveWith<64>();
    case 80: return solveWith<80>();
    case 96: return solveWith<96>();
    case 128: return solveWith<128>();
    case 192: return solveWith<192>();
    case 256: return solveWith<256>();
    default: break;
    }
    throw std::length_error("The field is too large to be paired.");
}

} // namespace bv::engine
