#pragma once

#include <QString>

namespace bv::core {
struct Tournament;
}

namespace bv::files {

// The cross table of an individual tournament for spreadsheets: a header row (Rank, Player, FIDE ID,
// Rating, Points, "Round k" for every round held, a draft included, then the configured tie-break
// codes), then one row per player in standings order. A round cell holds the opponent's pairing
// number (0 for a bye), "W" or "B" and the result label, or nothing when the player has no game.
// Fields are separated by ",", quoted only when needed, rows by CR LF with none after the last; the
// names and FIDE IDs get the formula guard of every export (standings::guardCsvCell).
// Throws core::FormatError for a tie-break option the standings cannot parse.
QString buildCrossTableCsv(const core::Tournament& tournament);

// The file name the cross-table export proposes, before saveExportFile makes it safe: the tournament
// name followed by "-crosstable.csv".
QString proposedCrossTableFileName(const core::Tournament& tournament);

} // namespace bv::files
