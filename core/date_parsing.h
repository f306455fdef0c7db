#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace bv::core {

// Reads an ISO-8601 date-time: a year of 4 to 6 digits with an optional sign, month and day (dashes
// optional), then optionally "T" or a blank and a time (hours, optional minutes and seconds, colons
// optional, a fraction after "." or ","), then optionally "Z" or a signed offset. With a zone the
// value is a UTC time; without one it is local time. Fields out of range carry into the next larger
// unit (2023-02-30 is 2 March 2023). Gives nothing for text of any other form; never throws.
// The fraction is kept to the millisecond.
std::optional<QDateTime> tryParseDateTime(const QString& text);

// Reads a calendar date "YYYY-MM-DD" that names a real day: 2023-02-30 or 1990-5-17 give nothing.
// Used for every fixed-form date of a document, not only birth dates.
std::optional<QDate> parseBirthDate(const QString& text);

} // namespace bv::core
