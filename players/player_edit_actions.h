#pragma once

#include "core/tournament.h"
#include "core/tournament_player.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <optional>

namespace bv::store {
class WorkspaceController;
}

namespace bv::players {

// Whether a stored entrant is the entrant a player page was opened on: the library id decides when
// the opened entrant has one, else the FIDE ID, else the pairing number. So a page follows its
// player through renumbering.
bool isEditedPlayer(const core::TournamentPlayer& opened, const core::TournamentPlayer& candidate);

// What a tournament player page shows after a change elsewhere: the tournament of that id among the
// listed ones (else the one captured when the page opened), and in it the entrant that is the
// opened one (else the captured entrant); no entrant for a page opened on a new entrant.
struct ResolvedEntrant
{
    core::Tournament tournament;
    std::optional<core::TournamentPlayer> player;
};
ResolvedEntrant resolveEditedEntrant(const QList<core::Tournament>& listed,
                                     const core::Tournament& captured,
                                     const std::optional<core::TournamentPlayer>& capturedPlayer);

// The change a tournament player page saves, run on the copy of the stored tournament: a new
// entrant is registered ("Added player"); an existing one replaces the stored entrant that is the
// opened one, found again by identity now, so that entrants renumbered while the page was open (by
// a rating correction or the daily FIDE check) never receive another player's data.
// Throws core::StateError: the registration's and updateRegisteredPlayer's sentences, "The player is
// no longer registered." when the opened entrant is gone, and "The players were renumbered while
// this page was open. Open the player again." when an entrant without library id or FIDE ID no
// longer holds its number.
void applyPlayerEdit(core::Tournament& tournament,
                     const std::optional<core::TournamentPlayer>& opened,
                     core::TournamentPlayer edited);

// Queues the change above on the tournament of that id without selecting it; fails with its error.
QFuture<void> savePlayerEdit(store::WorkspaceController& controller,
                             const QString& tournamentId,
                             std::optional<core::TournamentPlayer> opened,
                             core::TournamentPlayer edited);

} // namespace bv::players
