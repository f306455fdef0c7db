/*
 * Checks and applies changes to the groups of one event, working in place on the documents it is
 * given and throwing when it refuses. A player move makes its own checks first, then copies the
 * movers, registers them in the destination, removes them from the source and renumbers both.
 * Adding a group also writes to the source's log, so the source changes too.
 */
#include "core/group_changes.h"

#include "core/entrant_registration.h"
#include "core/group_names.h"
#include "core/pairing_numbers.h"
#include "core/setup_rules.h"
#include "core/tournament.h"

#include <QStringList>

namespace bv::core {

// The base class is initialized before the member, so the message is built before the name is
// moved away.
GroupRenameConflict::GroupRenameConflict(QString currentName)
    : Error(QString::fromUtf16(u"This group is now named \u201c") + currentName
            + QString::fromUtf16(u"\u201d. Choose Save group again to use the name you entered."))
    , m_currentName(std::move(currentName))
{
}

bool canMoveGroupPlayers(const Tournament& tournament)
{
    return !tournament.eventId.isEmpty() && !tournament.teamEvent && tournament.rounds.isEmpty()
           && canAdmitPlayers(tournament);
}

void applyGroupPlayerMove(Tournament& source, Tournament& destination, const QSet<QString>& selection)
{
    if (source.id == destination.id || eventKey(source) != eventKey(destination) || !canMoveGroupPlayers(source)
        || !canMoveGroupPlayers(destination)) {
        throw StateError(QStringLiteral(
            "Players can move only between individual groups with open registration and no paired rounds."));
    }
    QList<TournamentPlayer> moving;
    for (const TournamentPlayer& player : std::as_const(source.players)) {
        if (!player.directoryId.isEmpty() && selection.contains(player.directoryId)) {
            moving.append(player);
        }
    }
    // An id that matches no player leaves the counts unequal: selecting Bob and somebody from
    // another group finds 1 of 2 and refuses the whole move.
    if (moving.isEmpty() || moving.size() != selection.size()) {
        throw StateError(QStringLiteral("Select registered players to move."));
    }
    const bool registered =
        source.operations && std::any_of(moving.cbegin(), moving.cend(), [&](const TournamentPlayer& p) {
            return source.operations->registrations.contains(p.directoryId);
        });
    // Any point adjustment in the source blocks the move, even one for somebody who stays; a
    // registration blocks it only when it belongs to a mover.
    if (!source.pointAdjustments.isEmpty() || registered) {
        throw StateError(
            QStringLiteral("Players with registration or point-assignment records must stay in their group."));
    }

    QList<TournamentPlayer> arriving;
    QStringList names;
    for (const TournamentPlayer& player : std::as_const(moving)) {
        // A copy through the JSON form, as every copy of a document part is.
        TournamentPlayer copy = TournamentPlayer::fromJson(player.toJson());
        copy.rating = player.ratingFor(destination.ratingCategory);
        copy.byes = {};
        arriving.append(std::move(copy));
        names.append(player.name);
    }
    // Registration can throw, so it runs before the source loses anybody. Renumbering waits until
    // both player lists are final.
    registerEntrants(destination, arriving);
    source.players.removeIf(
        [&](const TournamentPlayer& p) { return !p.directoryId.isEmpty() && selection.contains(p.directoryId); });
    reassignPairingNumbers(source);
    reassignPairingNumbers(destination);
    source.logActivity(QStringLiteral("Moved players to group"),
                       destination.groupName + QStringLiteral(": ") + names.join(QStringLiteral(", ")));
    destination.logActivity(QStringLiteral("Moved players from group"), source.groupName);
}

bool applyGroupRename(Tournament& group, const QString& expectedName, const QString& newName)
{
    const QString name = newName.trimmed();
    // Compared before the expected name, so repeating a rename that already took effect gives
    // false even when the expected name is out of date.
    if (group.groupName == name) {
        return false;
    }
    if (group.groupName != expectedName) {
        throw GroupRenameConflict(group.groupName);
    }
    group.groupName = name;
    group.logActivity(QStringLiteral("Renamed tournament group"), name);
    return true;
}

Tournament addSiblingGroup(Tournament& source, const QString& groupName)
{
    Tournament group = newSiblingGroup(source, groupName);
    source.logActivity(QStringLiteral("Added tournament group"), group.groupName);
    group.logActivity(QStringLiteral("Created tournament group"), source.name);
    return group;
}

} // namespace bv::core
