#pragma once

#include <vector>

namespace bv::engine {

// Maximum-cardinality matching in a general graph (Edmonds' blossoms, breadth-first search from each
// free vertex after a greedy start). Returns the partner of every vertex, -1 when unmatched.
std::vector<int> maximumCardinalityMatching(const std::vector<std::vector<int>>& adjacency);

} // namespace bv::engine
