#pragma once

#include "files/trf/trf_fields.h"
#include "files/trf/trf_reader.h"

#include <QString>

namespace bv::core {
struct Tournament;
}

namespace bv::files {

// Reads a team report file into a new team tournament, which is not stored: TRF26 team files (such
// as writeTeamTrf writes) and older team files whose teams are given by 013 records. The header
// fields and players are read by importTrf from an individual rewrite of the text; the team records
// give the team competition, and the player lines, lineups (300), forfeits (330), byes (320, 240) and
// acceleration (250) give the team rounds. All or nothing, like importTrf: no score is adjusted to
// fit. options.plannedRounds and options.scoring are checked by importTrf; options.teamBoardCount is
// used only for an older file without record 352. Throws core::FormatError with the sentence of the
// first check that fails.
core::Tournament importTeamTrf(const QString& text, const TrfImportOptions& options = {});

// A decimal of a team record: 0 for a blank field. Throws core::FormatError "Invalid double" for a
// field that does not parse and "Non-finite team TRF number." for an infinite or NaN value.
double readTeamTrfDecimal(const TrfLine& line, qsizetype first, qsizetype width);

} // namespace bv::files
