#pragma once

// Not a benchmark: the team tournaments of the team benchmarks and screenshots, with names and
// ratings that read like a real event.

#include "core/tournament.h"

namespace bv::bench {

// A team Swiss tournament of teams × boards (each roster one reserve longer than the boards), with
// the given number of team rounds paired by the team engine; every round published with all its
// results except the last, which keeps pendingBoards boards without a result (and, when asked,
// stays a draft).
core::Tournament teamLeague(int teams, int boards, int rounds, int pendingBoards = 0, bool lastDraft = false);

} // namespace bv::bench
