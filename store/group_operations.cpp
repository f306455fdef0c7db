/*
 * Changes the groups of an event in two layers. The body functions read the stored documents
 * through a transaction, let the core functions change them and save them there; the functions
 * that take the controller wrap such a body in a step of its queue. The step runs the transaction,
 * reloads the workspace and, when that went well, runs an optional last action. State errors
 * thrown by a body are held back until the reload is over.
 */
#include "store/group_operations.h"

// GCC 12 reports its own coroutine frame code under -Wzero-as-null-pointer-constant.
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"

#include "core/errors.h"
#include "core/group_changes.h"
#include "store/document_db.h"
#include "store/task.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"

#include <memory>

namespace bv::store {

using core::StateError;
using core::Tournament;

namespace {

// The default save refers to the repository, so the returned function must not outlive it. The
// bodies use it only while they run.
GroupSave saverOf(const WorkspaceRepository& repository, const GroupSave& save)
{
    if (save) {
        return save;
    }
    return [&repository](Transaction& t, Tournament& tournament) {
        repository.saveTournament(t, tournament);
    };
}

// The conflict is checked before the document is read, so a group that is both deleted and in
// conflict is refused with the conflict message. Each caller brings its own wording for that
// refusal.
Tournament readStoredGroup(const WorkspaceRepository& repository,
                           const Transaction& t,
                           const QString& id,
                           const QString& conflictMessage)
{
    if (t.exists(stores::Conflicts, RecordKey(id))) {
        throw StateError(conflictMessage);
    }
    std::optional<Tournament> stored = repository.readTournament(t, id);
    if (!stored) {
        throw StateError(QStringLiteral("This tournament has been deleted."));
    }
    return std::move(*stored);
}

// Both functions are taken by value so that the coroutine's frame owns them: afterLoad is still
// needed after the wait for the load. The controller is only referred to and has to live until the
// step ends.
Task<void> groupOperationSteps(WorkspaceController& controller,
                               std::function<void(Transaction&)> body,
                               std::function<void()> afterLoad)
{
    // A catch handler cannot contain co_await, so the error is stored here and dealt with after
    // the handler. The exception_ptr also keeps the type that was thrown, which a caller may want
    // to catch. Errors that are not state errors leave the coroutine right here, before any
    // reload.
    std::exception_ptr refusal;
    try {
        controller.repository().database().transaction([&](Transaction& t) { body(t); });
    } catch (const StateError&) {
        refusal = std::current_exception();
    }
    if (refusal) {
        // The page redraws from what is stored before it shows the refusal; a failing reload is not
        // the caller's concern, the refusal is.
        QFuture<void> reload = controller.loadState().onFailed([] {});
        co_await reload;
        std::rethrow_exception(refusal);
    }
    QFuture<void> load = controller.loadState();
    co_await load;
    // Reached only when the body has committed and the reload is over, so the action can rely on
    // the controller listing the new documents.
    if (afterLoad) {
        afterLoad();
    }
}

QFuture<void> queueGroupOperation(WorkspaceController& controller,
                                  std::function<void(Transaction&)> body,
                                  std::function<void()> afterLoad = {})
{
    // The step reloads by itself, also after a refusal, so it is queued without the queue's reload.
    return controller.queueStep([&controller, body = std::move(body), afterLoad = std::move(afterLoad)] {
        // The lambda is not mutable, so the two functions are copied into the coroutine and do not
        // dangle when the queue drops the lambda.
        return QFuture<void>(groupOperationSteps(controller, body, afterLoad));
    });
}

} // namespace

Tournament readEditableGroup(const WorkspaceRepository& repository, const Transaction& t, const QString& id)
{
    Tournament group = readStoredGroup(
        repository, t, id, QStringLiteral("Resolve the synchronization conflict before changing groups."));
    // An empty event id marks a tournament that stands alone and so has no sibling groups.
    if (group.demo || group.eventId.isEmpty()) {
        throw StateError(QStringLiteral("Choose an editable group."));
    }
    return group;
}

Tournament readGroupForMove(const WorkspaceRepository& repository, const Transaction& t, const QString& id)
{
    return readStoredGroup(
        repository, t, id, QStringLiteral("Resolve synchronization conflicts before moving players."));
}

void moveGroupPlayersBody(const WorkspaceRepository& repository,
                          Transaction& t,
                          const QString& sourceId,
                          const QString& destinationId,
                          const QSet<QString>& selection,
                          const GroupSave& save)
{
    // Both groups are read before either is changed, so a refused destination ends the move with
    // nothing saved.
    Tournament source = readGroupForMove(repository, t, sourceId);
    Tournament destination = readGroupForMove(repository, t, destinationId);
    core::applyGroupPlayerMove(source, destination, selection);
    const GroupSave saveOne = saverOf(repository, save);
    saveOne(t, source);
    saveOne(t, destination);
}

void renameGroupBody(const WorkspaceRepository& repository,
                     Transaction& t,
                     const QString& id,
                     const QString& expectedName,
                     const QString& newName,
                     const GroupSave& save)
{
    Tournament group = readEditableGroup(repository, t, id);
    // A result of false means that the stored name needs no change, and then nothing is saved: a
    // group called "Girls" renamed to "Girls  " leaves the file as it was.
    if (core::applyGroupRename(group, expectedName, newName)) {
        saverOf(repository, save)(t, group);
    }
}

QString addGroupBody(const WorkspaceRepository& repository,
                     Transaction& t,
                     const QString& sourceId,
                     const QString& groupName,
                     const GroupSave& save)
{
    // The source is saved as well as the new group, because adding a sibling also records an audit
    // entry in the source.
    Tournament source = readEditableGroup(repository, t, sourceId);
    Tournament group = core::addSiblingGroup(source, groupName);
    const GroupSave saveOne = saverOf(repository, save);
    saveOne(t, source);
    saveOne(t, group);
    return group.id;
}

QFuture<void> runGroupOperation(WorkspaceController& controller, std::function<void(Transaction&)> body)
{
    return queueGroupOperation(controller, std::move(body));
}

QFuture<void> movePlayersBetweenGroups(WorkspaceController& controller,
                                       const QString& sourceId,
                                       const QString& destinationId,
                                       QSet<QString> selection)
{
    // The step may run after this function has returned, so the ids and the selection are captured
    // by value.
    return runGroupOperation(controller, [&controller, sourceId, destinationId, selection](Transaction& t) {
        moveGroupPlayersBody(controller.repository(), t, sourceId, destinationId, selection);
    });
}

QFuture<void> renameTournamentGroup(WorkspaceController& controller,
                                    const QString& id,
                                    const QString& newName,
                                    std::optional<QString> expectedName)
{
    // The listed name is taken now, when the rename is requested, and not when the step runs. A
    // rename that is stored in between therefore shows up as a difference from the expected name
    // instead of being overwritten unnoticed.
    if (!expectedName) {
        if (const Tournament* listed = controller.listedTournament(id)) {
            expectedName = listed->groupName;
        }
    }
    return runGroupOperation(controller, [&controller, id, newName, expectedName](Transaction& t) {
        // Refusing here rather than before queueing gives an unlisted group the same path as other
        // state errors: the workspace is reloaded first, then the future fails.
        if (!expectedName) {
            throw StateError(QStringLiteral("Choose an editable group."));
        }
        renameGroupBody(controller.repository(), t, id, *expectedName, newName);
    });
}

QFuture<void> addTournamentGroup(WorkspaceController& controller, const QString& groupName, const QString& sourceId)
{
    // Carries the new id from the transaction to the action after the reload. The two lambdas are
    // separate objects and get copied on the way through the queue, so they share the string by
    // pointer.
    auto added = std::make_shared<QString>();
    return queueGroupOperation(
        controller,
        [&controller, sourceId, groupName, added](Transaction& t) {
            *added = addGroupBody(controller.repository(), t, sourceId, groupName);
            // The selection is part of the same commit; the controller takes it after the reload.
            controller.repository().writeSetting(t, QStringLiteral("selected"), core::Json(core::toStdString(*added)));
        },
        [&controller, added] {
            // The new group is listed now.
            controller.selectExistingTournament(*added);
        });
}

} // namespace bv::store
