#pragma once

// The routes of the player screens, bound to a shell: each opens its page on the shell's page
// stack and completes with the page's result.

#include "core/directory_player.h"
#include "core/tournament.h"
#include "screens/players/players_screens.h"

#include <QFuture>
#include <QVariant>

#include <memory>
#include <optional>

namespace bv::players {

using SharedOptions = std::shared_ptr<const PlayersScreensOptions>;

// "/tournaments/<id>/players/<n>" or ".../players/new".
QFuture<QVariant>
openTournamentPlayerPage(shell::ShellHost& shell, const QString& tournamentId, std::optional<qint64> pairingNumber);
// "/directory/select": the saved players not yet entered, registered in the tournament when chosen.
// Completes with true once players were added.
QFuture<QVariant> openAddFromMyPlayers(shell::ShellHost& shell, const core::Tournament& tournament);
// "/directory/<id>".
QFuture<QVariant> openSavedPlayerPage(shell::ShellHost& shell, const QString& id);
// "/directory/edit": the player page in library mode, for a new record without a player.
QFuture<QVariant> openSavedPlayerEditor(shell::ShellHost& shell,
                                        const SharedOptions& options,
                                        const std::optional<core::DirectoryPlayer>& record);
// "/fide/<FIDE ID>".
QFuture<QVariant> openFideProfilePage(shell::ShellHost& shell, const QString& fideId);
// "/tournaments/<id>/fide/add".
QFuture<QVariant> openAddFromFide(shell::ShellHost& shell, const QString& tournamentId);

// The CSV import of the selected tournament, reported through the shell ("3 players added.").
void runCsvImport(shell::ShellHost& shell, const SharedOptions& options);
// The TXT rating update of the selected tournament, reported the same way.
void runTxtRatingUpdate(shell::ShellHost& shell, const SharedOptions& options);

} // namespace bv::players
