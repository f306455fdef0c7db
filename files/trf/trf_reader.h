#pragma once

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

} // namespace bv::files
