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
    m_spans.push_back(span < 0 ? -span : span);
    return static_cast<int>(m_spans.size()) - 1;
}

void LexicographicMatching::addEdge(int u, int v)
{
    m_edges.push_back(Edge{u, v, m_terms.size(), 0});
}

void LexicographicMatching::addValue(int slot, std::int64_t value)
{
    if (value == 0) {
        return;
    }
    m_terms.push_back(Term{slot, value});
    ++m_edges.back().termCount;
}

std::vector<std::int64_t> LexicographicMatching::slotSums(const std::vector<int>& mate) const
{
    std::vector<std::int64_t> sums(m_spans.size(), 0);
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
    const std::size_t slots = m_spans.size();
    // Multiplier of slot i = product over the lower slots of (2 * span + 1): room for any sum of
    // them, negative or positive.
    std::vector<W> mult(slots);
    W m{1};
    for (std::size_t k = slots; k-- > 0;) {
        mult[k] = m;
        const auto factor = static_cast<std::uint64_t>(2 * m_spans[k] + 1);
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
            const std::uint64_t magnitude = static_cast<std::uint64_t>(value < 0 ? -value : value);
            if (magnitude >> 32) {
                throw std::logic_error("slot value out of range");
            }
            part *= static_cast<std::uint32_t>(magnitude);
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

std::vector<int> LexicographicMatching::solve() const
{
    // Bits of the packed weight: every slot needs log2(2 * span + 1) bits, and the matching
    // needs four more for doubled weights, dual sums and the sign.
    long bits = 6;
    for (auto span : m_spans) {
        bits += std::bit_width(static_cast<std::uint64_t>(2 * span + 1));
    }
    if (bits <= 64) {
        return solveWith<1>();
    }
    if (bits <= 128) {
        return solveWith<2>();
    }
    if (bits <= 192) {
        return solveWith<3>();
    }
    if (bits <= 256) {
        return solveWith<4>();
    }
    if (bits <= 384) {
        return solveWith<6>();
    }
    if (bits <= 512) {
        return solveWith<8>();
    }
    if (bits <= 768) {
        return solveWith<12>();
    }
    if (bits <= 1024) {
        return solveWith<16>();
    }
    if (bits <= 2048) {
        return solveWith<32>();
    }
    if (bits <= 4096) {
        return solveWith<64>();
    }
    if (bits <= 8192) {
        return solveWith<128>();
    }
    if (bits <= 16384) {
        return solveWith<256>();
    }
    throw std::length_error("The field is too large to be paired.");
}

} // namespace bv::engine
