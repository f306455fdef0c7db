#pragma once

#include <QString>

#include <optional>

namespace bv::files {

// Read-only looks at a report text before it is imported. All are pure.

// Whether the text is a team file: some line starts with "310 " or "013 ", or is a 192 line naming
// "TEAM", or an 082 line declaring at least one team. Throws core::FormatError "Invalid number" for an
// 082 value that is no integer.
bool isTeamTrf(const QString& text);
// Whether one line marks a team file, as isTeamTrf.
bool isTeamTrfLine(QStringView line);

// The planned rounds that 142, XXR or TNR records declare, or none. Throws core::FormatError "Invalid
// number" for a value that is no integer and "Invalid or conflicting planned-round count." for a value
// outside 1 to 99 or two records that disagree.
std::optional<qint64> readPlannedRoundsFromTrf(const QString& text);

// The last round for which some player line holds an opponent, a colour or a result; 0 when none does.
qint64 countTrfRoundsPlayed(const QString& text);

} // namespace bv::files
