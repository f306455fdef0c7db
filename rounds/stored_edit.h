#pragma once

#include <QFuture>
#include <QString>

#include <functional>

namespace bv::core {
struct Tournament;
}

namespace bv::store {
class WorkspaceController;
}

namespace bv::rounds {

// Whether a pairing number in one copy of a tournament and one in another name the same person: 0
// matches only 0; otherwise the library ids decide when either player has one, else the FIDE IDs when
// either has one, else number, name and birth date must all agree. A number that names nobody matches
// nothing.
bool samePlayerIdentity(const core::Tournament& a, qint64 numberInA, const core::Tournament& b, qint64 numberInB);

// The stored-edit protocol that results, round actions and corrections share: one queued action that
// runs the edit on the stored tournament in one transaction and saves only when the edit reports a
// change; refused with the conflict sentence of result entry while a synchronization conflict is
// pending, or "This tournament has been deleted."; a state error reloads the controller's state before
// it reaches the caller; on success the tournament is selected.
QFuture<void> queueStoredTournamentEdit(store::WorkspaceController& controller,
                                        const QString& id,
                                        std::function<bool(core::Tournament&)> edit);

} // namespace bv::rounds
