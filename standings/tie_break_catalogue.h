#pragma once

#include <QString>

namespace bv::core {
struct Tournament;
}

namespace bv::standings {

// The text of a count of half points: 1 gives "½ point", 2 "1 point", 3 "1½ points", 0 "0 points".
QString formatPointCount(int halfPoints);

// A readable English description of an individual tie-break option ("BH/C1" gives "Buchholz, cut 1 (drops the
// lowest opponent)"). A text the individual parser refuses is returned unchanged.
QString describeTieBreakOption(const QString& option);

// How far the tournament is: "Final", "Before round 1", "Round 3 / Draft", "After round 3" or
// "Round 3 / In progress", read from its last round.
QString standingsStageLabel(const core::Tournament& tournament);
// The same in upper case, for the cross table and the printed reports.
QString standingsStageLabelUpper(const core::Tournament& tournament);

} // namespace bv::standings
