/*
 * Decides whether player numbers in two tournaments mean the same person, and sends edits of a
 * stored tournament through the controller with a fixed conflict message.
 */
#include "rounds/stored_edit.h"

#include "core/list_helpers.h"
#include "core/tournament.h"
#include "store/workspace_controller.h"

#include <algorithm>

namespace bv::rounds {

namespace {

using core::Tournament;

const QString ResultConflictMessage = QStringLiteral("Resolve the synchronization conflict before editing results.");

const core::TournamentPlayer* playerNumbered(const Tournament& tournament, qint64 number)
{
    const auto it =
        std::find_if(tournament.players.cbegin(), tournament.players.cend(), core::hasCapturedNumber(number));
    return it == tournament.players.cend() ? nullptr : &*it;
}

} // namespace

bool samePlayerIdentity(const Tournament& a, qint64 numberInA, const Tournament& b, qint64 numberInB)
{
    // Number 0 stands for no player: two empty seats match, an empty seat and a player do not.
    if (numberInA == 0 || numberInB == 0) {
        return numberInA == 0 && numberInB == 0;
    }
    const core::TournamentPlayer* first = playerNumbered(a, numberInA);
    const core::TournamentPlayer* second = playerNumbered(b, numberInB);
    if (!first || !second) {
        return false;
    }
    // One id is enough to settle the answer here: a directory id on one side only gives false,
    // even if the FIDE ids agree.
    if (!first->directoryId.isEmpty() || !second->directoryId.isEmpty()) {
        return first->directoryId == second->directoryId;
    }
    if (!first->fideId.isEmpty() || !second->fideId.isEmpty()) {
        return first->fideId == second->fideId;
    }
    // Reached only when neither player has an id of either kind, so number, name and birth date
    // must all agree.
    return first->number == second->number && first->name == second->name && first->birthDate == second->birthDate;
}

QFuture<void> queueStoredTournamentEdit(store::WorkspaceController& controller,
                                        const QString& id,
                                        std::function<bool(Tournament&)> edit)
{
    return controller.updateTournamentAndSelect(id, std::move(edit), ResultConflictMessage);
}

} // namespace bv::rounds
