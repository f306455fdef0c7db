#pragma once

#include "core/game_result.h"
#include "standings/standings_engine.h"

namespace bv::standings {

// The outcome of a result in the standings engine's terms. Points of a result come from
// core::pointsForResult.
engine::Outcome engineOutcome(core::GameResult result);

} // namespace bv::standings
