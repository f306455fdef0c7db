#pragma once

#include "core/game_result.h"
#include "core/scoring.h"

#include <QString>

#include <optional>

namespace bv::core {
struct Tournament;
}

namespace bv::files {

// What the organizer may supply when a file leaves it open (or to check what it declares).
struct TrfImportOptions
{
    // 1 to 99.
    std::optional<qint64> plannedRounds;
    std::optional<core::ScoringRules> scoring;
    // Boards per match, used only for a team file that does not declare them.
    std::optional<qint64> teamBoardCount;
};

// Reads a FIDE tournament report (TRF16, TRF26 or the engine input) into a new individual tournament,
// which is not stored. All or nothing: a record whose meaning cannot be kept whole, results the two
// players' lines tell differently, or declared scores that the results do not give, refuse the whole
// file, and no score is ever changed to make a file fit. Throws core::FormatError with the sentence of
// the first check that fails, in the order the records are read.
core::Tournament importTrf(const QString& text, const TrfImportOptions& options = {});

// The result of a game from White's and Black's letters in their round cells, the unrated letters W, D
// and L already read as 1, = and 0 ("1" and "0" give white, "=" and "0" whiteHalf, two blanks pending);
// none for a pair that no result writes.
std::optional<core::GameResult> gameResultFromTrfLetters(const QString& white, const QString& black);

} // namespace bv::files
