/*
 * Solves the square assignment problem: each row gets its own column at the lowest total cost, and
 * ties can be broken towards the lexicographically smallest list of columns. solve() is the
 * Hungarian method, adding one row at a time by a cheapest augmenting path; it can give up early
 * against a bound and can hand out its potentials. lexicographicOptimalAssignment uses those
 * potentials to turn tie-breaking into matching tests done by reroute(), and falls back on
 * repeated solves when the given total is not the optimum it finds. Entries at or above
 * ForbiddenThreshold may not be used.
 */
#include "pairing/team/assignment.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace bv::pairing::team {

namespace {

// Dual values of an optimal solution, indexed from 0: cost minus row value minus column value is
// never negative, and is 0 on every assigned entry.
struct Potentials
{
    std::vector<qint64> rows;
    std::vector<qint64> columns;
};

std::optional<Assignment> solve(const CostMatrix& matrix, std::optional<qint64> bound, Potentials* potentials = nullptr)
{
    const int n = matrix.size();
    Assignment result;
    if (n == 0) {
        // An empty matrix costs 0, which is not below a bound of 0 or less.
        if (bound && *bound <= 0) {
            return std::nullopt;
        }
        return result;
    }
    const auto size = static_cast<std::size_t>(n) + 1;
    // 1-based rows and columns; column 0 is the free column that each new row starts from.
    std::vector<qint64> u(size, 0);
    // Here u and v are the row and column potentials, rowOf[j] is the row holding column j (0
    // while free), and way[j] is the column before j on the cheapest path found.
    std::vector<qint64> v(size, 0);
    std::vector<int> rowOf(size, 0);
    std::vector<int> way(size, 0);
    std::vector<qint64> slack(size);
    std::vector<char> used(size);
    for (int row = 1; row <= n; ++row) {
        // Column 0 poses as the holder of the new row, so the search starts from that row.
        rowOf[0] = row;
        int j0 = 0;
        // For each column not yet reached, slack is the lowest reduced cost to it from the rows
        // reached so far.
        std::fill(slack.begin(), slack.end(), ForbiddenCost);
        std::fill(used.begin(), used.end(), 0);
        do {
            used[static_cast<std::size_t>(j0)] = 1;
            const int i0 = rowOf[static_cast<std::size_t>(j0)];
            qint64 delta = std::numeric_limits<qint64>::max();
            int j1 = 0;
            for (int j = 1; j <= n; ++j) {
                const auto uj = static_cast<std::size_t>(j);
                if (used[uj]) {
                    continue;
                }
                const qint64 reduced = matrix.at(i0 - 1, j - 1) - u[static_cast<std::size_t>(i0)] - v[uj];
                if (reduced < slack[uj]) {
                    slack[uj] = reduced;
                    way[uj] = j0;
                }
                if (slack[uj] < delta) {
                    delta = slack[uj];
                    j1 = j;
                }
            }
            // Even the nearest remaining column can only be reached at a forbidden cost, so this
            // row cannot be placed.
            if (delta >= ForbiddenThreshold) {
                return std::nullopt;
            }
            // Shifting by delta keeps the reduced costs inside the search tree at 0 and the others
            // non-negative, while the entry leading to j1 becomes 0.
            for (std::size_t j = 0; j < size; ++j) {
                if (used[j]) {
                    u[static_cast<std::size_t>(rowOf[j])] += delta;
                    v[j] -= delta;
                } else {
                    slack[j] -= delta;
                }
            }
            j0 = j1;
        } while (rowOf[static_cast<std::size_t>(j0)] != 0);
        // Walks back from the free column, moving each row on the path over by one. With costs 1 2
        // and 1 5, row 1 first holds column 1; adding row 2 moves row 1 to column 2 and gives
        // column 1 to row 2, for a total of 3.
        do {
            const int j1 = way[static_cast<std::size_t>(j0)];
            rowOf[static_cast<std::size_t>(j0)] = rowOf[static_cast<std::size_t>(j1)];
            j0 = j1;
        } while (j0 != 0);
        if (bound) {
            // The rows placed so far are assigned at their own minimum; the rest can only add to it.
            qint64 partial = 0;
            // Stopping early relies on costs not being negative; otherwise a later row could bring
            // the total back under the bound.
            for (int j = 1; j <= n; ++j) {
                const int r = rowOf[static_cast<std::size_t>(j)];
                if (r != 0) {
                    partial += matrix.at(r - 1, j - 1);
                }
            }
            if (partial >= *bound) {
                return std::nullopt;
            }
        }
    }
    if (potentials) {
        // The offset drops helper index 0, so callers can index by matrix row and column.
        potentials->rows.assign(u.begin() + 1, u.end());
        potentials->columns.assign(v.begin() + 1, v.end());
    }
    result.columns.assign(static_cast<std::size_t>(n), 0);
    for (int j = 1; j <= n; ++j) {
        const int r = rowOf[static_cast<std::size_t>(j)];
        const qint64 cost = matrix.at(r - 1, j - 1);
        // The raw cost is tested again because the search compared reduced costs, which potentials
        // can bring below the threshold.
        if (cost >= ForbiddenThreshold) {
            return std::nullopt;
        }
        result.columns[static_cast<std::size_t>(r - 1)] = j - 1;
        result.total += cost;
    }
    return result;
}

} // namespace

std::optional<Assignment> minimumCostAssignment(const CostMatrix& matrix)
{
    return solve(matrix, std::nullopt);
}

std::optional<Assignment> minimumCostAssignmentBelow(const CostMatrix& matrix, qint64 bound)
{
    return solve(matrix, bound);
}

namespace {

// The definition itself: each row in turn takes the first column that the later rows can complete at
// the remaining total, each test a full solve of the rest.
std::vector<int> lexicographicBySubproblems(const CostMatrix& matrix, qint64 minimumTotal)
{
    const int n = matrix.size();
    std::vector<int> available(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) {
        available[static_cast<std::size_t>(j)] = j;
    }
    // What the current row and all later ones must cost together.
    qint64 remaining = minimumTotal;
    std::vector<int> chosen;
    chosen.reserve(static_cast<std::size_t>(n));
    for (int row = 0; row < n; ++row) {
        for (std::size_t k = 0; k < available.size(); ++k) {
            const int column = available[k];
            const qint64 entry = matrix.at(row, column);
            if (entry >= ForbiddenThreshold) {
                continue;
            }
            // The later rows over the other available columns, in ascending order.
            const int rest = n - row - 1;
            // For the last row this is an empty matrix with total 0, so the entry itself must
            // equal the remaining cost.
            CostMatrix sub(rest);
            for (int r = 0; r < rest; ++r) {
                int c = 0;
                for (std::size_t other = 0; other < available.size(); ++other) {
                    if (other != k) {
                        sub.set(r, c++, matrix.at(row + 1 + r, available[other]));
                    }
                }
            }
            const std::optional<Assignment> completion = minimumCostAssignment(sub);
            if (!completion || completion->total + entry != remaining) {
                continue;
            }
            chosen.push_back(column);
            remaining -= entry;
            // Erasing keeps the other columns in ascending order, which the first-fit choice
            // depends on.
            available.erase(available.begin() + static_cast<std::ptrdiff_t>(k));
            break;
        }
    }
    // Holds one column per row provided minimumTotal is the true minimum; a row that finds no
    // fitting column adds nothing.
    return chosen;
}

// Searches an alternating path from the row to a free column over the tight entries, skipping fixed
// rows and columns, and flips the matching along it.
bool reroute(int row,
             const std::vector<std::vector<int>>& tight,
             std::vector<int>& rowOf,
             std::vector<int>& columnOf,
             const std::vector<char>& fixedRow,
             const std::vector<char>& fixedColumn,
             std::vector<char>& seen)
{
    for (const int column : tight[static_cast<std::size_t>(row)]) {
        const auto c = static_cast<std::size_t>(column);
        if (fixedColumn[c] || seen[c]) {
            continue;
        }
        // Each column is tried at most once per search, which keeps the recursion from going round
        // in circles.
        seen[c] = 1;
        const int owner = rowOf[c];
        // The column is usable if it is free or its owner can move elsewhere. The recursion comes
        // before the writes, so a failed search leaves the matching unchanged.
        if (owner < 0
            || (!fixedRow[static_cast<std::size_t>(owner)]
                && reroute(owner, tight, rowOf, columnOf, fixedRow, fixedColumn, seen))) {
            rowOf[c] = row;
            columnOf[static_cast<std::size_t>(row)] = column;
            return true;
        }
    }
    return false;
}

} // namespace

std::vector<int> lexicographicOptimalAssignment(const CostMatrix& matrix, qint64 minimumTotal)
{
    // With optimal potentials, the optimal assignments are exactly the perfect matchings of the tight
    // entries (zero reduced cost), so each row's choice needs only a matching test, not a new solve.
    Potentials potentials;
    const std::optional<Assignment> optimum = solve(matrix, std::nullopt, &potentials);
    if (!optimum || optimum->total != minimumTotal) {
        return lexicographicBySubproblems(matrix, minimumTotal);
    }
    const int n = matrix.size();
    const auto size = static_cast<std::size_t>(n);
    std::vector<std::vector<int>> tight(size);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const qint64 cost = matrix.at(i, j);
            const qint64 reduced =
                cost - potentials.rows[static_cast<std::size_t>(i)] - potentials.columns[static_cast<std::size_t>(j)];
            // Scanning j upwards leaves each list sorted, so the first column that works for a row
            // is also its smallest.
            if (cost < ForbiddenThreshold && reduced == 0) {
                tight[static_cast<std::size_t>(i)].push_back(j);
            }
        }
    }
    std::vector<int> columnOf = optimum->columns;
    std::vector<int> rowOf(size, -1);
    for (int i = 0; i < n; ++i) {
        rowOf[static_cast<std::size_t>(columnOf[static_cast<std::size_t>(i)])] = i;
    }
    std::vector<char> fixedRow(size, 0);
    std::vector<char> fixedColumn(size, 0);
    std::vector<char> seen(size, 0);
    // Before each row the matching is complete and optimal, and the rows already fixed hold their
    // smallest possible columns.
    for (int row = 0; row < n; ++row) {
        const auto r = static_cast<std::size_t>(row);
        for (const int column : tight[r]) {
            const auto c = static_cast<std::size_t>(column);
            if (fixedColumn[c]) {
                continue;
            }
            // A row's current column is tight and not fixed, so it needs no test and every row is
            // sure to settle on one.
            if (columnOf[r] != column) {
                // Give the column to this row; its owner must then reach the column this row frees.
                const int owner = rowOf[c];
                const int freed = columnOf[r];
                std::vector<int> rowOfTrial = rowOf;
                std::vector<int> columnOfTrial = columnOf;
                rowOfTrial[c] = row;
                columnOfTrial[r] = column;
                // The freed column is now the only one without an owner, so a successful path has
                // to end there.
                rowOfTrial[static_cast<std::size_t>(freed)] = -1;
                std::vector<char> fixedTrial = fixedRow;
                fixedTrial[r] = 1;
                std::vector<char> fixedColumnTrial = fixedColumn;
                // Fixing the column in the trial keeps its old owner from simply taking it back.
                fixedColumnTrial[c] = 1;
                std::fill(seen.begin(), seen.end(), 0);
                // With four equal costs and a start of columns 1, 0, row 0 tries column 0; row 1
                // can move to the freed column 1, so the result becomes 0, 1. On failure the trial
                // copies are dropped.
                if (!reroute(owner, tight, rowOfTrial, columnOfTrial, fixedTrial, fixedColumnTrial, seen)) {
                    continue;
                }
                rowOf = std::move(rowOfTrial);
                columnOf = std::move(columnOfTrial);
            }
            fixedRow[r] = 1;
            fixedColumn[c] = 1;
            break;
        }
    }
    return columnOf;
}

} // namespace bv::pairing::team
