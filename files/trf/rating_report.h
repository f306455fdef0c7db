#pragma once

#include <QStringList>

namespace bv::core {
struct Tournament;
}

namespace bv::files {

// What a FIDE rating report still lacks, as sentences for the organizer, in a fixed order; empty when
// the tournament is ready to be reported. Changes nothing and never throws.
QStringList collectRatingReportIssues(const core::Tournament& tournament);

// The copy of the tournament whose games the rating report shows: every rating-only result
// correction applied to its board, the correction history emptied and the correction revisions of
// the rounds cleared. The tournament itself is not changed. Throws core::FormatError "Finish the
// tournament before exporting late rating corrections." while such a correction exists on an
// unfinished tournament.
core::Tournament ratingReportTournament(const core::Tournament& tournament);

} // namespace bv::files
