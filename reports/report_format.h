#pragma once

// The texts every report shares: the printed-at line, the one number format of the tables, and
// the file names of the reports (also the job names of their print requests).

#include <QDateTime>
#include <QString>

namespace bv::core {
struct Tournament;
struct Round;
} // namespace bv::core

namespace bv::reports {

// "Printed 05 Mar 2025, 14:07 UTC+01:00": day, English month abbreviation, year, 24-hour time and
// the time's offset from UTC ("UTC" alone for no offset, "UTC+05:30", "UTC-05:00").
QString formatPrintedAt(const QDateTime& printedAt);

// Exactly two decimals with trailing zeros and a bare point dropped: 2.50 → "2.5", 3.00 → "3",
// 1.25 → "1.25", -0.50 → "-0.5".
QString formatReportNumber(double value);

// The tournament's display name made safe as a file name, "-", the suffix and ".pdf": the
// characters Windows refuses in names (\ / : * ? " < > |) and control characters become blanks,
// runs of white space one blank, full stops at either end are removed, at most 80 characters are
// kept and fewer when the whole name would pass files::MaxExportFileNameBytes, and a name left empty
// becomes "Brevanto".
QString sanitizeReportFileName(const core::Tournament& tournament, const QString& suffix);

// "<name>-standings-final.pdf" when finished, "-standings-round-<last round>.pdf" with rounds,
// "-standings.pdf" before the first round.
QString standingsFileName(const core::Tournament& tournament);
// "<name>-pairings-round-<n>.pdf", "-draft" before ".pdf" for an unpublished round.
QString pairingsFileName(const core::Tournament& tournament, const core::Round& round);
// "<name>-cross-table" with the same ending as the standings.
QString crossTableFileName(const core::Tournament& tournament);

} // namespace bv::reports
