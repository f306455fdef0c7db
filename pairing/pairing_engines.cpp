/*
 * Hands the controller its two pairing functions: a lambda around pairNextRound for individual
 * tournaments, and computeTeamPairing for team tournaments.
 */
#include "pairing/pairing_engines.h"

#include "core/tournament.h"
#include "pairing/next_round.h"
#include "pairing/team/team_pairing_worker.h"
#include "store/workspace_controller.h"

namespace bv::pairing {

void installPairingEngines(store::WorkspaceController& controller)
{
    controller.setIndividualPairing([](core::Tournament& tournament) { return pairNextRound(tournament); });
    controller.setTeamPairing(team::computeTeamPairing);
}

} // namespace bv::pairing
