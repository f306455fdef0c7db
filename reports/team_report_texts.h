#pragma once

// The texts a team match is shown and reported with, on screen, in the team PDF and in the team
// CSV files: the result of a board with a forfeited match's verdict laid over it, its fixed label,
// the one-line score of a match, and the file names of the team exports.

#include "core/game_result.h"
#include "core/team_settings.h"

#include <QString>

namespace bv::core {
struct Tournament;
}

namespace bv::standings {
class TeamStandingsCalculator;
}

namespace bv::reports {

// The result a board counts with: a double forfeit when both teams forfeited the match; a forfeit
// loss of the forfeiting team's player otherwise (the Black player wins by forfeit when that player
// has White); the board's own result for a match without a forfeit.
core::GameResult effectiveBoardResult(const core::TeamMatch& match, const core::MatchBoard& board);

// The fixed label of a result, whatever points the tournament gives a bye: "1–0", "½–½", "+–−",
// "−–+", "−–−", "1 requested bye", "1 bye", "½ bye", "0 bye", "–" for pending (en dashes between the
// scores, the minus sign U+2212).
QString teamResultLabel(core::GameResult result);

// The kind of a bye match by its bye type: "Requested draw bye" (H), "Full bye (imported)" (F),
// "Zero-point absence" (Z), "Pairing-allocated bye" for any other type or none.
QString teamByeKindLabel(const core::TeamMatch& match);

// One line for a match: "<home GP> – <away GP>", with " · Forfeit" when a side forfeited; for a bye
// the kind of bye and " · <MP> MP / <GP> GP" of the home team. The points are the team's points in
// the match, a team point assignment for its result replacing the computed ones.
QString describeTeamMatchScore(const core::Tournament& tournament,
                               const core::TeamMatch& match,
                               const standings::TeamStandingsCalculator& calculator);
// The same with a calculator of its own. Throws core::StateError without team settings.
QString describeTeamMatchScore(const core::Tournament& tournament, const core::TeamMatch& match);

// The boards of a match that still await a result.
int pendingBoardCount(const core::TeamMatch& match);

// The proposed file name of a team export: the display name with every character removed that is
// not a letter, a digit, a blank, "_" or "-", trimmed and cut to files::MaxExportFileNameBytes with
// what follows, then "-" and the suffix ("Cup: 2025/A" gives "Cup 2025A-team-standings.csv").
QString teamReportFileName(const core::Tournament& tournament, const QString& suffix);

} // namespace bv::reports
