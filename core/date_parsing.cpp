/*
 * Turns date text into Qt values in two ways. The lenient reader matches a pattern, computes a day
 * count and the milliseconds within the day as plain integers, lets excess or negative amounts
 * move between the two, and builds the QDate and QTime last, so out-of-range fields carry over
 * instead of failing. The strict reader does no such arithmetic and leaves it to QDate to refuse
 * days that do not exist.
 */
#include "core/date_parsing.h"

#include <QRegularExpression>

#include <cstdint>

namespace bv::core {
namespace {

// C++ division truncates towards zero; this rounds down, so -1 by 12 gives -1 and not 0. Carrying
// backwards depends on it.
std::int64_t floorDiv(std::int64_t value, std::int64_t divisor)
{
    std::int64_t quotient = value / divisor;
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0))) {
        --quotient;
    }
    return quotient;
}

// Days from 1970-01-01 of a proleptic Gregorian date with astronomical year numbering (year 0 exists).
std::int64_t daysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day)
{
    // Years are counted from March, which puts the leap day at the very end of a year.
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = floorDiv(year, 400);
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t monthIndex = month > 2 ? month - 3 : month + 9;
    // The fraction gives the days before the month, with March as 0: for April (153 + 2) / 5 is
    // 31.
    const std::int64_t dayOfYear = (153 * monthIndex + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

constexpr std::int64_t UnixEpochJulianDay = 2440588;
constexpr std::int64_t MillisPerDay = 86400000;

} // namespace

std::optional<QDateTime> tryParseDateTime(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^([+-]?[0-9]{4,6})-?([0-9]{2})-?([0-9]{2})(?:[ T]([0-9]{2})(?::?([0-9]{2})(?::?([0-9]{2})"
                       "(?:[.,]([0-9]+))?)?)?( ?[zZ]| ?([-+])([0-9]{2})(?::?([0-9]{2}))?)?)?$"));
    // Backtracking settles the year's length: in "20240308" a six-digit year leaves too few digits
    // for month and day, so it shrinks to 2024.
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const std::int64_t year = match.captured(1).toLongLong();
    const std::int64_t month = match.captured(2).toLongLong();
    const std::int64_t day = match.captured(3).toLongLong();
    // Parts absent from the text are captured as empty and read as 0, so a date alone means
    // midnight.
    const std::int64_t hour = match.captured(4).toLongLong();
    const std::int64_t minute = match.captured(5).toLongLong();
    const std::int64_t second = match.captured(6).toLongLong();
    const QString fraction = match.captured(7);
    std::int64_t millis = 0;
    for (int i = 0; i < 3; ++i) {
        // Missing digits count as 0 and those after the third are dropped: "5" gives 500, "1239"
        // gives 123.
        millis = millis * 10 + (i < fraction.size() ? fraction.at(i).unicode() - u'0' : 0);
    }

    // Month 13 is January of the next year and day 0 the last day of the previous month.
    const std::int64_t monthsFromZero = year * 12 + (month - 1);
    // The day is added to the first of the month, which makes it carry: 2023-02-30 is 1 February
    // plus 29 days, 2 March.
    const std::int64_t days = daysFromCivil(floorDiv(monthsFromZero, 12), monthsFromZero - floorDiv(monthsFromZero, 12) * 12 + 1, 1)
        + (day - 1);
    std::int64_t millisOfDay = ((hour * 60 + minute) * 60 + second) * 1000 + millis;

    const bool hasZone = match.capturedLength(8) > 0;
    if (match.capturedLength(9) > 0) {
        const std::int64_t offsetMinutes = match.captured(10).toLongLong() * 60 + match.captured(11).toLongLong();
        // Local time minus its offset is UTC: 10:41 at +01:00 becomes 09:41. The result may be
        // negative or exceed a day.
        millisOfDay -= (match.captured(9) == QLatin1String("-") ? -1 : 1) * offsetMinutes * 60000;
    }
    // Moves whole days into the date, leaving 0 to 86399999 for QTime: 24:00 gives a shift of 1,
    // and 00:30 at +01:00 gives -1.
    const std::int64_t dayShift = floorDiv(millisOfDay, MillisPerDay);
    const QDate date = QDate::fromJulianDay(UnixEpochJulianDay + days + dayShift);
    const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(millisOfDay - dayShift * MillisPerDay));
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    if (hasZone) {
        return QDateTime(date, time, Qt::UTC);
    }
    const QDateTime local(date, time, Qt::LocalTime);
    if (!local.isValid()) {
        // A wall-clock time skipped by a daylight-saving change: take the same instant an hour on.
        return QDateTime(date, time.addSecs(3600), Qt::LocalTime);
    }
    return local;
}

std::optional<QDate> parseBirthDate(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    if (!pattern.match(text).hasMatch()) {
        return std::nullopt;
    }
    // The pattern has already fixed where the digits stand, so the parts can be cut out by
    // position.
    const int year = QStringView(text).mid(0, 4).toInt();
    const int month = QStringView(text).mid(5, 2).toInt();
    const int day = QStringView(text).mid(8, 2).toInt();
    // QDate knows no year 0, and no birth or tournament date lies there.
    const QDate date(year, month, day);
    if (year == 0 || !date.isValid()) {
        return std::nullopt;
    }
    return date;
}

} // namespace bv::core
