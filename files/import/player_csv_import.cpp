/*
 * Adds the players of a CSV file to a tournament in two stages: checks and parsing run at once
 * against the listed tournament, then one queued update registers the whole list. A throw in the
 * first stage becomes a failed future, so callers meet refusals in one place and nothing is
 * queued.
 */
#include "files/import/player_csv_import.h"

#include "core/entrant_registration.h"
#include "core/errors.h"
#include "core/tournament.h"
#include "files/player_csv.h"
#include "store/task.h"
#include "store/workspace_controller.h"


#include <exception>

namespace bv::files {

QFuture<qsizetype> importPlayerCsvFile(store::WorkspaceController& controller,
                                       const QString& tournamentId,
                                       const QByteArray& bytes,
                                       const QDate& today)
{
    QList<core::TournamentPlayer> players;
    try {
        const core::Tournament* listed = controller.listedTournament(tournamentId);
        if (!listed) {
            throw core::StateError(QStringLiteral("This tournament has been deleted."));
        }
        if (!core::canAdmitPlayers(*listed)) {
            throw core::StateError(QStringLiteral("Player import is closed for this tournament."));
        }
        // With 12 players listed, numbering starts at 13.
        players = parsePlayerCsv(decodePlayerCsvFile(bytes), listed->ratingCategory, listed->players.size() + 1, today);
    } catch (...) {
        return store::failedWithCurrentException<qsizetype>();
    }
    // Read before the move below, which may leave the list empty.
    const qsizetype count = players.size();
    return controller
        .updateTournament(
            [players = std::move(players)](core::Tournament& tournament) { importParsedPlayers(tournament, players); },
            tournamentId)
        .then([count] { return count; });
}

} // namespace bv::files
