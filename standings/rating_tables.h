#pragma once

#include <cstdint>

namespace bv::standings {

// FIDE Rating Regulations table 8.1a: the rating difference dp of a fractional score p. p * 100 is rounded half
// away from zero and clamped to 0..100; scores below one half give minus the entry of 1 - p.
int ratingDifferenceForScore(double score);
// The same for the exact score halfPoints / (2 * games); games must be positive.
int ratingDifferenceForHalfPoints(std::int64_t halfPoints, std::int64_t games);
// FIDE table 8.1b: the own side's expected score in hundredths (0..100) against the opponent's rating.
int expectedScorePercent(int ownRating, int opponentRating);
// The largest integer not above x + 0.5 (halves go up, also below zero: -2.5 gives -2).
std::int64_t roundHalfUp(double x);
// roundHalfUp(numerator / denominator) computed exactly; denominator must be positive.
std::int64_t roundHalfUp(std::int64_t numerator, std::int64_t denominator);

} // namespace bv::standings
