/*
 * Checks the assignment solvers and the generator of combinations. Fixed tables pin the edge
 * cases: empty input, ties and costs around ForbiddenThreshold. Random matrices are solved both by
 * minimumCostAssignment and by trying every permutation, and the two must agree on feasibility and
 * total. The solved total then feeds lexicographicOptimalAssignment, whose columns must match the
 * first best permutation.
 */
#include "pairing/team/assignment.h"

#include "pairing/team/team_combinations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

using namespace bv::pairing::team;

namespace {

// Both loops run to the number of rows, so every row needs at least that many entries; no rows at
// all give a matrix of size 0.
CostMatrix matrixOf(const std::vector<std::vector<qint64>>& rows)
{
    CostMatrix matrix(static_cast<int>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (std::size_t j = 0; j < rows.size(); ++j) {
            matrix.set(static_cast<int>(i), static_cast<int>(j), rows[i][j]);
        }
    }
    return matrix;
}

// Every permutation: the minimum total over assignments without forbidden entries, and the
// lexicographically first permutation reaching it.
std::optional<Assignment> bruteForce(const CostMatrix& matrix)
{
    std::vector<int> columns(static_cast<std::size_t>(matrix.size()));
    // The sorted start lets next_permutation visit every order once, in lexicographic order. With
    // size 0 the loop body still runs once and gives total 0.
    std::iota(columns.begin(), columns.end(), 0);
    std::optional<Assignment> best;
    do {
        qint64 total = 0;
        bool allowed = true;
        for (int row = 0; row < matrix.size(); ++row) {
            const qint64 cost = matrix.at(row, columns[static_cast<std::size_t>(row)]);
            allowed = allowed && cost < ForbiddenThreshold;
            total += cost;
        }
        // The strict comparison keeps the first permutation among tied totals, which is the one
        // the lexicographic solver must return.
        if (allowed && (!best || total < best->total)) {
            best = Assignment{total, columns};
        }
    } while (std::next_permutation(columns.begin(), columns.end()));
    return best;
}

} // namespace

TEST(TeamCombinations, yieldsCombinationsInLexicographicOrderOfPositions)
{
    const auto all = [](std::vector<int> items, std::size_t k) {
        std::vector<std::vector<int>> result;
        TeamCombinations<int> combinations(std::move(items), k);
        std::vector<int> combination;
        while (combinations.next(combination)) {
            result.push_back(combination);
        }
        return result;
    };
    EXPECT_EQ(all({7, 3, 9, 1}, 2), (std::vector<std::vector<int>>{{7, 3}, {7, 9}, {7, 1}, {3, 9}, {3, 1}, {9, 1}}));
    // Choosing none of the items is one combination, the empty one, while choosing more than there
    // are gives no combination. pairBracket relies on the former for a bracket of two teams.
    EXPECT_EQ(all({7, 3}, 0), (std::vector<std::vector<int>>{{}}));
    EXPECT_EQ(all({}, 0), (std::vector<std::vector<int>>{{}}));
    EXPECT_TRUE(all({7, 3}, 3).empty());
    EXPECT_EQ(all({7, 3, 9}, 3), (std::vector<std::vector<int>>{{7, 3, 9}}));
}

TEST(Assignment, findsTheMinimumAvoidingForbiddenEntries)
{
    constexpr qint64 X = ForbiddenCost;
    struct Case
    {
        std::vector<std::vector<qint64>> rows;
        std::optional<qint64> total;
    };
    // The 3 by 3 case takes columns 1, 0, 2 for 1 + 2 + 2 = 5. The last three cases show that a
    // cost equal to the threshold is already forbidden and one below it is still allowed.
    const std::vector<Case> cases = {
        {{}, 0},
        {{{5}}, 5},
        {{{X}}, std::nullopt},
        {{{4, 1, 3}, {2, 0, 5}, {3, 2, 2}}, 5},
        {{{X, 1}, {X, 2}}, std::nullopt}, // column 0 is forbidden for every row
        {{{X, 7}, {3, X}}, 10},
        {{{ForbiddenThreshold, 0}, {0, ForbiddenThreshold}}, 0},
        {{{ForbiddenThreshold, 0}, {ForbiddenThreshold, 1}}, std::nullopt},
        {{{ForbiddenThreshold - 1}}, ForbiddenThreshold - 1},
    };
    for (const Case& c : cases) {
        const std::optional<Assignment> solved = minimumCostAssignment(matrixOf(c.rows));
        ASSERT_EQ(solved.has_value(), c.total.has_value()) << c.rows.size();
        if (solved) {
            EXPECT_EQ(solved->total, *c.total);
        }
    }
}

TEST(Assignment, lexicographicOptimumGivesEarlyRowsTheSmallestColumns)
{
    // Both diagonals cost 0; the identity comes first.
    const CostMatrix ties = matrixOf({{0, 0}, {0, 0}});
    EXPECT_EQ(lexicographicOptimalAssignment(ties, 0), (std::vector<int>{0, 1}));
    // Column 0 would cost row 0 a 1 and break the total of 0, so row 0 takes column 1; row 1 can
    // then have column 0, and row 2 is left with column 2.
    const CostMatrix later = matrixOf({{1, 0, 0}, {0, 1, 0}, {0, 0, 0}});
    EXPECT_EQ(lexicographicOptimalAssignment(later, 0), (std::vector<int>{1, 0, 2}));
}

TEST(Assignment, agreesWithEveryPermutationOnRandomMatrices)
{
    std::mt19937 random(17);
    for (int trial = 0; trial < 1500; ++trial) {
        // At most 7 rows keep the brute force at 5040 permutations a trial.
        const int size = std::uniform_int_distribution<int>(1, 7)(random);
        CostMatrix matrix(size);
        for (int i = 0; i < size; ++i) {
            for (int j = 0; j < size; ++j) {
                const int roll = std::uniform_int_distribution<int>(0, 9)(random);
                // Few distinct costs, so that many assignments tie.
                matrix.set(i, j, roll < 2 ? ForbiddenCost : std::uniform_int_distribution<int>(0, 2)(random));
            }
        }
        const std::optional<Assignment> expected = bruteForce(matrix);
        const std::optional<Assignment> solved = minimumCostAssignment(matrix);
        ASSERT_EQ(solved.has_value(), expected.has_value()) << trial;
        if (!expected) {
            continue;
        }
        EXPECT_EQ(solved->total, expected->total) << trial;
        EXPECT_EQ(lexicographicOptimalAssignment(matrix, solved->total), expected->columns) << trial;
        // The bounded form gives up exactly when the optimum is not below the bound.
        EXPECT_FALSE(minimumCostAssignmentBelow(matrix, expected->total).has_value()) << trial;
        // One more than the optimum is the smallest bound that still lets it through.
        const std::optional<Assignment> below = minimumCostAssignmentBelow(matrix, expected->total + 1);
        ASSERT_TRUE(below.has_value()) << trial;
        EXPECT_EQ(below->total, expected->total) << trial;
    }
}
