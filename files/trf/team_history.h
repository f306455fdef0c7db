#pragma once

#include "files/trf/trf_fields.h"

#include <QList>

namespace bv::core {
struct Tournament;
}

namespace bv::files {

// The team rounds of a team report file, rebuilt from the player lines (001), the pairing-allocated
// byes (320), requested byes (240), lineups (300), whole-match forfeits (330) and the acceleration
// (250); then the requested byes of later rounds, the accelerated teams and the Baku boundary. The
// tournament holds the players, planned rounds, acceleration and the team settings with teams, board
// count and colour sequence already. lines are the file's non-blank lines. When the file declared no
// planned rounds and none were supplied, the planned rounds grow to the rounds the history and the
// requested byes name, as the individual reader counts the rounds of a report. Throws
// core::FormatError with the sentence of the first check that fails.
void reconstructTeamHistory(core::Tournament& tournament, const QList<TrfLine>& lines, bool plannedRoundsGuessed);

} // namespace bv::files
