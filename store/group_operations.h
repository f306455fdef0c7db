#pragma once

// The workspace operations on the groups of an event: moving registered players between groups,
// renaming a group and adding one. Each is one action of the controller's queue whose reads and
// writes all happen in one database transaction, so that the documents it changes are stored
// together or not at all; it reads the stored documents inside that transaction, never the listed
// ones. A refusal that is a state error reloads the workspace before it reaches the caller, so the
// page redraws from what is stored.

#include "core/tournament.h"

#include <QFuture>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace bv::store {

class Transaction;
class WorkspaceController;
class WorkspaceRepository;

// How a group operation saves one of its documents inside its transaction: the repository's
// saveTournament, which checks the document, the group-name rule and the 64-group limit.
// Test seam: a test hands another one to the bodies below to make a save fail.
using GroupSave = std::function<void(Transaction&, core::Tournament&)>;

// The stored group to rename or add to. Throws StateError: "Resolve the synchronization conflict
// before changing groups." while a conflict is recorded for it, "This tournament has been deleted."
// when it is missing or deleted, "Choose an editable group." for a demo or a stand-alone tournament.
core::Tournament readEditableGroup(const WorkspaceRepository& repository, const Transaction& t, const QString& id);
// A stored group that players move out of or into. Throws StateError: "Resolve synchronization
// conflicts before moving players." while a conflict is recorded for it, "This tournament has been
// deleted." when it is missing or deleted.
core::Tournament readGroupForMove(const WorkspaceRepository& repository, const Transaction& t, const QString& id);

// The transaction bodies: read, change, save the source and then the other document. A missing save
// uses the repository's. They throw the readers' and the changes' refusals and the saves' errors.
void moveGroupPlayersBody(const WorkspaceRepository& repository,
                          Transaction& t,
                          const QString& sourceId,
                          const QString& destinationId,
                          const QSet<QString>& selection,
                          const GroupSave& save = {});
void renameGroupBody(const WorkspaceRepository& repository,
                     Transaction& t,
                     const QString& id,
                     const QString& expectedName,
                     const QString& newName,
                     const GroupSave& save = {});
// Gives the new group's id.
QString addGroupBody(const WorkspaceRepository& repository,
                     Transaction& t,
                     const QString& sourceId,
                     const QString& groupName,
                     const GroupSave& save = {});

// Queues the body behind every earlier action, runs it in one transaction and reloads the workspace
// after it; a body ending in a state error reloads too, and then fails with that error. Other
// failures pass on without a reload.
QFuture<void> runGroupOperation(WorkspaceController& controller, std::function<void(Transaction&)> body);

// Moves the selected players (library ids) from the source group to the destination group.
QFuture<void> movePlayersBetweenGroups(WorkspaceController& controller,
                                       const QString& sourceId,
                                       const QString& destinationId,
                                       QSet<QString> selection);
// Renames the group from the expected name (the listed group's name when none is given). Fails with
// StateError("Choose an editable group.") when there is no expected name, core::GroupRenameConflict
// when the stored name is another one, and the name rules of the save ("Enter a group name of up to
// 60 characters.", "Choose a unique group name; at most 64 groups are supported.").
QFuture<void> renameTournamentGroup(WorkspaceController& controller,
                                    const QString& id,
                                    const QString& newName,
                                    std::optional<QString> expectedName = std::nullopt);
// Adds a group with the source's settings under the name and selects it once it is stored.
QFuture<void> addTournamentGroup(WorkspaceController& controller, const QString& groupName, const QString& sourceId);

} // namespace bv::store
