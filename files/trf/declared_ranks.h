#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace bv::files {

// The final ranks a report file declares, in the order of its lines: pairing number -> rank for an
// individual file, team number -> rank for a team file. The system never ranks by them; the import
// keeps them for the organizer to compare with the recomputed standings. Empty when the file declares
// none.
using DeclaredTrfRanks = QList<std::pair<qint64, qint64>>;

// Hands a team file to readDeclaredTeamTrfRanks. Throws core::FormatError "Invalid number" for a
// pairing number that is no integer and "Invalid or duplicate declared TRF rank." for a rank outside
// 1 to 9999 or a second rank for one player.
DeclaredTrfRanks readDeclaredTrfRanks(const QString& text);

// The ranks of the 310 team lines; a later line for a team replaces its rank. Throws core::FormatError
// "Invalid number".
DeclaredTrfRanks readDeclaredTeamTrfRanks(const QString& text);

} // namespace bv::files
