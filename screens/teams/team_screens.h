#pragma once

// Plugs the team workspace into the workspace shell: sections 0 to 4 of a team tournament and the
// pages of the team routes.

#include "screens/teams/team_tournament_screen.h"

namespace bv::shell {
class ShellScreens;
}

namespace bv::teams {

void installTeamScreens(shell::ShellScreens& screens, TeamScreenServices services);

} // namespace bv::teams
