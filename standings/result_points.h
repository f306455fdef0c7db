#pragma once

#include "core/game_result.h"
#include "core/scoring.h"
#include "standings/standings_engine.h"

namespace bv::standings {

engine::Outcome engineOutcome(core::GameResult result);
// The points of one side of a result in tenths under the scoring; a bye counts for its one player.
qint64 resultTenths(const core::ScoringRules& scoring, core::GameResult result, bool white);

} // namespace bv::standings
