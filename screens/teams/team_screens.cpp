/*
 * Registers two kinds of factory with the shell: one builds the section screen of the selected
 * team tournament, the other builds the pages of the three team route patterns.
 */
#include "screens/teams/team_screens.h"

#include "screens/teams/team_pages.h"
#include "shell/shell_host.h"
#include "shell/shell_screens.h"
#include "store/workspace_controller.h"

namespace bv::teams {

void installTeamScreens(shell::ShellScreens& screens, TeamScreenServices services)
{
    screens.setSection(shell::SectionScreen::teamTournament,
                       [services](shell::ShellHost& shell, const shell::SectionContent& content) -> QWidget* {
                           // Without a selection, or with a tournament that has no teamEvent, the
                           // factory answers null, so a TeamTournamentScreen is built for team
                           // tournaments only.
                           const core::Tournament* tournament = shell.controller().selectedTournament();
                           if (tournament == nullptr || !tournament->teamEvent) {
                               return nullptr;
                           }
                           return new TeamTournamentScreen(shell, content.teamSection, services);
                       });
    const auto page = [](shell::ShellHost& shell, const QString& path) -> QWidget* {
        return createTeamRoutePage(shell, path);
    };
    screens.setPage(QStringLiteral("/teams/rounds/*"), page);
    screens.setPage(QStringLiteral("/teams/adjustments/*"), page);
    screens.setPage(QStringLiteral("/teams/*"), page);
}

} // namespace bv::teams
