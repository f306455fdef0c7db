#pragma once

#include <vector>

namespace bv::engine {

// Maximum-cardinality matching in a general graph (Edmonds' blossoms, breadth-first search from each
// free vertex after a greedy start). Returns the partner of every vertex, -1 when unmatched.
std::vector<int> maximumCardinalityMatching(const std::vector<std::vector<int>>& adjacency);
// The same over flat lists: the neighbours of v are neighbours[start[v] .. start[v + 1]), and start
// holds one entry more than there are vertices.
std::vector<int> maximumCardinalityMatching(const std::vector<int>& start, const std::vector<int>& neighbours);

} // namespace bv::engine
