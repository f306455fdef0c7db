#pragma once

#include "core/point_adjustment.h"
#include "standings/point_assignments.h"

#include <QFuture>
#include <QString>
#include <QStringList>

#include <optional>

namespace bv::store {

class WorkspaceController;

// Changes of a tournament's entrants and point assignments, run as queued actions of the workspace
// controller on a deep copy of the listed tournament. Each future ends once the action and the reload
// after it have ended, and fails with the change's own error (a StateError with the sentence the
// screen shows); a failed change saves nothing.

// Registers the selected "My players" records as entrants and logs "Registered directory players".
// The records are looked up in the controller's list when the action runs, so a record deleted by an
// earlier action fails it with "A selected player is no longer available.".
QFuture<void>
registerDirectoryPlayers(WorkspaceController& controller, const QString& tournamentId, const QStringList& selectedIds);

// Appends (no position), replaces or removes (no assignment) a point assignment with its audit entry.
// The position refers to the list as the editor saw it; one no longer in the list fails the action,
// and so does, when given, an assignment at the position other than the one the editor opened with.
QFuture<void> savePointAssignment(WorkspaceController& controller,
                                  const QString& tournamentId,
                                  std::optional<int> position,
                                  std::optional<core::PointAdjustment> assignment,
                                  const QString& reason,
                                  std::optional<core::PointAdjustment> opened = std::nullopt);

// The point-assignment editor's save, bound to the controller, the tournament, the list position of
// the edited assignment (none for a new one) and the assignment the editor opened with. The
// controller must outlive the editor.
standings::PointAssignmentSave boundPointAssignmentSave(WorkspaceController& controller,
                                                        const QString& tournamentId,
                                                        std::optional<int> position,
                                                        std::optional<core::PointAdjustment> opened = std::nullopt);

} // namespace bv::store
