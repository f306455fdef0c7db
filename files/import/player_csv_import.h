#pragma once

#include <QByteArray>
#include <QDate>
#include <QFuture>
#include <QString>

namespace bv::store {
class WorkspaceController;
}

namespace bv::files {

// The players screen's CSV import once the organizer has picked a file: refuses with core::StateError
// "Player import is closed for this tournament." while the listed tournament admits no players (and
// "This tournament has been deleted." when it is not listed), decodes the bytes (decodePlayerCsvFile),
// parses them in the tournament's rating category numbering from the player count plus one, and
// registers them in one queued change (importParsedPlayers through updateTournament). The future
// gives the number of players added, for " players added."; it fails with the first refusal, and then
// nothing is registered.
QFuture<qsizetype> importPlayerCsvFile(store::WorkspaceController& controller,
                                       const QString& tournamentId,
                                       const QByteArray& bytes,
                                       const QDate& today = QDate::currentDate());

} // namespace bv::files
