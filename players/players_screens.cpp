/*
 * Hooks the roster section and the two player imports into the shell by storing callbacks in the
 * given screens object, all working on one shared set of options.
 */
#include "players/players_screens.h"

#include "core/tournament.h"
#include "players/player_navigation.h"
#include "players/roster_section.h"
#include "shell/shell_screens.h"
#include "shell/workspace_shell.h"

namespace bv::players {

void installPlayersScreens(shell::ShellScreens& screens, PlayersScreensOptions options)
{
    // Each callback captures this pointer, so the options live on after the function returns, and
    // being const they cannot be changed by one callback for another.
    auto shared = std::make_shared<const PlayersScreensOptions>(std::move(options));
    screens.setSection(shell::SectionScreen::roster,
                       [shared](shell::WorkspaceShell& shell, const shell::SectionContent&) -> QWidget* {
                           const core::Tournament* tournament = shell.controller().selectedTournament();
                           // Without a selected tournament, or for a team event, no roster widget
                           // is built.
                           if (tournament == nullptr || tournament->teamEvent) {
                               return nullptr;
                           }
                           return new RosterSection(shell, shared);
                       });
    screens.importPlayers = [shared](shell::WorkspaceShell& shell) {
        runCsvImport(shell, shared);
        // The future is already finished when handed back, so it carries no result of the import.
        return QtFuture::makeReadyFuture();
    };
    screens.importRatings = [shared](shell::WorkspaceShell& shell) {
        runTxtRatingUpdate(shell, shared);
        return QtFuture::makeReadyFuture();
    };
}

} // namespace bv::players
