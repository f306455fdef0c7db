/*
 * Checks the exact fractions from construction to display: reduction and sign, the refused
 * denominators, means from tenths, sums and comparisons, growth past 64 bits, and rounding to
 * double. Most expectations go through operator==, which itself rests on compareTo, so the first
 * test looks at the numerator and denominator directly.
 */
#include "standings/fraction.h"

#include "core/errors.h"

#include <gtest/gtest.h>

#include <cmath>

namespace bv::standings {
namespace {

TEST(Fraction, constructionReducesAndKeepsTheSignOnTheNumerator)
{
    struct Case
    {
        std::int64_t numerator;
        std::int64_t denominator;
        long expectedNumerator;
        long expectedDenominator;
    };
    const Case cases[] = {
        {0, 10, 0, 1},
        {15, 20, 3, 4},
        {-3, 6, -1, 2},
        {7, 1, 7, 1},
        {-12, 4, -3, 1},
    };
    for (const Case& c : cases) {
        const Fraction f(c.numerator, c.denominator);
        EXPECT_EQ(f.numerator(), c.expectedNumerator) << c.numerator << "/" << c.denominator;
        EXPECT_EQ(f.denominator(), c.expectedDenominator) << c.numerator << "/" << c.denominator;
    }
}

TEST(Fraction, nonPositiveDenominatorIsRefused)
{
    for (std::int64_t denominator : {std::int64_t(0), std::int64_t(-2)}) {
        try {
            Fraction(1, denominator);
            // FAIL returns from the test rather than throwing, so the handler below does not see
            // it and the remaining denominator is not tried.
            FAIL() << "denominator " << denominator << " accepted";
        } catch (const core::InvalidArgumentError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Positive denominator required."));
        }
    }
}

TEST(Fraction, tenthsBecomeMeansPerGame)
{
    EXPECT_EQ(fractionOfTenths(15, 20), Fraction(3, 4));
    EXPECT_EQ(fractionOfTenths(5), Fraction(1, 2));
    EXPECT_EQ(fractionOfTenths(-25), Fraction(-5, 2));
}

TEST(Fraction, additionAndComparisonAreExact)
{
    EXPECT_EQ(Fraction(1, 3) + Fraction(1, 6), Fraction(1, 2));
    EXPECT_EQ(Fraction(1, 3).compareTo(Fraction(2, 6)), 0);
    // Close values on purpose: over the common denominator 21 they are 14 and 15.
    EXPECT_LT(Fraction(2, 3).compareTo(Fraction(5, 7)), 0);
    EXPECT_GT(Fraction(5, 7).compareTo(Fraction(2, 3)), 0);
    EXPECT_LT(Fraction(-1, 2).compareTo(Fraction(0, 1)), 0);

    // Sums that doubles get wrong: ten tenths are exactly one.
    Fraction sum;
    double doubleSum = 0.0;
    for (int i = 0; i < 10; ++i) {
        sum += Fraction(1, 10);
        doubleSum += 0.1;
    }
    EXPECT_EQ(sum, Fraction(1, 1));
    // 0.1 has no exact binary form, and the rounding errors of ten additions leave the double sum
    // just below 1.
    EXPECT_NE(doubleSum, 1.0);
}

TEST(Fraction, largeSumsDoNotOverflow)
{
    Fraction sum;
    // INT64_MAX is not a multiple of 3, so the denominator stays 3 at first. The third addition
    // brings it to 1, the fourth back to 3, which runs both branches of add, and the sixth ends at
    // twice INT64_MAX.
    const Fraction big(INT64_MAX, 3);
    for (int i = 0; i < 6; ++i) {
        sum += big;
    }
    EXPECT_EQ(sum.denominator(), 1);
    EXPECT_EQ(sum.compareTo(Fraction(INT64_MAX, 1)), 1);
    const mpz_class expected = mpz_class(Fraction(INT64_MAX, 1).numerator() * 2);
    EXPECT_EQ(sum.numerator(), expected);
}

TEST(Fraction, doubleFormIsTheNearestDouble)
{
    EXPECT_EQ(Fraction(1, 3).toDouble(), 1.0 / 3.0);
    EXPECT_EQ(Fraction(-5, 2).toDouble(), -2.5);
    EXPECT_EQ(Fraction(3, 10).toDouble(), 0.3);
    // 2^60 + 1 is not a double; the nearest one is 2^60, truncation toward zero would give the same, but
    // 2^60 - 1 must round up to 2^60 rather than down.
    const mpz_class below = (mpz_class(1) << 60) - 1;
    EXPECT_EQ(Fraction(below, mpz_class(1)).toDouble(), std::ldexp(1.0, 60));
}

} // namespace
} // namespace bv::standings
