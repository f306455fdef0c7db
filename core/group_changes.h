#pragma once

// The changes that the groups of an event go through after they were configured: moving registered
// players from one group to another before pairing starts, renaming a group from the name the
// organizer saw, and adding a group with the settings of another. Each works on documents that the
// caller has just read from the store and saves afterwards; a refusal throws before the caller saves
// anything, and leaves the documents half-changed, so the caller discards them.

#include "core/errors.h"

#include <QSet>
#include <QString>

#include <optional>

namespace bv::core {

struct Tournament;

// Raised when a group's stored name is no longer the one the organizer started renaming from (a
// rename made elsewhere, or one a synchronization brought). It carries the stored name, so that a
// second attempt can rename from it.
class GroupRenameConflict final : public Error
{
public:
    explicit GroupRenameConflict(QString currentName);

    const QString& currentName() const { return m_currentName; }

    void raise() const override { throw *this; }
    GroupRenameConflict* clone() const override { return new GroupRenameConflict(*this); }

private:
    QString m_currentName;
};

// Whether players may move into or out of the tournament: a group of an event, individual, without
// rounds, and admitting players (not a demo, not finished, registration open).
bool canMoveGroupPlayers(const Tournament& tournament);

// Moves the source's players whose library ids are selected into the destination, both changed in
// place: the movers arrive rated in the destination's category and without requested byes, both
// groups are renumbered by the initial ranking order, and each logs the move. Throws StateError:
// "Players can move only between individual groups with open registration and no paired rounds.",
// "Select registered players to move." (an id that no player of the source has, or none selected),
// "Players with registration or point-assignment records must stay in their group." and the
// registration's "This player is already registered.".
void applyGroupPlayerMove(Tournament& source, Tournament& destination, const QSet<QString>& selection);

// Renames the stored group from the expected name to the new name (trimmed). Gives false, changing
// nothing, when the group already carries the new name. Throws GroupRenameConflict when the stored
// name is not the expected one. The name rules are the save's.
bool applyGroupRename(Tournament& group, const QString& expectedName, const QString& newName);

// A new group of the source's event under the name (trimmed), with the source's settings; logs the
// addition on the source and the creation on the new group.
Tournament addSiblingGroup(Tournament& source, const QString& groupName);

} // namespace bv::core
