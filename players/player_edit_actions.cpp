/*
 * Finds the entrant a page was opened on again, both for showing it after a change elsewhere and
 * for saving an edit. Both paths use the same identity test, so a page displays the same entrant
 * it would save into. Saving runs as a change queued on the controller, and the identity is looked
 * up when that change runs, not when the page calls.
 */
#include "players/player_edit_actions.h"

#include "core/entrant_registration.h"
#include "core/errors.h"
#include "store/workspace_controller.h"

#include <algorithm>

namespace bv::players {

bool isEditedPlayer(const core::TournamentPlayer& opened, const core::TournamentPlayer& candidate)
{
    // The first id present decides alone, with no fall back: an opened entrant with a library id
    // does not match a candidate of equal FIDE ID and number whose library id differs.
    if (!opened.directoryId.isEmpty()) {
        return candidate.directoryId == opened.directoryId;
    }
    if (!opened.fideId.isEmpty()) {
        return candidate.fideId == opened.fideId;
    }
    return candidate.number == opened.number;
}

ResolvedEntrant resolveEditedEntrant(const QList<core::Tournament>& listed,
                                     const core::Tournament& captured,
                                     const std::optional<core::TournamentPlayer>& capturedPlayer)
{
    const auto tournament = std::find_if(listed.cbegin(), listed.cend(), [&](const core::Tournament& t) {
        return t.id == captured.id;
    });
    ResolvedEntrant resolved{tournament != listed.cend() ? *tournament : captured, std::nullopt};
    if (!capturedPlayer) {
        return resolved;
    }
    // Searched in the tournament being returned, so that both parts of the result belong together
    // even when it is the captured one.
    const QList<core::TournamentPlayer>& players = resolved.tournament.players;
    const auto player = std::find_if(players.cbegin(), players.cend(), [&](const core::TournamentPlayer& p) {
        return isEditedPlayer(*capturedPlayer, p);
    });
    resolved.player = player != players.cend() ? *player : *capturedPlayer;
    return resolved;
}

void applyPlayerEdit(core::Tournament& tournament,
                     const std::optional<core::TournamentPlayer>& opened,
                     core::TournamentPlayer edited)
{
    if (!opened) {
        core::registerEntrants(tournament, {edited});
        return;
    }
    const auto stored = std::find_if(tournament.players.cbegin(), tournament.players.cend(),
                                     [&](const core::TournamentPlayer& p) { return isEditedPlayer(*opened, p); });
    if (stored == tournament.players.cend()) {
        throw core::StateError(QStringLiteral("The player is no longer registered."));
    }
    // Without an id only the number identifies the entrant; a different name there means the field
    // was renumbered under the page, and saving would overwrite somebody else.
    if (opened->directoryId.isEmpty() && opened->fideId.isEmpty() && stored->name != opened->name) {
        throw core::StateError(
            QStringLiteral("The players were renumbered while this page was open. Open the player again."));
    }
    // The page's copy still has the number from when it was opened, say 2, while the entrant may
    // now hold 3; the stored number wins.
    edited.number = stored->number;
    core::updateRegisteredPlayer(tournament, edited);
}

QFuture<void> savePlayerEdit(store::WorkspaceController& controller,
                             const QString& tournamentId,
                             std::optional<core::TournamentPlayer> opened,
                             core::TournamentPlayer edited)
{
    // The change runs after this function may have returned, so it owns both entrants. A
    // StateError thrown in it reaches the caller through the future.
    return controller.updateTournament(
        [opened = std::move(opened), edited = std::move(edited)](core::Tournament& tournament) {
            applyPlayerEdit(tournament, opened, edited);
        },
        tournamentId,
        false);
}

} // namespace bv::players
