#include "standings/fraction.h"

#include "core/errors.h"

#include <cmath>
#include <utility>

namespace bv::standings {

namespace {

mpz_class toMpz(std::int64_t value)
{
    // mpz_class has no portable int64 constructor (long may be 32 bits); go through two halves.
    const bool negative = value < 0;
    // Negating as unsigned also works for INT64_MIN, whose magnitude 2^63 does not fit in int64.
    std::uint64_t magnitude = negative ? std::uint64_t(0) - static_cast<std::uint64_t>(value)
                                       : static_cast<std::uint64_t>(value);
    mpz_class result = static_cast<unsigned long>(magnitude >> 32);
    result <<= 32;
    result += static_cast<unsigned long>(magnitude & 0xffffffffULL);
    return negative ? mpz_class(-result) : result;
}

// mpz_get_d truncates; the display value wants the nearest double (ties to even) of huge integers too.
double nearestDouble(const mpz_class& value)
{
    const double truncated = value.get_d();
    const mpz_class back(truncated);
    if (back == value) {
        return truncated;
    }
    // The neighbour on the far side from zero. For 2^60 - 1 the truncated value is 2^60 - 128, a
    // gap of 127, and the neighbour 2^60 has a gap of 1, so it wins.
    const double away = std::nextafter(truncated, sgn(value) < 0 ? -HUGE_VAL : HUGE_VAL);
    const mpz_class towardGap = abs(mpz_class(value - back));
    const mpz_class awayGap = abs(mpz_class(mpz_class(away) - value));
    if (towardGap < awayGap) {
        return truncated;
    }
    if (awayGap < towardGap) {
        return away;
    }
    int exponent = 0;
    // Scales the significand to a 53-bit integer to see whether it is even. For 2^53 + 1 both gaps
    // are 1, and 2^53 gives the even 2^52, so it is kept.
    const double mantissa = std::ldexp(std::frexp(truncated, &exponent), 53);
    return std::fmod(mantissa, 2.0) == 0.0 ? truncated : away;
}

} // namespace

Fraction::Fraction()
    : m_numerator(0)
    , m_denominator(1)
{
}

Fraction::Fraction(const mpz_class& numerator, const mpz_class& denominator)
    : m_numerator(numerator)
    , m_denominator(denominator)
{
    if (sgn(m_denominator) <= 0) {
        throw core::InvalidArgumentError(QStringLiteral("Positive denominator required."));
    }
    reduce();
}

Fraction::Fraction(std::int64_t numerator, std::int64_t denominator)
    : Fraction(toMpz(numerator), toMpz(denominator))
{
}

// The tag means that the denominator is known to be positive, not that the fraction is in lowest
// terms.
Fraction::Fraction(mpz_class numerator, mpz_class denominator, Reduced)
    : m_numerator(std::move(numerator))
    , m_denominator(std::move(denominator))
{
    reduce();
}

void Fraction::reduce()
{
    mpz_class divisor;
    // The denominator is positive, so the divisor is never zero; 0/10 has the divisor 10 and
    // becomes 0/1.
    mpz_gcd(divisor.get_mpz_t(), m_numerator.get_mpz_t(), m_denominator.get_mpz_t());
    if (divisor != 1) {
        mpz_divexact(m_numerator.get_mpz_t(), m_numerator.get_mpz_t(), divisor.get_mpz_t());
        mpz_divexact(m_denominator.get_mpz_t(), m_denominator.get_mpz_t(), divisor.get_mpz_t());
    }
}

Fraction Fraction::add(const Fraction& other) const
{
    if (m_denominator == other.m_denominator) {
        return Fraction(mpz_class(m_numerator + other.m_numerator), m_denominator, Reduced{});
    }
    return Fraction(mpz_class(m_numerator * other.m_denominator + other.m_numerator * m_denominator),
                    mpz_class(m_denominator * other.m_denominator),
                    Reduced{});
}

Fraction& Fraction::operator+=(const Fraction& other)
{
    *this = add(other);
    return *this;
}

int Fraction::compareTo(const Fraction& other) const
{
    if (m_denominator == other.m_denominator) {
        return cmp(m_numerator, other.m_numerator);
    }
    // Cross-multiplying keeps the order only because both denominators are positive: 3/4 against
    // 5/7 compares 21 with 20.
    return cmp(mpz_class(m_numerator * other.m_denominator), mpz_class(other.m_numerator * m_denominator));
}

double Fraction::toDouble() const
{
    return nearestDouble(m_numerator) / nearestDouble(m_denominator);
}

Fraction fractionOfTenths(std::int64_t tenths, std::int64_t denominator)
{
    return Fraction(tenths, denominator);
}

} // namespace bv::standings
