#pragma once

#include "standings/standings_engine.h"

namespace bv::core {
struct Tournament;
class TieBreakSpec;
} // namespace bv::core

namespace bv::standings {

// The flat engine form of a tournament's individual rounds, players, assignments and scoring.
engine::Input engineInput(const core::Tournament& tournament);
engine::Option engineOption(const core::TieBreakSpec& spec);

} // namespace bv::standings
