#pragma once

#include "core/game_result.h"
#include "core/scoring.h"
#include "standings/standings_engine.h"

namespace bv::standings {

engine::Outcome engineOutcome(core::GameResult result);
// The points of one side of a result in tenths under the scoring; a bye counts for its one player.
qint64 resultTenths(const core::ScoringRules& scoring, core::GameResult result, bool white);
// Played over the board: white, draw, black, whiteHalf, blackHalf, doubleLoss.
bool isPlayedGameResult(core::GameResult result);

} // namespace bv::standings
