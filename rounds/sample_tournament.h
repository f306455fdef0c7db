#pragma once

#include "core/round.h"

#include <QFuture>

#include <functional>

namespace bv::core {
struct Tournament;
}

namespace bv::store {
class WorkspaceController;
}

namespace bv::rounds {

// How a sample round is paired: the working copy in, the next round out (pairNextRound by default).
using SamplePairing = std::function<QFuture<core::Round>(core::Tournament&)>;

// The main group of the sample event, "Prague Open": 12 fictional players and three rounds paired for
// real, the first two with every result, the third with boards 1 and 2 decided. Stores nothing. Fails
// with the pairing's errors (a missing engine library, say).
QFuture<core::Tournament> buildSampleTournament(SamplePairing pairing);
QFuture<core::Tournament> buildSampleTournament();

// Opens the sample event, building what is missing: a complete sample (two groups of one event) is
// only selected; otherwise the main group (a copy of an older single sample, or a new one) and a
// "Women" group of 6 players with two paired rounds are saved together and the main group is
// selected on its Overview. Ignored while the controller is busy; sets the busy flag while it builds.
// The rounds are paired by the controller's individual pairing. Fails with the pairing's and the
// save's errors; nothing is saved then.
QFuture<void> openDemoTournament(store::WorkspaceController& controller);

} // namespace bv::rounds
