/*
 * Turns scores into rating differences and rating differences into expected scores by table
 * lookup, and rounds halves upward. Both score functions first reduce their input to a whole
 * percentage and then share one lookup, which stores the upper half of the table and mirrors it by
 * sign. The variants that take two integers avoid floating point, so an exact half is recognised
 * as one.
 */
#include "standings/rating_tables.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace bv::standings {

namespace {

// dp for p = 0.50, 0.51, ..., 1.00.
constexpr std::array<int, 51> DifferenceForScore = {
    0,   7,   14,  21,  29,  36,  43,  50,  57,  65,  72,  80,  87,  95,  102, 110, 117,
    125, 133, 141, 149, 158, 166, 175, 184, 193, 202, 211, 220, 230, 240, 251, 262, 273,
    284, 296, 309, 322, 336, 351, 366, 383, 401, 422, 444, 470, 501, 538, 589, 677, 800};

// Upper bounds of the rating-difference bands; band i gives the higher-rated side 50 + i hundredths.
constexpr std::array<int, 50> DifferenceBandUpperBounds = {
    3,   10,  17,  25,  32,  39,  46,  53,  61,  68,  76,  83,  91,  98,  106, 113, 121,
    129, 137, 145, 153, 162, 170, 179, 188, 197, 206, 215, 225, 235, 245, 256, 267, 278,
    290, 302, 315, 328, 344, 357, 374, 391, 411, 432, 456, 484, 517, 559, 619, 735};

// 87 reads entry 37, which is 322; 13 reads the same entry and returns -322.
int differenceForPercent(std::int64_t percent)
{
    const int a = static_cast<int>(std::clamp<std::int64_t>(percent, 0, 100));
    if (a >= 50) {
        return DifferenceForScore[static_cast<std::size_t>(a - 50)];
    }
    return -DifferenceForScore[static_cast<std::size_t>(50 - a)];
}

// C++ division cuts toward zero, so -5 / 2 gives -2 and is lowered to -3 here. Just the
// numerator's sign is tested, so the denominator must be positive.
std::int64_t floorDiv(std::int64_t numerator, std::int64_t denominator)
{
    std::int64_t quotient = numerator / denominator;
    if ((numerator % denominator != 0) && (numerator < 0)) {
        --quotient;
    }
    return quotient;
}

} // namespace

int ratingDifferenceForScore(double score)
{
    const double scaled = std::round(score * 100.0);
    // Written as a negation so that NaN, which fails every comparison, also counts as 0 percent.
    if (!(scaled > 0.0)) {
        return differenceForPercent(0);
    }
    // The upper limit is applied before the cast, because converting a double too large for the
    // integer type is undefined.
    return differenceForPercent(scaled >= 100.0 ? 100 : static_cast<std::int64_t>(scaled));
}

// One half point from 4 games: (100 + 4) / 8 = 13, so 12.5 percent rounds up.
int ratingDifferenceForHalfPoints(std::int64_t halfPoints, std::int64_t games)
{
    // p * 100 = 50 * halfPoints / games, rounded half away from zero; the score is never negative.
    const std::int64_t percent = floorDiv(100 * halfPoints + games, 2 * games);
    return differenceForPercent(percent);
}

int expectedScorePercent(int ownRating, int opponentRating)
{
    const int difference = std::abs(ownRating - opponentRating);
    // Finds the first bound not below the difference, so bounds are inclusive: 3 gives 50, 4 gives
    // 51, and 736 runs past the end and gives 100.
    const auto band = std::lower_bound(DifferenceBandUpperBounds.begin(), DifferenceBandUpperBounds.end(), difference);
    const int higher = band == DifferenceBandUpperBounds.end()
                           ? 100
                           : 50 + static_cast<int>(band - DifferenceBandUpperBounds.begin());
    return ownRating >= opponentRating ? higher : 100 - higher;
}

std::int64_t roundHalfUp(double x)
{
    return static_cast<std::int64_t>(std::floor(x + 0.5));
}

// For -5 / 2 this computes -8 / 4 = -2.
std::int64_t roundHalfUp(std::int64_t numerator, std::int64_t denominator)
{
    return floorDiv(2 * numerator + denominator, 2 * denominator);
}

} // namespace bv::standings
