/*
 * Converts between a microsecond count since the 1970 epoch and ISO-8601 text, and supplies the
 * system clock behind Clock::system(). Formatting splits the count into days, seconds and a
 * fraction by floored division; parsing checks the fields and builds the count up again from the
 * same units.
 */
#include "core/utc_time.h"

#include <QRegularExpression>

namespace bv::core {
namespace {

using namespace std::chrono;

// C++ division truncates toward zero, so an inexact quotient of operands with opposite signs is
// lowered by one: floorDiv(-1, 1000) is -1, not 0. The divisor must not be zero.
std::int64_t floorDiv(std::int64_t value, std::int64_t divisor)
{
    std::int64_t quotient = value / divisor;
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0))) {
        --quotient;
    }
    return quotient;
}

class SystemClock final : public Clock
{
public:
    UtcTime now() const override
    {
        const auto since = duration_cast<microseconds>(system_clock::now().time_since_epoch());
        return UtcTime::fromMicroseconds(since.count());
    }
};

} // namespace

std::int64_t UtcTime::milliseconds() const
{
    return floorDiv(m_micros, 1000);
}

QString UtcTime::toText() const
{
    // Flooring keeps the fraction and the second of the day non-negative before 1970 too: -1
    // microsecond gives seconds -1, fraction 999999, day -1 and second 86399, written
    // 1969-12-31T23:59:59.999999Z.
    const std::int64_t seconds = floorDiv(m_micros, 1000000);
    const auto fraction = static_cast<int>(m_micros - seconds * 1000000);
    const std::int64_t days = floorDiv(seconds, 86400);
    const auto secondOfDay = static_cast<int>(seconds - days * 86400);
    const year_month_day date{sys_days{std::chrono::days{days}}};

    QString text = QStringLiteral("%1-%2-%3T%4:%5:%6.%7")
                       .arg(static_cast<int>(date.year()), 4, 10, QLatin1Char('0'))
                       .arg(static_cast<unsigned>(date.month()), 2, 10, QLatin1Char('0'))
                       .arg(static_cast<unsigned>(date.day()), 2, 10, QLatin1Char('0'))
                       .arg(secondOfDay / 3600, 2, 10, QLatin1Char('0'))
                       .arg(secondOfDay / 60 % 60, 2, 10, QLatin1Char('0'))
                       .arg(secondOfDay % 60, 2, 10, QLatin1Char('0'))
                       .arg(fraction / 1000, 3, 10, QLatin1Char('0'));
    if (fraction % 1000 != 0) {
        text += QStringLiteral("%1").arg(fraction % 1000, 3, 10, QLatin1Char('0'));
    }
    text += QLatin1Char('Z');
    return text;
}

std::optional<UtcTime> UtcTime::parse(const QString& text)
{
    // The end anchor refuses a trailing newline, which a dollar sign would let through. Fraction
    // digits past the sixth match outside the capture and are dropped.
    static const QRegularExpression pattern(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})(?:[T ](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,6})\\d*)?)?(Z|[+-]\\d{2}:?\\d{2})?)?\\z"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const year_month_day date{year{match.captured(1).toInt()},
                              month{match.captured(2).toUInt()},
                              day{match.captured(3).toUInt()}};
    // The pattern fixes only digit counts; this refuses dates such as 2025-02-30.
    if (!date.ok()) {
        return std::nullopt;
    }
    // A group that took no part captures an empty string, which converts to 0, so a missing time
    // means midnight.
    const int hour = match.captured(4).toInt();
    const int minute = match.captured(5).toInt();
    const int second = match.captured(6).toInt();
    if (hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    QString fraction = match.captured(7);
    std::int64_t micros = 0;
    if (!fraction.isEmpty()) {
        // Padding on the right keeps the place value: a fraction of "5" is 500000 microseconds.
        micros = fraction.leftJustified(6, QLatin1Char('0')).toLongLong();
    }
    std::int64_t offsetSeconds = 0;
    const QString zone = match.captured(8);
    if (!zone.isEmpty() && zone != QLatin1String("Z")) {
        const QString digits = QString(zone).remove(QLatin1Char(':'));
        const int sign = digits.startsWith(QLatin1Char('-')) ? -1 : 1;
        offsetSeconds = sign * (digits.mid(1, 2).toInt() * 3600 + digits.mid(3, 2).toInt() * 60);
    }
    const std::int64_t days = sys_days{date}.time_since_epoch().count();
    // Local time is ahead of UTC by the offset, hence the subtraction: 12:00+02:00 gives 10:00
    // UTC.
    const std::int64_t seconds = days * 86400 + hour * 3600 + minute * 60 + second - offsetSeconds;
    return UtcTime::fromMicroseconds(seconds * 1000000 + micros);
}

const Clock& Clock::system()
{
    static const SystemClock clock;
    return clock;
}

} // namespace bv::core
