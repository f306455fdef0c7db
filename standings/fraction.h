#pragma once

#include <gmpxx.h>

#include <cstdint>

namespace bv::standings {

// An exact rational number, always reduced with a positive denominator, so that equal values have equal fields.
// Direct-encounter means (thirds, sevenths, ...) and tie-break values are compared through it, never as doubles.
class Fraction
{
public:
    // Zero.
    Fraction();
    // Throws core::InvalidArgumentError "Positive denominator required." when the denominator is 0 or negative.
    Fraction(const mpz_class& numerator, const mpz_class& denominator);
    Fraction(std::int64_t numerator, std::int64_t denominator);

    const mpz_class& numerator() const { return m_numerator; }
    const mpz_class& denominator() const { return m_denominator; }

    Fraction add(const Fraction& other) const;
    // Negative, zero or positive as this value is smaller than, equal to or greater than the other.
    int compareTo(const Fraction& other) const;
    // For display next to the exact value only; never compare these.
    double toDouble() const;

    Fraction operator+(const Fraction& other) const { return add(other); }
    Fraction& operator+=(const Fraction& other);
    bool operator==(const Fraction& other) const { return compareTo(other) == 0; }
    bool operator<(const Fraction& other) const { return compareTo(other) < 0; }
    bool operator>(const Fraction& other) const { return compareTo(other) > 0; }
    bool operator<=(const Fraction& other) const { return compareTo(other) <= 0; }
    bool operator>=(const Fraction& other) const { return compareTo(other) >= 0; }

private:
    struct Reduced
    {
    };
    Fraction(mpz_class numerator, mpz_class denominator, Reduced);
    void reduce();

    mpz_class m_numerator;
    mpz_class m_denominator;
};

// tenths / denominator: a total of t tenths over g games is fractionOfTenths(t, g * 10).
Fraction fractionOfTenths(std::int64_t tenths, std::int64_t denominator = 10);

} // namespace bv::standings
