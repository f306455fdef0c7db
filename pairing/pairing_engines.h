#pragma once

namespace bv::store {
class WorkspaceController;
}

namespace bv::pairing {

// Installs the real pairing of individual rounds (pairNextRound over the native Swiss engine and the
// circle method) as the controller's individual pairing. Team tournaments keep the controller's own
// refusal until the team pairing engine is installed beside it.
void installPairingEngines(store::WorkspaceController& controller);

} // namespace bv::pairing
