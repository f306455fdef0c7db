#pragma once

#include <cstdint>

namespace bv::win32 {

// Milliseconds since Windows created this process, or -1 when it does not say.
std::int64_t millisecondsSinceProcessStart();

} // namespace bv::win32
