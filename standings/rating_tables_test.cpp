/*
 * Checks the table lookups and rounding helpers at the points where a result changes: exact
 * halves, band edges, and scores outside 0 to 1.
 */
#include "standings/rating_tables.h"

#include <gtest/gtest.h>

namespace bv::standings {
namespace {

TEST(RatingTables, ratingDifferenceFollowsFideTable)
{
    struct Case
    {
        double score;
        int expected;
    };
    // 0.505 is 50.5 percent and rounds up to the entry of 0.51. 1.2 and -0.1 are clamped to the
    // ends of the table, and 0.49 mirrors 0.51.
    const Case cases[] = {
        {0.5, 0},     {0.75, 193}, {1.0, 800},  {0.0, -800}, {0.25, -193}, {0.505, 7},
        {1.2, 800},   {-0.1, -800}, {0.99, 677}, {0.51, 7},  {0.49, -7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ratingDifferenceForScore(c.score), c.expected) << c.score;
    }
}

TEST(RatingTables, exactHalfPointScoresRoundLikeTheirPercentage)
{
    EXPECT_EQ(ratingDifferenceForHalfPoints(3, 2), 193);  // 1.5 of 2
    EXPECT_EQ(ratingDifferenceForHalfPoints(1, 4), -322); // 0.125: 12.5 rounds to 13, minus the entry of 0.87
    EXPECT_EQ(ratingDifferenceForHalfPoints(0, 5), -800);
    EXPECT_EQ(ratingDifferenceForHalfPoints(10, 5), 800);
    EXPECT_EQ(ratingDifferenceForHalfPoints(7, 20), -262); // 0.175: 17.5 rounds to 18, minus the entry of 0.82
}

TEST(RatingTables, expectedScoreBands)
{
    struct Case
    {
        int own;
        int opponent;
        int expected;
    };
    // Differences 3 and 4 lie on either side of the first band's bound, 735 and 736 on either side
    // of the last. Swapping the two ratings gives the complement to 100, as 64 and 36 show.
    const Case cases[] = {
        {2000, 2000, 50}, {2100, 2000, 64}, {2000, 2100, 36}, {2800, 2000, 100}, {2000, 2800, 0},
        {2003, 2000, 50}, {2004, 2000, 51}, {2735, 2000, 99}, {2736, 2000, 100}, {2000, 2003, 50},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(expectedScorePercent(c.own, c.opponent), c.expected) << c.own << " vs " << c.opponent;
    }
}

// -2.5 goes to -2, not away from zero to -3. The integer calls repeat 1901.5 and -2.5 as fractions
// and add an exact quotient, which must stay unchanged.
TEST(RatingTables, roundHalfUpGoesUpAlsoBelowZero)
{
    EXPECT_EQ(roundHalfUp(-2.5), -2);
    EXPECT_EQ(roundHalfUp(2.5), 3);
    EXPECT_EQ(roundHalfUp(1901.5), 1902);
    EXPECT_EQ(roundHalfUp(-2.6), -3);
    EXPECT_EQ(roundHalfUp(std::int64_t(3803), 2), 1902);
    EXPECT_EQ(roundHalfUp(std::int64_t(-5), 2), -2);
    EXPECT_EQ(roundHalfUp(std::int64_t(5700), 3), 1900);
}

} // namespace
} // namespace bv::standings
