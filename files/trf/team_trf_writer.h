#pragma once

#include "files/trf/trf_fields.h"

#include <QString>

namespace bv::core {
struct Tournament;
}

namespace bv::files {

// The FIDE tournament report of a team tournament in the 2026 edition: the header records of the
// individual writer, then the team records (082, 092, 182, 192, 202, 352, 162, 362, the team board
// order and Baku lines, team point assignments 299, player lines 001 with each player's board per
// team round, teams 310, byes 320, forfeits 330, lineups 300, requested byes 240, acceleration 250).
// CR LF after every line, the last one included. Pure; changes nothing. Throws core::FormatError with
// the validator's sentence, "Team configuration, board lineups and match points require TRF26." for
// any other version, the rating-report issues joined by one blank, the individual writer's sentences
// (such as "Enter an encoded time control before exporting TRF26.") or "Team TRF numeric field
// overflows: " and the value.
QString writeTeamTrf(const core::Tournament& tournament, bool ratingReport, TrfVersion version);

// The system code of record 192: "FIDE_TEAM", "_TYPE" and the colour preference unless it is "none",
// "_" and the primary score, "_" and the other score when it decides colours, "_BAKU" under Baku
// acceleration ("FIDE_TEAM_TYPEA_MP_GP").
QString teamSystemCode(const core::Tournament& tournament);

} // namespace bv::files
