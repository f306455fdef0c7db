#pragma once

#include "engine/tournament.h"

#include <string_view>

namespace bv::engine {

// Reads the engine-input text (TRF-2026 with the XXR/XXC/BB?/XXA extension records) and the
// TRF-2016/2026 records other programs write. Throws InputError naming the offending line.
Tournament readTrf(std::string_view text);

// Parses a decimal such as " 1.0", "3", "0.5" into tenths; throws InputError on anything else.
Points parsePoints(std::string_view field);

} // namespace bv::engine
