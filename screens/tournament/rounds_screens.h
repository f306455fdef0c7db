#pragma once

// Plugs the round screens into the workspace shell: the Rounds section of an individual tournament
// and the result correction page of its route.

namespace bv::shell {
class ShellScreens;
}

namespace bv::screens {

void installRoundsScreens(shell::ShellScreens& screens);

} // namespace bv::screens
