#pragma once

#include <QFuture>

namespace bv::core {
struct Tournament;
}

namespace bv::store {
class Transaction;
class WorkspaceController;
class WorkspaceRepository;
} // namespace bv::store

namespace bv::pairing {

// Pairs the next round of the tournament selected at the call and stores it as a draft. One pairing
// runs at a time: while the controller is busy the call does nothing. It waits for the running check
// of FIDE-linked players and for the action queue, pairs a copy (the controller's individual or team
// pairing), logs "Paired round N" (or "Paired team round N") with the engine's label, and stores the
// copy through the queue in one transaction that first checks that the stored tournament is still the
// one the pairing started from. Afterwards it shows the Rounds section when the tournament is still
// selected. Fails with the pairing's and the store's errors, after a reload for a state error; the
// busy flag is cleared either way and nothing is stored on failure.
QFuture<void> pairAndStoreRound(store::WorkspaceController& controller);

// The preparation of round 1 of an individual tournament: a round robin plans a full cycle (one round
// per other player, one more for an odd field), and the players are renumbered in the initial ranking
// order. Does nothing for a team tournament. Throws StateError("Pairing numbers are locked after the
// first round.") once a round exists.
void prepareFirstPairing(core::Tournament& tournament);

// The guard against pairing over a change: refuses with StateError while a synchronization conflict is
// recorded for the tournament, or when the stored tournament is gone or differs from the base.
void checkStoredPairingBase(const store::WorkspaceRepository& repository,
                            const store::Transaction& transaction,
                            const core::Tournament& base);

// The store step: in one transaction, the guard again, then the save of the paired copy (validated
// by the repository, versioned, queued for synchronization). Throws InvalidArgumentError("Pairing
// belongs to another tournament.") when the copies' ids differ, and the guard's and the save's errors.
void storePairedRound(const store::WorkspaceRepository& repository,
                      const core::Tournament& base,
                      core::Tournament paired);

} // namespace bv::pairing
