#pragma once

#include <QString>

namespace bv::core {
class Tournament;
}

namespace bv::standings {

// The text of a count of half points: 1 gives "½ point", 2 "1 point", 3 "1½ points", 0 "0 points".
QString formatPointCount(int halfPoints);

// A readable English description of an individual tie-break option ("BH/C1" gives "Buchholz, cut 1 (drops the
// lowest opponent)"). A text the individual parser refuses is returned unchanged.
QString describeTieBreakOption(const QString& option);

} // namespace bv::standings
