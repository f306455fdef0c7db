/*
 * Registers factories and import actions with the shell, which calls them later with the host they
 * are to work on. They hold one shared, constant copy of the options, so that copy lives as long
 * as a registered callback or a screen made by one still refers to it.
 */
#include "screens/players/players_screens.h"

#include "core/tournament.h"
#include "screens/players/player_library_screen.h"
#include "screens/players/player_navigation.h"
#include "screens/players/player_page.h"
#include "screens/players/roster_section.h"
#include "screens/players/saved_player_page.h"
#include "shell/shell_host.h"
#include "shell/shell_screens.h"

namespace bv::players {

void installPlayersScreens(shell::ShellScreens& screens, PlayersScreensOptions options)
{
    // Moved into shared ownership because the callbacks run after this function has returned, when
    // its parameter is gone.
    auto shared = std::make_shared<const PlayersScreensOptions>(std::move(options));
    screens.setSection(shell::SectionScreen::roster,
                       [shared](shell::ShellHost& shell, const shell::SectionContent&) -> QWidget* {
                           const core::Tournament* tournament = shell.controller().selectedTournament();
                           // Asked anew at each call, since the selection can change between
                           // calls. Without a selected tournament, or for a team event, the result
                           // is null and no roster is made.
                           if (tournament == nullptr || tournament->teamEvent) {
                               return nullptr;
                           }
                           return new RosterSection(shell, shared);
                       });
    screens.setSection(shell::SectionScreen::playerLibrary,
                       [shared](shell::ShellHost& shell, const shell::SectionContent&) -> QWidget* {
                           return new PlayerLibraryScreen(shell, shared);
                       });
    const auto tournamentPlayer = [shared](shell::ShellHost& shell, const QString& path) -> QWidget* {
        return createTournamentPlayerPage(shell, shared, path);
    };
    // Both routes lead to the same factory, which receives the path and so can tell "new" from a
    // number.
    screens.setPage(QStringLiteral("/tournaments/<id>/players/new"), tournamentPlayer);
    screens.setPage(QStringLiteral("/tournaments/<id>/players/<n>"), tournamentPlayer);
    screens.setPage(QStringLiteral("/directory/<id>"), [shared](shell::ShellHost& shell, const QString& path) -> QWidget* {
        // Drops the fixed prefix: "/directory/abc" leaves "abc" as the saved player's id.
        return new SavedPlayerPage(shell, shared, path.mid(QStringLiteral("/directory/").size()));
    });
    screens.importPlayers = [shared](shell::ShellHost& shell) {
        runCsvImport(shell, shared);
        // The future is finished from the start, so it tells the caller that runCsvImport has
        // returned and nothing about what was imported.
        return QtFuture::makeReadyFuture();
    };
    screens.importRatings = [shared](shell::ShellHost& shell) {
        runTxtRatingUpdate(shell, shared);
        return QtFuture::makeReadyFuture();
    };
}

} // namespace bv::players
