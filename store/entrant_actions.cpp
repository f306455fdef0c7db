/*
 * Wraps changes of entrants and point assignments in closures and hands them to the controller's
 * updateTournament together with the tournament's id. The rules themselves are applied by the core
 * and standings functions that the closures call. The editor's save goes through the same path,
 * with its position and opening state bound beforehand.
 */
#include "store/entrant_actions.h"

#include "core/entrant_registration.h"
#include "core/tournament.h"
#include "store/workspace_controller.h"

namespace bv::store {

QFuture<void>
registerDirectoryPlayers(WorkspaceController& controller, const QString& tournamentId, const QStringList& selectedIds)
{
    // The ids are captured by value because the action can run after the caller's list is gone.
    // The controller is captured by reference and must still exist then.
    return controller.updateTournament(
        [&controller, selectedIds](core::Tournament& tournament) {
            // The list as the previous action left it, not as it was when the selection was made.
            core::registerDirectoryPlayers(tournament, controller.libraryPlayers(), selectedIds);
        },
        tournamentId);
}

QFuture<void> savePointAssignment(WorkspaceController& controller,
                                  const QString& tournamentId,
                                  std::optional<int> position,
                                  std::optional<core::PointAdjustment> assignment,
                                  const QString& reason,
                                  std::optional<core::PointAdjustment> opened)
{
    // The closure owns its copies of the assignment, the reason and the opening state, so the
    // editor may close before the action runs.
    return controller.updateTournament(
        [position, assignment = std::move(assignment), reason, opened = std::move(opened)](
            core::Tournament& tournament) {
            standings::applyPointAssignmentChange(tournament, position, assignment, reason, opened);
        },
        tournamentId);
}

standings::PointAssignmentSave boundPointAssignmentSave(WorkspaceController& controller,
                                                        const QString& tournamentId,
                                                        std::optional<int> position,
                                                        std::optional<core::PointAdjustment> opened)
{
    // The opening state is copied into each save, not moved out, so the returned function can be
    // called again after a failed save and still compares against the same assignment.
    return [&controller, tournamentId, position, opened](std::optional<core::PointAdjustment> assignment,
                                                        QString reason) {
        return savePointAssignment(controller, tournamentId, position, std::move(assignment), reason, opened);
    };
}

} // namespace bv::store
