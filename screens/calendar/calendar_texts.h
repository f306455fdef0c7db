#pragma once

// The texts the tournament calendar shows, in English whatever the computer's language: the month
// title, the agenda heading and its empty text, an agenda line's date tile, date line, counts line
// and milestone, a day cell's number and description, and the next-up button. Stored deadlines and
// round starts are wall-clock texts read as the computer's local time; the venue's time zone is
// never applied.

#include "screens/calendar/calendar_model.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace bv::screens {

// The date in an English pattern of QDate::toString ("MMMM yyyy", "ddd d MMM").
QString englishDate(const QDate& date, const QString& pattern);

// "March 2025".
QString calendarMonthTitle(const QDate& month);
// "Events in March 2025", or the selected day as "Saturday, 1 March 2025".
QString calendarAgendaTitle(const CalendarViewState& state);
QString calendarAgendaEmptyText(const CalendarViewState& state);

struct CalendarDateTile
{
    // "MAR", "1", "Sat"; "TBD", "–" and "" without dates.
    QString month;
    QString day;
    QString weekday;

    bool operator==(const CalendarDateTile&) const = default;
};

CalendarDateTile calendarDateTile(const CalendarEntry& entry);
// "Date not set"; "Sat 1 Mar 2025"; "29 Mar – 31 Mar 2025 · 3 days".
QString calendarEventDateText(const CalendarEntry& entry);
// The date text, the city and "Team tournament" or the system, joined by " · ".
QString calendarEventDateLine(const CalendarEntry& entry);
// "24 players · Round 2 of 7 · 90+30", "No teams yet · 7 rounds".
QString calendarEventCounts(const CalendarEntry& entry);
// "Registration closes Sat 1 Mar, 18:00" while registration is still to close, else "Round <n>
// starts ..." for the next round that has a start time; none for a tournament without an organizer
// record, a completed one, or nothing ahead.
std::optional<QString> calendarEventMilestone(const CalendarEntry& entry, const QDateTime& now);
// A planned tournament whose last day is behind today.
bool calendarEventDatesPassed(const CalendarEntry& entry, const QDate& today);
inline constexpr const char* DatesPassedNote = "Scheduled dates have passed; this tournament has not started.";

// The number a day cell shows: "1 Mar" on the first day of a month unless the grid is compact.
QString calendarDayNumber(const QDate& day, bool compact);
// "Saturday, 1 March 2025, Today, 2 tournaments: Spring Open, Planned; Demo Cup, In progress, Demo".
QString
calendarDayDescription(const QDate& day, const QDate& today, const QList<const CalendarEntry*>& tournamentsOnDay);
// "Next up · 1 Mar 2025", or "Next · 1 Mar" in the compact narrow layout.
QString calendarNextUpLabel(const CalendarEntry& entry, bool compact);

} // namespace bv::screens
