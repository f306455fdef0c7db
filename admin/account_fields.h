#pragma once

// How each property of an administrator's account record is read and shown. Every property is read
// from the account's JSON object when it is needed, never cached.
//
// Reading is strict or lenient. Strict reading (the CSV export) throws core::FormatError when a
// value has another type than its key holds, so the export can refuse the whole file. Lenient
// reading (every screen, which builds and paints from these values) never throws: a value of the
// wrong type reads as if it were missing.

#include "admin/admin_records.h"

#include <QString>
#include <QTimeZone>

#include <optional>
#include <string_view>

namespace bv::admin {

enum class FieldReading
{
    lenient,
    strict,
};

// The text of a key; empty when it is missing or null (or, lenient, of another type).
QString
accountTextField(const AdminAccount& account, std::string_view key, FieldReading reading = FieldReading::lenient);
// The integer of a key; 0 when it is missing or null (or, lenient, of another type).
qint64
accountCountField(const AdminAccount& account, std::string_view key, FieldReading reading = FieldReading::lenient);
// True only when the value is the boolean true.
bool accountFlagField(const AdminAccount& account, std::string_view key);
// The text of a key read as an ISO-8601 time; none when it is empty or does not parse.
std::optional<core::UtcTime>
accountDateField(const AdminAccount& account, std::string_view key, FieldReading reading = FieldReading::lenient);

// "displayName" when it is not empty, else "email".
QString accountDisplayName(const AdminAccount& account, FieldReading reading = FieldReading::lenient);
// "Web browser", "Native app" or "Unknown" for the "client" key.
QString accountClientLabel(const AdminAccount& account, FieldReading reading = FieldReading::lenient);
// "iPhone / iPad", "Mac", "Android", "Windows", "Linux / ChromeOS" or "Unknown" for "platform".
QString accountPlatformLabel(const AdminAccount& account, FieldReading reading = FieldReading::lenient);

// A time as the dashboard shows it, in the given zone (by default this device's) and English month
// names: "7 Mar 2025 · 14:05", or with dateOnly "7 Mar 2025". "Not recorded" for no time and for a
// time whose UTC year is 1999 or earlier (the service's stand-in for "never").
QString adminDateText(const std::optional<core::UtcTime>& time,
                      bool dateOnly = false,
                      const QTimeZone& zone = QTimeZone::systemTimeZone());

} // namespace bv::admin
