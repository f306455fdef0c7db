#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bv::engine::tools {

// Verifies one reply of the engine against the absolute rules: everybody present paired exactly
// once and nobody absent, no rematch of a game played over the board, at most one bye and only
// to a player who may have it, and the absolute colour rules (no colour difference beyond two and
// no colour three times running, except for topscorers in the last Dutch round).
// Returns one sentence per violation; empty when the round is sound.
std::vector<std::string> checkRound(std::string_view input, std::string_view reply);

} // namespace bv::engine::tools
