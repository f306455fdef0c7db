#pragma once

// The accounts CSV that the dashboard exports from the page it shows: 13 columns, one row per
// account in the page's order, every text cell defused against spreadsheet formulas. The file is
// UTF-8 with a byte-order mark, rows separated by CR LF and no line end after the last.

#include "admin/admin_records.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace bv::admin {

// The CSV text without the byte-order mark. Throws core::FormatError when an account property has
// the wrong type (the export then fails as a whole).
QString buildAccountsCsv(const QList<AdminAccount>& accounts, const core::UtcTime& generatedAt);

// A time in UTC as ISO-8601 extended text with milliseconds, the microseconds after them when they
// are not zero, and "Z"; a year outside 0..9999 with its sign (and six digits beyond ±9999).
QString csvUtcTimeText(const core::UtcTime& time);

// "brevanto-users-2025-03-07-page-2.csv" or "brevanto-users-2025-03-07-selected.csv": the UTC date
// of the page's generation and the page number (from the shown offset) or "selected".
QString accountsCsvFileName(const core::UtcTime& generatedAt, bool selectedOnly, qint64 shownOffset);

// The file's bytes: the byte-order mark, then the text as UTF-8.
QByteArray accountsCsvBytes(const QString& csv);

} // namespace bv::admin
