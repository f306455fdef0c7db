#pragma once

#include <QtGlobal>

#include <optional>
#include <vector>

namespace bv::pairing::team {

// The cost of a pair that must not be made, and the level from which a cost or a minimal slack
// counts as such a pair.
inline constexpr qint64 ForbiddenCost = 1'000'000'000'000'000;
inline constexpr qint64 ForbiddenThreshold = 500'000'000'000'000;

// A square matrix of non-negative costs, row by row.
class CostMatrix
{
public:
    explicit CostMatrix(int size = 0)
        : m_size(size)
        , m_cells(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0)
    {
    }

    int size() const { return m_size; }
    qint64 at(int row, int column) const { return m_cells[index(row, column)]; }
    void set(int row, int column, qint64 cost) { m_cells[index(row, column)] = cost; }

private:
    std::size_t index(int row, int column) const
    {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(m_size) + static_cast<std::size_t>(column);
    }

    int m_size = 0;
    std::vector<qint64> m_cells;
};

struct Assignment
{
    qint64 total = 0;
    std::vector<int> columns; // the column chosen for each row
};

// The Hungarian method with row and column potentials: a minimum-cost assignment of every row to its
// own column. None when some step's minimal slack, or some chosen entry, reaches ForbiddenThreshold,
// that is when no assignment avoids the forbidden entries. An empty matrix gives total 0.
std::optional<Assignment> minimumCostAssignment(const CostMatrix& matrix);

// As minimumCostAssignment, but also none as soon as the optimum is known to be no smaller than the
// bound: the rows assigned so far already cost that much, and costs are never negative.
std::optional<Assignment> minimumCostAssignmentBelow(const CostMatrix& matrix, qint64 bound);

// Among the assignments of the given minimum total, the one that gives the first row the smallest
// possible column, then the second row, and so on.
std::vector<int> lexicographicOptimalAssignment(const CostMatrix& matrix, qint64 minimumTotal);

} // namespace bv::pairing::team
