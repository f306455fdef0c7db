#pragma once

// The tournament calendar as plain computation over the workspace's tournaments: the calendar order,
// the view state (visible month, selected day, status filter) and its one change of month and day,
// the lists one build shows (filtered, agenda, undated, grid events, next up), the month grid and
// its ISO week numbers, the first-fit lanes of multi-day tournaments in a week row with the counts of
// those that do not fit, and the day offered to a new tournament. Every date is a calendar day
// (QDate), so day counts never see a daylight-saving change. Nothing here is stored.

#include "core/tournament.h"
#include "screens/tournaments/tournament_status.h"

#include <QDate>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace bv::screens {

// What the calendar reads of one tournament, taken once per workspace change.
struct CalendarEntry
{
    QString id;
    // The display name: a group of an event under its name, " · " and its group name.
    QString name;
    // The name in lower case, the calendar order's key.
    QString nameKey;
    bool demo = false;
    bool team = false;
    std::optional<DateSpan> span;
    core::TournamentStatus status = core::TournamentStatus::draft;
    QString city;
    QString systemLabel;
    // Players, or teams of a team tournament.
    qint64 entrants = 0;
    // The rounds that exist (team rounds of a team tournament).
    qint64 rounds = 0;
    qint64 plannedRounds = 0;
    QString timeControl;
    bool hasOperations = false;
    QString registrationDeadline;
    QStringList roundStarts;
};

CalendarEntry calendarEntry(const core::Tournament& tournament);
// Every tournament's entry in the calendar order.
QList<CalendarEntry> calendarEntries(const QList<core::Tournament>& tournaments);

// Negative, zero or positive: dated before undated, the earlier start first, then the names in
// lower case, then the ids, both by UTF-16 code units.
int compareCalendarTournaments(const CalendarEntry& a, const CalendarEntry& b);

// The earliest and latest days the calendar shows and selects.
QDate firstCalendarDay(); // 0001-01-01
QDate lastCalendarDay();  // 9999-12-31
bool isCalendarDay(const QDate& day);

struct CalendarViewState
{
    // The first day of a month between January of year 1 and December of year 9999.
    QDate visibleMonth;
    std::optional<QDate> selectedDay;
    // None: every status.
    std::optional<core::TournamentStatus> statusFilter;

    // The current month, no day, no filter.
    static CalendarViewState startingOn(const QDate& today);
    bool operator==(const CalendarViewState&) const = default;
};

// The one change of visible month and selected day of every navigation control: the month of the
// date becomes visible, and the date is selected when asked, else no day is. A date outside years
// 1 to 9999 changes nothing (false).
bool showCalendarDate(CalendarViewState& state, const QDate& date, bool selectDay);
// "Previous month" and "Next month": the first day of that month, the selection cleared; nothing
// before January of year 1 or after December of year 9999 (false).
bool hasPreviousMonth(const CalendarViewState& state);
bool hasNextMonth(const CalendarViewState& state);
bool showPreviousMonth(CalendarViewState& state);
bool showNextMonth(CalendarViewState& state);
// A status chip turned on filters by its status; turned off, or "All statuses", clears the filter.
void setStatusChip(CalendarViewState& state, core::TournamentStatus status, bool on);

// The lists of one build. The pointers refer to the entries they were derived from.
struct CalendarLists
{
    // The status filter applied, calendar order kept.
    QList<const CalendarEntry*> filtered;
    // The selected day alone, else the visible month.
    QDate agendaFrom;
    QDate agendaTo;
    // Filtered tournaments with a span overlapping the agenda range.
    QList<const CalendarEntry*> agenda;
    // Filtered tournaments without a span.
    QList<const CalendarEntry*> undated;
    // Filtered tournaments with a span.
    QList<const CalendarEntry*> gridEvents;
    // The first of all (the filter does not apply) that is planned, no demo, dated and not over.
    const CalendarEntry* nextUp = nullptr;
};

// The entries must be in the calendar order.
CalendarLists calendarLists(const QList<CalendarEntry>& all, const CalendarViewState& state, const QDate& today);

// The selected day; else today while the current month is visible; else the visible month's first.
QDate newTournamentDate(const CalendarViewState& state, const QDate& today);

// The weeks of a month, Monday to Sunday, with the neighbouring months' days in the first and last.
struct MonthGrid
{
    QDate firstOfMonth;
    // Weekday of the first day (Monday 1) minus 1.
    int offset = 0;
    int rows = 0;

    QDate rowMonday(int row) const { return firstOfMonth.addDays(qint64(row) * 7 - offset); }
    // Column 0 is Monday.
    QDate day(int row, int column) const { return rowMonday(row).addDays(column); }
    bool inMonth(const QDate& day) const;
};

MonthGrid monthGrid(const QDate& visibleMonth);

// By ISO 8601: the week of the day's Thursday, counted from the Monday of the week holding 4 January.
int isoWeekNumber(const QDate& day);

// The part of one tournament's span inside one week row.
struct WeekLaneSegment
{
    const CalendarEntry* tournament = nullptr;
    // 0 = Monday ... 6 = Sunday; start ≤ end.
    int startColumn = 0;
    int endColumn = 0;
    int lane = 0;
    // The tournament starts on or after the week's Monday / ends on or before its Sunday.
    bool startsThisWeek = false;
    bool endsThisWeek = false;

    bool covers(int column) const { return startColumn <= column && column <= endColumn; }
};

// The grid events of the week from that Monday, sorted by start column, the longer first, then the
// calendar order, each in the first lane whose last segment ends before its start column.
QList<WeekLaneSegment> layoutWeekLanes(const QList<const CalendarEntry*>& gridEvents, const QDate& monday);

// A grid narrower than this is compact: thin bars without text, no overflow line.
inline constexpr qreal CompactGridWidth = 620;
bool isCompactGrid(qreal gridWidth);

// The sizes of a week row, scaled by the text scale where the text sets them.
struct WeekRowMetrics
{
    qreal dayHeader = 0;
    qreal bar = 0;
    qreal gap = 0;
    qreal overflowLine = 0;
};

WeekRowMetrics weekRowMetrics(bool compact, qreal textScale);

// The lanes a row shows and the tournaments it hides, per day.
struct WeekRowLayout
{
    int visibleLanes = 0;
    std::array<int, 7> hidden{};
    // The row's height when the rows are sized by their content; the given height otherwise.
    qreal height = 0;

    bool hidesAny() const;
};

// Rows sized by content (no height) show 3 lanes; a row of a given height shows what fits, leaving
// room for the overflow line when its lanes do not all fit.
WeekRowLayout
layoutWeekRow(const QList<WeekLaneSegment>& segments, bool compact, qreal textScale, std::optional<qreal> rowHeight);

enum class OverflowMarker
{
    none,
    // "+" beside the day number.
    plus,
    // "+<n> more" below the bars.
    moreLine,
};

OverflowMarker overflowMarker(int hidden, bool compact, qreal rowHeight, const WeekRowMetrics& metrics);

// A bar of a visible lane inside its row: the columns it spans, below the day header.
QRectF weekBarRect(const WeekLaneSegment& segment, qreal rowWidth, const WeekRowMetrics& metrics);

} // namespace bv::screens
