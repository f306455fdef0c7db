#pragma once

#include <QString>

namespace bv::core {

// The checks of single texts that the rules of every record share. Each only answers; the rules
// turn a failed check into their own sentence with requireValid.

// Throws FormatError(message) unless the condition holds.
void requireValid(bool condition, const QString& message);

// True for the empty text and one of white space only.
bool isBlank(const QString& text);
// YYYY-MM-DD naming a real calendar day (no 30 February, no month 13).
bool isValidIsoDate(const QString& text);
// YYYY-MM-DDTHH:MM naming a real day and time of day (no hour 24, no minute 60).
bool isValidLocalDateTime(const QString& text);
// A recording time: an ISO-8601 date, optionally with time, fraction and zone.
bool isValidRecordingTime(const QString& text);

} // namespace bv::core
