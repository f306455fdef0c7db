#pragma once

// Plugs the round screens into the workspace shell: the Rounds section of an individual tournament
// and the result correction page of its route.

#include "screens/rounds/rounds_section.h"

namespace bv::shell {
class ShellScreens;
}

namespace bv::screens {

// The reports give the section its "Save PDF" and "Print" of the round shown.
void installRoundsScreens(shell::ShellScreens& screens, RoundsSection::Reports reports = {});

} // namespace bv::screens
