#pragma once

#include "core/round.h"
#include "pairing/engine_binding.h"

#include <QFuture>
#include <QString>

#include <functional>

namespace bv::core {
struct Tournament;
}

namespace bv::pairing {

// The Swiss engine that pairNextRound feeds: the engine-input text of a tournament, and the call that
// turns that text into boards. The default writes the TRF engine input and calls the native library.
struct SwissEngine
{
    std::function<QString(const core::Tournament&)> writeInput;
    std::function<QFuture<EnginePairs>(const QString&)> pair;
};

SwissEngine nativeSwissEngine();

// The checks that come before any pairing of the next individual round, in the order the organizer
// meets them: team tournaments go to the team workflow, the document must validate, rounds must be
// left to play, two players registered, the current round published with every result entered, and
// Dubov needs standard scoring and a rating for everybody. Throws StateError with the sentence of the
// first check that fails, or the validator's FormatError unchanged.
void checkNextRoundMayBePaired(const core::Tournament& tournament);

// Computes the next round of an individual tournament as an unpublished draft; appends and stores
// nothing. Dutch and Dubov go to the engine in a background worker, after the Baku boundary has been
// fixed on the working copy (its only change); round robin is paired by the circle method. Every
// absent player (withdrawn, or with a requested bye) gets a bye board after the engine's boards, and
// the whole round is checked against the tournament's history before it is returned. The future fails
// with the errors of checkNextRoundMayBePaired, of the engine input writer, of the engine call and of
// validatePairedRound; a refused pairing never starts the worker.
QFuture<core::Round> pairNextRound(core::Tournament& tournament);
QFuture<core::Round> pairNextRound(core::Tournament& tournament, const SwissEngine& engine);

// The check of a paired round against the tournament it is for: every board names registered players,
// nobody twice, the pairing-allocated bye only for a player who has had neither a bye nor a forfeit
// win, no rematch of a game played over the board, and every registered player on a board. Throws
// StateError("Pairing validation failed: ...") naming the first fault.
void validatePairedRound(const core::Tournament& tournament, const core::Round& round);

// The engine named in the activity log of a pairing: "Brevanto Pairing 1.2.2 / Dutch" or "... / Dubov"
// for the Swiss systems, "Brevanto 1.2.2 / round-robin circle method" otherwise.
QString pairingEngineLabel(const core::Tournament& tournament);

} // namespace bv::pairing
