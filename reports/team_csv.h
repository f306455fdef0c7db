#pragma once

// The two CSV files of a team tournament: its team standings and the board results of one team
// round. Fields are quoted only when they must be, rows end with CR LF between them and none after
// the last, points are written with at least one decimal, and every name (of a team, of a player)
// that a spreadsheet would take for a formula is written with an apostrophe in front.

#include <QString>

namespace bv::core {
struct TeamRound;
struct Tournament;
} // namespace bv::core

namespace bv::reports {

// "Rank", "Team", "Match points", "Game points" and the team tie-break codes, then one row per team
// in standings order. Throws the standings' errors (core::StateError without team settings,
// core::FormatError for a tie-break that cannot be computed).
QString teamStandingsCsv(const core::Tournament& tournament);

// "Round", "Team with White on board 1", "Opponent", "Board", "White", "Black", "Result", "Rated",
// then one row per board of every match (a bye match: one row ending in its bye type and false).
// A forfeited match reports the forfeit on every board; only a rated board with a result played over
// the board counts as rated. Throws core::StateError for a team or player number the tournament does
// not hold.
QString teamBoardResultsCsv(const core::Tournament& tournament, const core::TeamRound& round);

} // namespace bv::reports
