#pragma once

#include "core/json.h"

#include <QString>
#include <QStringList>

namespace bv::core {

struct Tournament;

inline constexpr int MinSchemaVersion = 1;
inline constexpr int CurrentSchemaVersion = 9;

// Tie-break codes stored before version 5 gave a Koya limit in points; since then it counts half
// points. KS/L1 becomes KS/L+2 and ks/l-0.5 becomes KS/L-1; any other code stays exactly as it was.
// Never throws.
QString migrateTieBreakCode(const QString& code);
QStringList migrateTieBreakCodes(const QStringList& codes);

// The gates a tournament document passes before any of its values is read. Gives the document's
// schema version; throws FormatError with the gate's sentence ("Unsupported Brevanto file version",
// "Individual point adjustments require schema 7.", "Tournament groups require schema 8.", "Result
// corrections require schema 9."), or TypeError for a version written as a whole real (5.0), a
// document that is not an object, or rounds that are not a list of objects when they must be looked
// into.
int checkSchemaVersionGates(const Json& document);

// The corrections the reader makes to a document just read: a Baku boundary left behind when the
// first round's draft was discarded is dropped, and the old sample tournament takes its new name.
void normaliseReadTournament(Tournament& tournament);

} // namespace bv::core
