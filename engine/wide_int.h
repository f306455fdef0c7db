#pragma once

#include <array>
#include <compare>
#include <cstdint>

namespace bv::engine {

// Fixed-width two's-complement integer of Limbs x 64 bits. Matching weights pack one field per pairing
// criterion, so they outgrow 64 bits quickly; all operations are exact and wrap only past the width,
// which the weight builder sizes so that it never happens.
template <int Limbs>
class WideInt
{
public:
    static constexpr int Bits = Limbs * 64;

    constexpr WideInt() = default;
    constexpr WideInt(std::int64_t value) // NOLINT: implicit by design, like a built-in integer
    {
        m_limb[0] = static_cast<std::uint64_t>(value);
        const std::uint64_t fill = value < 0 ? ~std::uint64_t{0} : 0;
        for (int i = 1; i < Limbs; ++i) {
            m_limb[i] = fill;
        }
    }

    bool isNegative() const { return (m_limb[Limbs - 1] >> 63) != 0; }
    bool isZero() const
    {
        for (auto limb : m_limb) {
            if (limb != 0) {
                return false;
            }
        }
        return true;
    }

    WideInt& operator+=(const WideInt& other)
    {
        unsigned carry = 0;
        for (int i = 0; i < Limbs; ++i) {
            const std::uint64_t a = m_limb[i];
            const std::uint64_t sum = a + other.m_limb[i];
            const unsigned c1 = sum < a ? 1U : 0U;
            const std::uint64_t total = sum + carry;
            const unsigned c2 = total < sum ? 1U : 0U;
            m_limb[i] = total;
            carry = c1 | c2;
        }
        return *this;
    }
    WideInt& operator-=(const WideInt& other)
    {
        unsigned borrow = 0;
        for (int i = 0; i < Limbs; ++i) {
            const std::uint64_t a = m_limb[i];
            const std::uint64_t diff = a - other.m_limb[i];
            const unsigned b1 = a < other.m_limb[i] ? 1U : 0U;
            const std::uint64_t total = diff - borrow;
            const unsigned b2 = diff < borrow ? 1U : 0U;
            m_limb[i] = total;
            borrow = b1 | b2;
        }
        return *this;
    }
    friend WideInt operator+(WideInt a, const WideInt& b) { return a += b; }
    friend WideInt operator-(WideInt a, const WideInt& b) { return a -= b; }
    WideInt operator-() const { return WideInt{} - *this; }

    // Multiplication by a small non-negative factor, enough to build packed weights.
    WideInt& operator*=(std::uint32_t factor)
    {
        std::uint64_t carry = 0;
        for (int i = 0; i < Limbs; ++i) {
            const std::uint64_t lo = m_limb[i] & 0xffffffffU;
            const std::uint64_t hi = m_limb[i] >> 32;
            const std::uint64_t pLo = lo * factor + (carry & 0xffffffffU);
            const std::uint64_t pHi = hi * factor + (carry >> 32) + (pLo >> 32);
            m_limb[i] = (pLo & 0xffffffffU) | (pHi << 32);
            carry = pHi >> 32;
        }
        return *this;
    }

    // Arithmetic shift right by one: halves exactly for even values.
    WideInt half() const
    {
        WideInt r;
        for (int i = 0; i < Limbs; ++i) {
            std::uint64_t v = m_limb[i] >> 1;
            if (i + 1 < Limbs) {
                v |= m_limb[i + 1] << 63;
            } else {
                v |= m_limb[i] & (std::uint64_t{1} << 63);
            }
            r.m_limb[i] = v;
        }
        return r;
    }
    WideInt twice() const { return *this + *this; }

    friend bool operator==(const WideInt& a, const WideInt& b) { return a.m_limb == b.m_limb; }
    friend std::strong_ordering operator<=>(const WideInt& a, const WideInt& b)
    {
        const bool na = a.isNegative();
        const bool nb = b.isNegative();
        if (na != nb) {
            return na ? std::strong_ordering::less : std::strong_ordering::greater;
        }
        for (int i = Limbs - 1; i >= 0; --i) {
            if (a.m_limb[i] != b.m_limb[i]) {
                return a.m_limb[i] < b.m_limb[i] ? std::strong_ordering::less : std::strong_ordering::greater;
            }
        }
        return std::strong_ordering::equal;
    }

    std::uint64_t limb(int i) const { return m_limb[i]; }

private:
    std::array<std::uint64_t, Limbs> m_limb{};
};

} // namespace bv::engine
