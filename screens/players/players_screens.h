#pragma once

// Plugs the player screens into the workspace shell: the Players section of an individual
// tournament, the player library section, and the pages of their routes (a tournament's player page,
// "My players" picker, a saved player's page and its editor), plus the palette's two imports.

#include "players/entrant_payment.h"
#include "screens/players/fide_screen_hooks.h"

#include <functional>
#include <memory>

namespace bv::platform {
class FileDialogs;
}

namespace bv::core {
struct TournamentPlayer;
}

namespace bv::shell {
class ShellScreens;
class ShellHost;
} // namespace bv::shell

namespace bv::players {

struct PlayersScreensOptions
{
    // The FIDE search, FIDE player page and linking, lent by the FIDE screens.
    FideScreenHooks fide;
    // The payment statuses of the entrants; the application installs the finance records' own.
    EntrantPaymentStatuses payments = untrackedPayments();
    // Opens a new invoice of the selected tournament for the entrant (the row's invoice button and
    // menu entry); by default the route "/invoice/new".
    std::function<void(shell::ShellHost& shell, const core::TournamentPlayer& entrant)> newInvoice;
    // The file dialogs of the imports, for a shell; by default the desktop's, over the shell.
    std::function<std::shared_ptr<platform::FileDialogs>(shell::ShellHost& shell)> dialogs;
};

void installPlayersScreens(shell::ShellScreens& screens, PlayersScreensOptions options = {});

} // namespace bv::players
