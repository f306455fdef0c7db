#pragma once

#include "core/team_settings.h"

#include <QFuture>

#include <string>

namespace bv::core {
struct Tournament;
}

namespace bv::pairing::team {

// Pairs the next team round of the tournament in a background worker that receives the tournament as
// JSON text and shares nothing with the caller. The result is the unpublished draft round; it is not
// appended. Once the worker has answered, the tournament's team Baku boundary is set to the one the
// pairing used (also when that is none), so the caller must leave the tournament alone until the
// future has finished. The future fails with the pairing's own FormatError or StateError. This is
// the function that the pair-and-store step installs as the controller's team pairing.
QFuture<core::TeamRound> computeTeamPairing(core::Tournament& tournament);

// Runs teamPairingWorkerEntry on the text in a new background worker.
QFuture<std::string> runTeamPairingInBackground(std::string tournamentJson);

// The worker's whole task, text in and text out: reads the tournament, pairs its next team round and
// answers {"round": the round's JSON form, "bakuBoundary": the boundary or null}. Equal input gives
// byte-identical output. Throws what Tournament::fromJson and pairNextTeamRound throw.
std::string teamPairingWorkerEntry(const std::string& tournamentJson);

} // namespace bv::pairing::team
