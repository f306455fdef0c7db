#pragma once

#include "core/list_helpers.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>

namespace bv::core {

struct Tournament;
struct TournamentPlayer;
class DirectoryPlayer;

// Entrants join before round 1 or, in a Swiss tournament, between published rounds. Every operation
// here works on the copy of a tournament that a change action hands it; a failure throws StateError
// with the sentence the screen shows and leaves the copy half-changed, so the caller discards it.

// Whether new entrants may join now: not the sample tournament, not finished, registration open,
// fewer rounds than planned, and either no round yet or a Swiss system whose last round is published.
bool canAdmitPlayers(const Tournament& tournament);

// Whether rating and title may still be corrected: not the sample tournament, and either no round yet
// or a Swiss system whose last round is published.
bool allowsRankingCorrections(const Tournament& tournament);

// Admits the entrants in list order. A late entrant of a Swiss tournament gets an unrated zero-point
// bye on a new last board of every round already paired and is then ranked into the field by the
// initial ranking order, which renumbers everybody behind him. Logs "Added player" per entrant.
// Throws StateError when admission is refused or an entrant's FIDE ID or library id is already
// registered or repeats in the list; nothing is checked piecemeal, so no entrant of a refused list
// is added.
void registerEntrants(Tournament& tournament, const QList<TournamentPlayer>& entrants);

// Replaces the registered entrant with the edited player's pairing number. Once pairing has started,
// a change of rating or title (which would change the initial ranking) is refused where the system
// cannot take it; in rounds 1 to 3 a change of rating, title or name renumbers the field.
// Logs "Updated player". Throws StateError.
void updateRegisteredPlayer(Tournament& tournament, const TournamentPlayer& edited);

// The new entrants for the selected "My players" records: a copy of each record's player, numbered
// 0, rated in the tournament's rating category; records of people already registered are skipped.
// Throws StateError("A selected player is no longer available.") when an id is not in the library.
QList<TournamentPlayer> buildEntrantsFromDirectory(const Tournament& tournament,
                                                   const QList<DirectoryPlayer>& library,
                                                   const QStringList& selectedIds);

// The change action of the "My players" selection: registers the entrants built above and logs
// "Registered directory players" with the count ("2 players"). Gives the count. Throws StateError.
qsizetype
registerDirectoryPlayers(Tournament& tournament, const QList<DirectoryPlayer>& library, const QStringList& selectedIds);

// Whether a library record other than the entrant's own carries the entrant's FIDE ID. An entrant
// without a FIDE ID never collides: an empty ID identifies nobody.
bool isDuplicateLibraryFideId(const TournamentPlayer& entrant, const DirectoryPlayer& record);

// Saving an entrant to "My players" must not create a second record of one FIDE player.
// Throws FormatError("This FIDE ID already exists in the player library. Choose that player.") when any
// listed record is a duplicate by isDuplicateLibraryFideId.
void requireUniqueLibraryFideId(const TournamentPlayer& entrant, const QList<DirectoryPlayer>& library);

// The highest leading number of the records (a player's number, a game's board); 0 for none.
template <typename Record>
qint64 maxNumberFold(const QList<Record>& records)
{
    qint64 highest = 0;
    for (const Record& record : records) {
        highest = std::max(highest, leadingNumber(record));
    }
    return highest;
}

// Predicate: the record's id is the captured one.
inline auto matchesCapturedKey(const QString& id)
{
    return [id](const auto& record) {
        return record.id() == id;
    };
}

} // namespace bv::core
