/*
 * Turns tournaments into sorted calendar entries, then derives from them and a small view state
 * what a month page shows. calendarEntries fixes the order once, and calendarLists filters without
 * reordering and hands out pointers into that list. layoutWeekLanes takes such pointers for one
 * week, and layoutWeekRow decides how many of the resulting lanes fit. The entry list must
 * therefore outlive the lists and segments built from it and stay unchanged meanwhile. The
 * functions keep no state between calls.
 */
#include "screens/calendar/calendar_model.h"

#include "core/setup_rules.h"

#include <algorithm>
#include <cmath>

namespace bv::screens {
namespace {

int compareTexts(const QString& a, const QString& b)
{
    // QString compares UTF-16 code units.
    const int order = QString::compare(a, b, Qt::CaseSensitive);
    // Folded to -1, 0 or 1, since QString::compare promises no more than the sign.
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

QDate firstOfMonth(const QDate& day)
{
    return QDate(day.year(), day.month(), 1);
}

int clampLanes(qreal lanes)
{
    // Floored first, so a lane that fits in part does not count; negative room ends at 0, and the
    // cap of 8 bounds the cast to int.
    return static_cast<int>(std::clamp<qreal>(std::floor(lanes), 0, 8));
}

} // namespace

CalendarEntry calendarEntry(const core::Tournament& tournament)
{
    CalendarEntry entry;
    entry.id = tournament.id;
    entry.name = tournament.displayName();
    entry.nameKey = entry.name.toLower();
    entry.demo = tournament.demo;
    entry.team = tournament.teamEvent.has_value();
    entry.span = tournamentDateSpan(tournament);
    entry.status = tournamentStatusOf(tournament);
    entry.city = tournament.city;
    entry.systemLabel = core::pairingSystemLabel(tournament);
    // The team flag was set from teamEvent.has_value(), so the dereferences here and for the
    // rounds are reached with a value present.
    entry.entrants = entry.team ? tournament.teamEvent->teams.size() : tournament.players.size();
    entry.rounds = entry.team ? tournament.teamEvent->rounds.size() : tournament.rounds.size();
    entry.plannedRounds = tournament.plannedRounds;
    entry.timeControl = tournament.timeControl;
    // Without an operations record the deadline and the round starts stay empty and hasOperations
    // stays false.
    if (tournament.operations) {
        entry.hasOperations = true;
        entry.registrationDeadline = tournament.operations->registrationDeadline;
        entry.roundStarts = tournament.operations->roundStarts;
    }
    return entry;
}

QList<CalendarEntry> calendarEntries(const QList<core::Tournament>& tournaments)
{
    QList<CalendarEntry> entries;
    entries.reserve(tournaments.size());
    for (const core::Tournament& tournament : tournaments) {
        entries.append(calendarEntry(tournament));
    }
    // Stable, so entries with the same start, name key and id keep their input order.
    std::stable_sort(entries.begin(), entries.end(), [](const CalendarEntry& a, const CalendarEntry& b) {
        return compareCalendarTournaments(a, b) < 0;
    });
    return entries;
}

int compareCalendarTournaments(const CalendarEntry& a, const CalendarEntry& b)
{
    if (a.span.has_value() != b.span.has_value()) {
        return a.span ? -1 : 1;
    }
    // The check above leaves both spans set or both empty, so testing a.span alone covers b.
    if (a.span && a.span->start != b.span->start) {
        return a.span->start < b.span->start ? -1 : 1;
    }
    if (const int names = compareTexts(a.nameKey, b.nameKey); names != 0) {
        return names;
    }
    return compareTexts(a.id, b.id);
}

QDate firstCalendarDay()
{
    return QDate(1, 1, 1);
}

QDate lastCalendarDay()
{
    return QDate(9999, 12, 31);
}

bool isCalendarDay(const QDate& day)
{
    // QDate itself reaches years before 1 and after 9999, so validity alone is not enough.
    return day.isValid() && day >= firstCalendarDay() && day <= lastCalendarDay();
}

CalendarViewState CalendarViewState::startingOn(const QDate& today)
{
    CalendarViewState state;
    // Here today must already be a valid day within the calendar's years; unlike showCalendarDate,
    // nothing is checked.
    state.visibleMonth = firstOfMonth(today);
    return state;
}

bool showCalendarDate(CalendarViewState& state, const QDate& date, bool selectDay)
{
    // Tested before any write, so a refused date leaves both the month and the selection as they
    // were.
    if (!isCalendarDay(date)) {
        return false;
    }
    state.visibleMonth = firstOfMonth(date);
    state.selectedDay = selectDay ? std::optional<QDate>(date) : std::nullopt;
    return true;
}

bool hasPreviousMonth(const CalendarViewState& state)
{
    // visibleMonth is the first of its month, so being later than 0001-01-01 means that a whole
    // month lies before it.
    return state.visibleMonth > firstCalendarDay();
}

bool hasNextMonth(const CalendarViewState& state)
{
    return state.visibleMonth < firstOfMonth(lastCalendarDay());
}

bool showPreviousMonth(CalendarViewState& state)
{
    // At January of year 1 the guard stops the call, and the selection is kept instead of cleared.
    return hasPreviousMonth(state) && showCalendarDate(state, state.visibleMonth.addMonths(-1), false);
}

bool showNextMonth(CalendarViewState& state)
{
    return hasNextMonth(state) && showCalendarDate(state, state.visibleMonth.addMonths(1), false);
}

void setStatusChip(CalendarViewState& state, core::TournamentStatus status, bool on)
{
    // Turning a chip off clears the filter even when its status is not the one being filtered by.
    state.statusFilter = on ? std::optional<core::TournamentStatus>(status) : std::nullopt;
}

CalendarLists calendarLists(const QList<CalendarEntry>& all, const CalendarViewState& state, const QDate& today)
{
    CalendarLists lists;
    if (state.selectedDay) {
        lists.agendaFrom = *state.selectedDay;
        lists.agendaTo = *state.selectedDay;
    } else {
        lists.agendaFrom = state.visibleMonth;
        // A month forward and a day back finds the last day for any month length: 2025-02-01
        // becomes 2025-03-01, then 2025-02-28.
        lists.agendaTo = state.visibleMonth.addMonths(1).addDays(-1);
    }
    for (const CalendarEntry& entry : all) {
        // Tested before the filter can skip the entry. As the entries come sorted, the first match
        // has the earliest start; one that ends today still qualifies.
        if (!lists.nextUp && !entry.demo && entry.status == core::TournamentStatus::planned && entry.span
            && entry.span->end >= today) {
            lists.nextUp = &entry;
        }
        if (state.statusFilter && entry.status != *state.statusFilter) {
            continue;
        }
        lists.filtered.append(&entry);
        if (!entry.span) {
            lists.undated.append(&entry);
            continue;
        }
        lists.gridEvents.append(&entry);
        if (entry.span->overlaps(lists.agendaFrom, lists.agendaTo)) {
            lists.agenda.append(&entry);
        }
    }
    return lists;
}

QDate newTournamentDate(const CalendarViewState& state, const QDate& today)
{
    if (state.selectedDay) {
        return *state.selectedDay;
    }
    if (state.visibleMonth.year() == today.year() && state.visibleMonth.month() == today.month()) {
        return today;
    }
    return state.visibleMonth;
}

bool MonthGrid::inMonth(const QDate& day) const
{
    return day.year() == firstOfMonth.year() && day.month() == firstOfMonth.month();
}

MonthGrid monthGrid(const QDate& visibleMonth)
{
    MonthGrid grid;
    grid.firstOfMonth = firstOfMonth(visibleMonth);
    grid.offset = grid.firstOfMonth.dayOfWeek() - 1;
    // Adding 6 rounds up to whole weeks: March 2025 has offset 5 and 31 days, so 42 / 7 = 6 rows;
    // February 2021 has offset 0 and 28 days, so 34 / 7 = 4.
    grid.rows = (grid.offset + grid.firstOfMonth.daysInMonth() + 6) / 7;
    return grid;
}

int isoWeekNumber(const QDate& day)
{
    // All days of a week share this Thursday, and its year is the ISO year. For Friday 2021-01-01
    // it is 2020-12-31, so weeks count from Monday 2019-12-30, and 367 / 7 + 1 gives 53.
    const QDate thursday = day.addDays(4 - day.dayOfWeek());
    const QDate january4(thursday.year(), 1, 4);
    const QDate week1Monday = january4.addDays(-(january4.dayOfWeek() - 1));
    return static_cast<int>(week1Monday.daysTo(thursday) / 7) + 1;
}

QList<WeekLaneSegment> layoutWeekLanes(const QList<const CalendarEntry*>& gridEvents, const QDate& monday)
{
    const QDate sunday = monday.addDays(6);
    QList<WeekLaneSegment> segments;
    for (const CalendarEntry* entry : gridEvents) {
        if (!entry->span || !entry->span->overlaps(monday, sunday)) {
            continue;
        }
        WeekLaneSegment segment;
        segment.tournament = entry;
        // Days outside the week are cut to column 0 or 6, with the flag false on the cut side.
        segment.startsThisWeek = entry->span->start >= monday;
        segment.endsThisWeek = entry->span->end <= sunday;
        segment.startColumn = segment.startsThisWeek ? static_cast<int>(monday.daysTo(entry->span->start)) : 0;
        segment.endColumn = segment.endsThisWeek ? static_cast<int>(monday.daysTo(entry->span->end)) : 6;
        segments.append(segment);
    }
    // Start order lets a lane be described by its last end alone, as no later segment starts
    // before one already placed.
    std::sort(segments.begin(), segments.end(), [](const WeekLaneSegment& a, const WeekLaneSegment& b) {
        if (a.startColumn != b.startColumn) {
            return a.startColumn < b.startColumn;
        }
        const int lengthA = a.endColumn - a.startColumn;
        const int lengthB = b.endColumn - b.startColumn;
        if (lengthA != lengthB) {
            return lengthA > lengthB;
        }
        return compareCalendarTournaments(*a.tournament, *b.tournament) < 0;
    });
    // The end column of each lane's last segment.
    QList<int> laneEnds;
    for (WeekLaneSegment& segment : segments) {
        // Strictly less, because a segment starting on the day another ends shares that column: an
        // end at 3 blocks a start at 3 but admits one at 4.
        const auto free =
            std::find_if(laneEnds.begin(), laneEnds.end(), [&](int end) { return end < segment.startColumn; });
        if (free == laneEnds.end()) {
            segment.lane = static_cast<int>(laneEnds.size());
            laneEnds.append(segment.endColumn);
        } else {
            segment.lane = static_cast<int>(free - laneEnds.begin());
            *free = segment.endColumn;
        }
    }
    return segments;
}

bool isCompactGrid(qreal gridWidth)
{
    return gridWidth < CompactGridWidth;
}

WeekRowMetrics weekRowMetrics(bool compact, qreal textScale)
{
    WeekRowMetrics metrics;
    if (compact) {
        metrics.dayHeader = 15 * textScale + 14;
        metrics.bar = 6;
        metrics.gap = 3;
        // Zero because a compact row gets the plus marker from overflowMarker and needs no line.
        metrics.overflowLine = 0;
    } else {
        metrics.dayHeader = 16 * textScale + 16;
        metrics.bar = 12 * textScale + 8;
        metrics.gap = 4;
        metrics.overflowLine = 12 * textScale + 6;
    }
    return metrics;
}

bool WeekRowLayout::hidesAny() const
{
    return std::any_of(hidden.cbegin(), hidden.cend(), [](int count) { return count > 0; });
}

WeekRowLayout
layoutWeekRow(const QList<WeekLaneSegment>& segments, bool compact, qreal textScale, std::optional<qreal> rowHeight)
{
    const WeekRowMetrics m = weekRowMetrics(compact, textScale);
    WeekRowLayout layout;
    if (!rowHeight) {
        layout.visibleLanes = 3;
    } else {
        const qreal room = *rowHeight - m.dayHeader - 6;
        const int fitting = clampLanes(room / (m.bar + m.gap));
        // Stays -1 without segments, so the comparison below takes the plain fitting count.
        int highestLane = -1;
        for (const WeekLaneSegment& segment : segments) {
            highestLane = std::max(highestLane, segment.lane);
        }
        // Lanes count from 0, so lane 4 needs a fitting count of 5. Room for the overflow line is
        // taken off just when some lane is left out, which can hide one more: at scale 1 a height
        // of 144 leaves 106, enough for 4 lanes of 24, but 88 holds 3.
        layout.visibleLanes = highestLane >= fitting ? clampLanes((room - m.overflowLine) / (m.bar + m.gap)) : fitting;
    }
    for (const WeekLaneSegment& segment : segments) {
        if (segment.lane < layout.visibleLanes) {
            continue;
        }
        for (int column = segment.startColumn; column <= segment.endColumn; ++column) {
            ++layout.hidden[column];
        }
    }
    if (rowHeight) {
        layout.height = *rowHeight;
    } else {
        // One day with a hidden tournament is enough to add the line, since the row has a single
        // height.
        const qreal overflow = !compact && layout.hidesAny() ? m.overflowLine : 0;
        layout.height = m.dayHeader + layout.visibleLanes * (m.bar + m.gap) + overflow + 6;
    }
    return layout;
}

OverflowMarker overflowMarker(int hidden, bool compact, qreal rowHeight, const WeekRowMetrics& metrics)
{
    if (hidden <= 0) {
        return OverflowMarker::none;
    }
    // At scale 1 a grid that is not compact needs 32 + 18 + 6 = 56 for the line.
    if (compact || rowHeight < metrics.dayHeader + metrics.overflowLine + 6) {
        return OverflowMarker::plus;
    }
    return OverflowMarker::moreLine;
}

QRectF weekBarRect(const WeekLaneSegment& segment, qreal rowWidth, const WeekRowMetrics& metrics)
{
    const qreal column = rowWidth / 7;
    // Relative to the row's top left corner. The end column is inclusive, hence the + 1: columns 3
    // to 5 are three wide.
    return QRectF(segment.startColumn * column,
                  metrics.dayHeader + segment.lane * (metrics.bar + metrics.gap),
                  (segment.endColumn - segment.startColumn + 1) * column,
                  metrics.bar);
}

} // namespace bv::screens
