#include "pairing/team/assignment.h"

#include <limits>

namespace bv::pairing::team {

namespace {

std::optional<Assignment> solve(const CostMatrix& matrix, std::optional<qint64> bound)
{
    const int n = matrix.size();
    Assignment result;
    if (n == 0) {
        if (bound && *bound <= 0) {
            return std::nullopt;
        }
        return result;
    }
    const auto size = static_cast<std::size_t>(n) + 1;
    // 1-based rows and columns; column 0 is the free column that each new row starts from.
    std::vector<qint64> u(size, 0);
    std::vector<qint64> v(size, 0);
    std::vector<int> rowOf(size, 0);
    std::vector<int> way(size, 0);
    std::vector<qint64> slack(size);
    std::vector<char> used(size);
    for (int row = 1; row <= n; ++row) {
        rowOf[0] = row;
        int j0 = 0;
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
            if (delta >= ForbiddenThreshold) {
                return std::nullopt;
            }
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
        do {
            const int j1 = way[static_cast<std::size_t>(j0)];
            rowOf[static_cast<std::size_t>(j0)] = rowOf[static_cast<std::size_t>(j1)];
            j0 = j1;
        } while (j0 != 0);
        if (bound) {
            // The rows placed so far are assigned at their own minimum; the rest can only add to it.
            qint64 partial = 0;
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
    result.columns.assign(static_cast<std::size_t>(n), 0);
    for (int j = 1; j <= n; ++j) {
        const int r = rowOf[static_cast<std::size_t>(j)];
        const qint64 cost = matrix.at(r - 1, j - 1);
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

std::vector<int> lexicographicOptimalAssignment(const CostMatrix& matrix, qint64 minimumTotal)
{
    const int n = matrix.size();
    std::vector<int> available(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) {
        available[static_cast<std::size_t>(j)] = j;
    }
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
            available.erase(available.begin() + static_cast<std::ptrdiff_t>(k));
            break;
        }
    }
    return chosen;
}

} // namespace bv::pairing::team
