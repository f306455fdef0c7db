/*
 * Answers yes-or-no questions about single texts, and turns a failed answer into a FormatError
 * through requireValid. The date and date-time checks test length and separators first, so the
 * fixed positions they read afterwards exist; the date-time check hands its first ten characters
 * to the date check.
 */
#include "core/text_validators.h"

#include "core/errors.h"
#include "core/utc_time.h"

#include <algorithm>
#include <chrono>

namespace bv::core {
namespace {

// Accepts ASCII digits only, and an empty view passes, so callers settle the length first.
bool isDigits(QStringView text)
{
    return std::all_of(
        text.begin(), text.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

} // namespace

void requireValid(bool condition, const QString& message)
{
    if (!condition) {
        throw FormatError(message);
    }
}

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

bool isValidIsoDate(const QString& text)
{
    // Checked by hand rather than by a date parser: the validator runs over every ledger entry of an
    // event on each save.
    if (text.size() != 10 || text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-')) {
        return false;
    }
    const QStringView view(text);
    if (!isDigits(view.mid(0, 4)) || !isDigits(view.mid(5, 2)) || !isDigits(view.mid(8, 2))) {
        return false;
    }
    // All three parts are digits by now, so the conversions succeed; ok() then applies month
    // lengths and leap years, refusing 2025-02-29 but taking 2024-02-29.
    const std::chrono::year_month_day date{std::chrono::year{view.mid(0, 4).toInt()},
                                           std::chrono::month{view.mid(5, 2).toUInt()},
                                           std::chrono::day{view.mid(8, 2).toUInt()}};
    return date.ok();
}

bool isValidLocalDateTime(const QString& text)
{
    if (text.size() != 16 || text[10] != QLatin1Char('T') || text[13] != QLatin1Char(':')) {
        return false;
    }
    const QStringView view(text);
    if (!isValidIsoDate(text.left(10)) || !isDigits(view.mid(11, 2)) || !isDigits(view.mid(14, 2))) {
        return false;
    }
    return view.mid(11, 2).toInt() <= 23 && view.mid(14, 2).toInt() <= 59;
}

bool isValidRecordingTime(const QString& text)
{
    return UtcTime::parse(text).has_value();
}

} // namespace bv::core
