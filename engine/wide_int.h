#pragma once

#include <array>
#include <compare>
#include <cstdint>

#if defined(__x86_64__)
#include <x86intrin.h>
#endif

namespace bv::engine {

namespace wide_detail {

// One limb of a carry (borrow) chain; on x86-64 the intrinsics become one adc (sbb) each.
using Limb = unsigned long long;
static_assert(sizeof(Limb) == 8);

inline unsigned char addCarry(unsigned char carry, Limb a, Limb b, Limb& out)
{
#if defined(__x86_64__)
    return _addcarry_u64(carry, a, b, &out);
#else
    const Limb sum = a + b;
    const Limb total = sum + carry;
    out = total;
    return static_cast<unsigned char>((sum < a ? 1 : 0) | (total < sum ? 1 : 0));
#endif
}

inline unsigned char subBorrow(unsigned char borrow, Limb a, Limb b, Limb& out)
{
#if defined(__x86_64__)
    return _subborrow_u64(borrow, a, b, &out);
#else
    const Limb diff = a - b;
    const Limb total = diff - borrow;
    out = total;
    return static_cast<unsigned char>((a < b ? 1 : 0) | (diff < borrow ? 1 : 0));
#endif
}

} // namespace wide_detail

__extension__ typedef __int128 WideWindow;

// Fixed-width two's-complement integer of Limbs x 64 bits. Matching weights pack one field per pairing
// criterion, so they outgrow 64 bits quickly; all operations are exact and wrap only past the width,
// which the weight builder sizes so that it never happens.
template <int Limbs>
class WideInt
{
public:
    static constexpr int Bits = Limbs * 64;
    static constexpr int LimbCount = Limbs;
    using Window = WideWindow;

    constexpr WideInt()
        : m_limb{}
    {
    }
    // Leaves the limbs unset, for results that are written in full at once.
    struct Uninitialized
    {
    };
    explicit WideInt(Uninitialized) {}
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
        unsigned char carry = 0;
        for (int i = 0; i < Limbs; ++i) {
            carry = wide_detail::addCarry(carry, m_limb[i], other.m_limb[i], m_limb[i]);
        }
        return *this;
    }
    WideInt& operator-=(const WideInt& other)
    {
        unsigned char borrow = 0;
        for (int i = 0; i < Limbs; ++i) {
            borrow = wide_detail::subBorrow(borrow, m_limb[i], other.m_limb[i], m_limb[i]);
        }
        return *this;
    }
    // a + b - c in one pass over the limbs: the slack of an edge from two duals and its weight.
    static WideInt sumMinus(const WideInt& a, const WideInt& b, const WideInt& c)
    {
        WideInt r{Uninitialized{}};
        r.assignSumMinus(a, b, c);
        return r;
    }
    // The same, written in place. A hot loop keeps its slack in one variable this way: a returned
    // value is copied with wide moves, which stall on the narrow stores that just wrote it.
    // The sum and the difference are two separate chains, so each stays in the carry flag instead
    // of saving and restoring it at every limb. c must not be *this.
    void assignSumMinus(const WideInt& a, const WideInt& b, const WideInt& c)
    {
        unsigned char carry = 0;
        for (int i = 0; i < Limbs; ++i) {
            carry = wide_detail::addCarry(carry, a.m_limb[i], b.m_limb[i], m_limb[i]);
        }
        unsigned char borrow = 0;
        for (int i = 0; i < Limbs; ++i) {
            borrow = wide_detail::subBorrow(borrow, m_limb[i], c.m_limb[i], m_limb[i]);
        }
    }
    // a + b, written in place; the same reason as assignSumMinus.
    void assignSum(const WideInt& a, const WideInt& b)
    {
        unsigned char carry = 0;
        for (int i = 0; i < Limbs; ++i) {
            carry = wide_detail::addCarry(carry, a.m_limb[i], b.m_limb[i], m_limb[i]);
        }
    }
    // a - b, written in place; the same reason as assignSumMinus. b must not be *this.
    void assignDifference(const WideInt& a, const WideInt& b)
    {
        unsigned char borrow = 0;
        for (int i = 0; i < Limbs; ++i) {
            borrow = wide_detail::subBorrow(borrow, a.m_limb[i], b.m_limb[i], m_limb[i]);
        }
    }
    bool isPositive() const { return !isNegative() && !isZero(); }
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

    // Limb by limb: the comparison of the arrays calls memcmp, slow for a few words.
    friend bool operator==(const WideInt& a, const WideInt& b)
    {
        for (int i = 0; i < Limbs; ++i) {
            if (a.m_limb[i] != b.m_limb[i]) {
                return false;
            }
        }
        return true;
    }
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

    // The value divided by 2^(Bits - 128), rounded down: the top two limbs with the sign. A sum or
    // difference of two numbers has a window within one of the sum or difference of their
    // windows (the carry or borrow from below), as long as no value comes near the full width.
    WideWindow window() const
    {
        if constexpr (Limbs == 1) {
            return static_cast<std::int64_t>(m_limb[0]);
        } else {
            const auto high = static_cast<WideWindow>(static_cast<std::int64_t>(m_limb[Limbs - 1]));
            return high * (static_cast<WideWindow>(1) << 64) + static_cast<WideWindow>(m_limb[Limbs - 2]);
        }
    }

private:
    std::array<wide_detail::Limb, Limbs> m_limb;
};

} // namespace bv::engine
