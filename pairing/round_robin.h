#pragma once

#include "core/round.h"

namespace bv::core {
struct Tournament;
}

namespace bv::pairing {

// Round n of a round robin by the circle method: the registered pairing numbers (active or not) in
// ascending order, an empty seat 0 appended to an odd field, the first number fixed while the others
// rotate one place per round, and colours alternating by board and round. A player facing the empty
// seat gets a zero-point bye on that board. The draft is unpublished and carries the tournament's
// correction count. Throws StateError("Every round-robin pairing has been played.") once a full cycle
// (one round fewer than the seats) is paired.
core::Round pairRoundRobinRound(const core::Tournament& tournament, qint64 roundNumber);

} // namespace bv::pairing
