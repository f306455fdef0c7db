#pragma once

#include <cstddef>
#include <functional>

namespace bv::store {

// Runs body for every index below count, spread over a few threads when there is more than one
// item; returns when all have run. The first exception thrown by body is passed on after the others
// finished.
void forEachIndex(std::size_t count, const std::function<void(std::size_t)>& body);

} // namespace bv::store
