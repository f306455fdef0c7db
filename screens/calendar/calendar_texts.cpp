/*
 * Turns calendar entries and the view state into display strings. The current time and day come in
 * as arguments, so nothing here reads the clock. Dates are formatted through englishDate, which
 * pins the language, and stored wall-clock texts pass through localDateTime before they are
 * compared or reformatted. Parts that may be missing, such as a span, a city or a time control,
 * are tested first, so no empty piece ends up between separators.
 */
#include "screens/calendar/calendar_texts.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QTime>

namespace bv::screens {
namespace {

// A stored wall-clock text "YYYY-MM-DDTHH:MM" as the computer's local date and time.
std::optional<QDateTime> localDateTime(const QString& text)
{
    // The exact shape is checked first because the slicing below counts on it: in
    // "2025-03-01T18:00" the date is characters 0 to 9 and the time starts at 11. The \z also
    // refuses a trailing newline, which $ would let through.
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}\\z"));
    if (!pattern.match(text).hasMatch()) {
        return std::nullopt;
    }
    const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(text.mid(11), QStringLiteral("HH:mm"));
    // The pattern counts digits only, so "2025-02-30T25:00" gets this far and is refused here.
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    // Without a time zone argument QDateTime takes local time, which is what lets the result be
    // compared with the caller's "now".
    return QDateTime(date, time);
}

QString milestoneTime(const QDateTime& at)
{
    return englishDate(at.date(), QStringLiteral("ddd d MMM")) + QStringLiteral(", ")
           + at.time().toString(QStringLiteral("HH:mm"));
}

QString counted(qint64 count, const QString& word)
{
    // The plural is a plain added "s", so the word must be one that forms it that way: 0 gives "No
    // players yet", 1 gives "1 player", 24 gives "24 players".
    if (count == 0) {
        return QStringLiteral("No ") + word + QStringLiteral("s yet");
    }
    return QString::number(count) + u' ' + word + (count == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

QString englishDate(const QDate& date, const QString& pattern)
{
    // The C locale has English month and day names; the default locale would follow the computer's
    // language.
    return QLocale::c().toString(date, pattern);
}

QString calendarMonthTitle(const QDate& month)
{
    return englishDate(month, QStringLiteral("MMMM yyyy"));
}

QString calendarAgendaTitle(const CalendarViewState& state)
{
    if (state.selectedDay) {
        return englishDate(*state.selectedDay, QStringLiteral("dddd, d MMMM yyyy"));
    }
    return QStringLiteral("Events in ") + calendarMonthTitle(state.visibleMonth);
}

QString calendarAgendaEmptyText(const CalendarViewState& state)
{
    // The status filter is tested before the day, so with both set the text points at the filter
    // as a possible cause of the empty list.
    if (state.statusFilter) {
        return QStringLiteral("No tournaments match this status and date. Try another status or month.");
    }
    if (state.selectedDay) {
        return QStringLiteral("No tournaments on this day. Use New tournament to plan an event.");
    }
    return QStringLiteral("No tournaments this month. Choose a day to plan your next event.");
}

CalendarDateTile calendarDateTile(const CalendarEntry& entry)
{
    if (!entry.span) {
        return {QStringLiteral("TBD"), QStringLiteral("–"), QString()};
    }
    const QDate& start = entry.span->start;
    return {englishDate(start, QStringLiteral("MMM")).toUpper(),
            QString::number(start.day()),
            englishDate(start, QStringLiteral("ddd"))};
}

QString calendarEventDateText(const CalendarEntry& entry)
{
    if (!entry.span) {
        return QStringLiteral("Date not set");
    }
    const DateSpan& span = *entry.span;
    if (span.start == span.end) {
        return englishDate(span.start, QStringLiteral("ddd d MMM yyyy"));
    }
    // Calendar days: a change to summer time inside the span does not shorten it.
    const qint64 days = span.start.daysTo(span.end) + 1;
    // daysTo counts the steps between two dates, so one is added to include both ends: 29 to 31
    // March is 2 + 1 = 3 days. The year stands only at the end date, even for a span that crosses
    // New Year.
    return englishDate(span.start, QStringLiteral("d MMM")) + QStringLiteral(" – ")
           + englishDate(span.end, QStringLiteral("d MMM yyyy")) + QStringLiteral(" · ") + QString::number(days)
           + QStringLiteral(" days");
}

QString calendarEventDateLine(const CalendarEntry& entry)
{
    QStringList parts{calendarEventDateText(entry)};
    if (!entry.city.isEmpty()) {
        parts.append(entry.city);
    }
    // For a team tournament the fixed label takes the place of the pairing system's label.
    parts.append(entry.team ? QStringLiteral("Team tournament") : entry.systemLabel);
    return parts.join(QStringLiteral(" · "));
}

QString calendarEventCounts(const CalendarEntry& entry)
{
    QStringList parts{counted(entry.entrants, entry.team ? QStringLiteral("team") : QStringLiteral("player"))};
    // Progress is shown only once a tournament is running or completed; in any other status just
    // the planned number of rounds is given.
    if (entry.status == core::TournamentStatus::inProgress || entry.status == core::TournamentStatus::completed) {
        parts.append(QStringLiteral("Round %1 of %2").arg(entry.rounds).arg(entry.plannedRounds));
    } else {
        parts.append(QString::number(entry.plannedRounds)
                     + (entry.plannedRounds == 1 ? QStringLiteral(" round") : QStringLiteral(" rounds")));
    }
    const QString timeControl = entry.timeControl.trimmed();
    if (!timeControl.isEmpty()) {
        parts.append(timeControl);
    }
    return parts.join(QStringLiteral(" · "));
}

std::optional<QString> calendarEventMilestone(const CalendarEntry& entry, const QDateTime& now)
{
    if (!entry.hasOperations || entry.status == core::TournamentStatus::completed) {
        return std::nullopt;
    }
    // A running tournament skips its deadline. For the others, a deadline that has passed or
    // cannot be read falls through to the round start below.
    if (entry.status != core::TournamentStatus::inProgress) {
        const std::optional<QDateTime> deadline = localDateTime(entry.registrationDeadline);
        if (deadline && *deadline > now) {
            return QStringLiteral("Registration closes ") + milestoneTime(*deadline);
        }
    }
    // The number of rounds so far is also the zero-based index of the next one: after 2 rounds,
    // index 2 is read and shown as "Round 3". Only that round is looked at; if it has no start,
    // later ones are not tried.
    const qint64 next = entry.rounds;
    if (next < entry.roundStarts.size() && !entry.roundStarts[next].isEmpty()) {
        const QString& text = entry.roundStarts[next];
        const std::optional<QDateTime> start = localDateTime(text);
        // A start that cannot be parsed is shown as stored, with its "T" turned into a space,
        // rather than dropped. The start is not compared with now.
        return QStringLiteral("Round %1 starts ").arg(next + 1)
               + (start ? milestoneTime(*start) : QString(text).replace(u'T', u' '));
    }
    return std::nullopt;
}

bool calendarEventDatesPassed(const CalendarEntry& entry, const QDate& today)
{
    // The last day itself does not count as passed: an event ending on 3 March is reported from 4
    // March on.
    return entry.status == core::TournamentStatus::planned && entry.span && entry.span->end < today;
}

QString calendarDayNumber(const QDate& day, bool compact)
{
    if (day.day() == 1 && !compact) {
        return englishDate(day, QStringLiteral("d MMM"));
    }
    return QString::number(day.day());
}

QString
calendarDayDescription(const QDate& day, const QDate& today, const QList<const CalendarEntry*>& tournamentsOnDay)
{
    QString text = englishDate(day, QStringLiteral("dddd, d MMMM yyyy"));
    if (day == today) {
        text += QStringLiteral(", Today");
    }
    text += QStringLiteral(", ") + QString::number(tournamentsOnDay.size()) + QStringLiteral(" tournaments");
    if (!tournamentsOnDay.isEmpty()) {
        QStringList names;
        // The entries are read through their pointers without a check, so each must be non-null
        // and alive during the call.
        for (const CalendarEntry* entry : tournamentsOnDay) {
            names.append(entry->name + QStringLiteral(", ") + core::tournamentStatusLabel(entry->status)
                         + (entry->demo ? QStringLiteral(", Demo") : QString()));
        }
        text += QStringLiteral(": ") + names.join(QStringLiteral("; "));
    }
    return text;
}

QString calendarNextUpLabel(const CalendarEntry& entry, bool compact)
{
    // The span is optional, so an entry without one gets an invalid date here instead of a read
    // through an empty optional.
    const QDate start = entry.span ? entry.span->start : QDate();
    if (compact) {
        return QStringLiteral("Next · ") + englishDate(start, QStringLiteral("d MMM"));
    }
    return QStringLiteral("Next up · ") + englishDate(start, QStringLiteral("d MMM yyyy"));
}

} // namespace bv::screens
