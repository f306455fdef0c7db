/*
 * Checks the calendar's computation and texts with literal dates and exact expected values; today
 * and now are passed in as fixed values, so results do not depend on the day of the run. Small
 * builders turn ISO date strings into entries, which the tests sort, list, lay out in weeks and
 * describe. The lists and segments under test point into entry lists held by each test, which must
 * stay alive and unchanged while they are read.
 */
#include "screens/calendar/calendar_model.h"

#include "screens/calendar/calendar_layout.h"
#include "screens/calendar/calendar_texts.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace bv::screens {
namespace {

// The literal must match the pattern in full, so year 1 is written 0001; fromString gives an
// invalid date for anything else.
QDate day(const char* text)
{
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd"));
}

// Without a start the entry has no span, and without an end it lasts one day. The fields are
// filled directly, not through calendarEntry, and id and key are both the lower-case name, so
// entries whose names differ just in case compare equal by name and id unless a test sets the ids.
CalendarEntry entry(const QString& name,
                    const char* start = nullptr,
                    const char* end = nullptr,
                    core::TournamentStatus status = core::TournamentStatus::planned)
{
    CalendarEntry e;
    e.id = name.toLower();
    e.name = name;
    e.nameKey = name.toLower();
    e.status = status;
    if (start != nullptr) {
        e.span = DateSpan{day(start), day(end != nullptr ? end : start)};
    }
    e.plannedRounds = 7;
    return e;
}

// The result borrows from the argument and holds while that list lives and is not modified. The
// tests pass named lists or lists stored in a case table, not temporaries.
QList<const CalendarEntry*> pointers(const QList<CalendarEntry>& entries)
{
    QList<const CalendarEntry*> list;
    for (const CalendarEntry& e : entries) {
        list.append(&e);
    }
    return list;
}

// Names are taken in list order, so one comparison checks both which entries are present and how
// they are ordered.
QStringList names(const QList<const CalendarEntry*>& list)
{
    QStringList out;
    for (const CalendarEntry* e : list) {
        out.append(e->name);
    }
    return out;
}

// The fixed cases sit around New Year, where the ISO year and the calendar year can differ; the
// loop then covers the ordinary days.
TEST(CalendarModelTest, isoWeekNumbersFollowTheThursdayRule)
{
    struct Case
    {
        const char* day;
        int week;
    };
    // 2025-12-29 has its Thursday on 2026-01-01 and so counts in 2026, while Sunday 2021-01-03 has
    // its Thursday on 2020-12-31 and stays in 2020.
    const Case cases[] = {
        {"2021-01-01", 53}, // a Friday: still the last week of 2020
        {"2021-01-03", 53},
        {"2021-01-04", 1},
        {"2020-12-31", 53},
        {"2025-12-29", 1}, // a Monday in week 1 of 2026
        {"2026-01-04", 1},
        {"2024-12-30", 1},
        {"2015-12-31", 53},
        {"2016-01-03", 53},
        {"2019-12-30", 1},
        {"0001-01-01", 1},
        {"9999-12-31", 52},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isoWeekNumber(day(c.day)), c.week) << c.day;
    }
    // 4 January lies in week 1 of every year, and every day agrees with Qt's own ISO week.
    for (int year = 1990; year <= 2040; ++year) {
        EXPECT_EQ(isoWeekNumber(QDate(year, 1, 4)), 1) << year;
        // Ending on the change of year includes 29 February in leap years without a day count.
        for (QDate d(year, 1, 1); d.year() == year; d = d.addDays(1)) {
            // ASSERT stops at the first day that disagrees; EXPECT could report thousands of them.
            ASSERT_EQ(isoWeekNumber(d), d.weekNumber()) << d.toString(Qt::ISODate).toStdString();
        }
    }
}

// Covers the shortest grid of 4 rows, the longest of 6, and the first month the calendar can show.
TEST(CalendarModelTest, theMonthGridHoldsWholeWeeksFromMonday)
{
    struct Case
    {
        const char* month;
        int offset;
        int rows;
        const char* firstMonday;
        const char* lastSunday;
    };
    // Rows follow from (offset + days + 6) / 7: August 2021 gives 43 / 7 = 6 and February 2026
    // gives 40 / 7 = 5.
    const Case cases[] = {
        {"2021-02-01", 0, 4, "2021-02-01", "2021-02-28"}, // starts on a Monday, 28 days
        {"2021-08-01", 6, 6, "2021-07-26", "2021-09-05"}, // starts on a Sunday, 31 days
        {"2025-03-01", 5, 6, "2025-02-24", "2025-04-06"},
        {"2025-06-01", 6, 6, "2025-05-26", "2025-07-06"},
        {"2026-02-01", 6, 5, "2026-01-26", "2026-03-01"},
        {"0001-01-01", 0, 5, "0001-01-01", "0001-02-04"},
    };
    for (const Case& c : cases) {
        // The tenth of the month is passed, which shows that monthGrid goes back to the first by
        // itself.
        const MonthGrid grid = monthGrid(day(c.month).addDays(9));
        EXPECT_EQ(grid.firstOfMonth, day(c.month)) << c.month;
        EXPECT_EQ(grid.offset, c.offset) << c.month;
        EXPECT_EQ(grid.rows, c.rows) << c.month;
        EXPECT_EQ(grid.rowMonday(0), day(c.firstMonday)) << c.month;
        // Depends on both rows and offset: for March 2025 the last row, 5, starts on 31 March and
        // ends on 6 April.
        EXPECT_EQ(grid.day(grid.rows - 1, 6), day(c.lastSunday)) << c.month;
        EXPECT_EQ(grid.rowMonday(0).dayOfWeek(), 1) << c.month;
    }
    const MonthGrid march = monthGrid(day("2025-03-01"));
    // 28 February is in the first row of March's grid, 24 February to 2 March, yet it is not part
    // of the month.
    EXPECT_FALSE(march.inMonth(day("2025-02-28")));
    EXPECT_TRUE(march.inMonth(day("2025-03-31")));
}

TEST(CalendarModelTest, theCalendarOrderPutsDatedFirstThenByStartNameAndId)
{
    // Listed out of order, with undated entries at both ends, so that leaving the list as it is
    // could not pass.
    QList<CalendarEntry> all{
        entry(QStringLiteral("zeta"), nullptr),
        entry(QStringLiteral("Beta"), "2025-03-02"),
        entry(QStringLiteral("alpha"), "2025-03-02", "2025-03-09"),
        entry(QStringLiteral("Alpha"), "2025-03-02"),
        entry(QStringLiteral("Omega"), "2025-02-01"),
        entry(QStringLiteral("Able"), nullptr),
    };
    // Same name in another case: the ids decide.
    all[2].id = QStringLiteral("b");
    // Both entries would otherwise have the id "alpha" and compare equal, and the stable sort
    // would keep "alpha" first. Giving the later one the smaller id makes the expected order
    // differ from the input order.
    all[3].id = QStringLiteral("a");
    std::stable_sort(all.begin(), all.end(), [](const CalendarEntry& a, const CalendarEntry& b) {
        return compareCalendarTournaments(a, b) < 0;
    });
    // Omega leads by its earlier start in spite of its name, and Able follows every dated entry.
    // The later end of "alpha", 9 March, plays no part, as the order looks at starts alone.
    EXPECT_EQ(names(pointers(all)), (QStringList{"Omega", "Alpha", "alpha", "Beta", "Able", "zeta"}));
    // The sorts need an entry to compare equal to itself; otherwise the comparison would not be a
    // valid ordering.
    EXPECT_EQ(compareCalendarTournaments(all[0], all[0]), 0);
}

// Each case lists its events in an order that may differ from the expected one, since
// layoutWeekLanes sorts the segments itself.
TEST(CalendarModelTest, lanesAreAssignedFirstFitLongestFirst)
{
    // start and end are columns, Monday 0 to Sunday 6; starts and ends say whether that edge of
    // the span lies inside the week.
    struct Expected
    {
        const char* name;
        int start;
        int end;
        int lane;
        bool starts;
        bool ends;
    };
    struct Case
    {
        const char* title;
        // The case owns its entries, so the segments' pointers to them stay valid while the case
        // is checked.
        QList<CalendarEntry> events;
        QList<Expected> segments;
    };
    // The week of Monday 3 March 2025.
    const QDate monday = day("2025-03-03");
    // In the second case Five ends in column 4 of lane 0 and Three in column 2 of lane 1. Friday,
    // column 4, therefore skips lane 0 and takes lane 1, and Saturday, column 5, finds lane 0 free
    // again. In the fourth case the events miss the week by a single day on either side.
    const Case cases[] = {
        {"within the week and across both ends",
         {entry(QStringLiteral("Thu-Sat"), "2025-03-06", "2025-03-08"),
          entry(QStringLiteral("Long"), "2025-02-28", "2025-03-11")},
         {{"Long", 0, 6, 0, false, false}, {"Thu-Sat", 3, 5, 1, true, true}}},
        {"two from Monday, then Friday and Saturday",
         {entry(QStringLiteral("Three"), "2025-03-03", "2025-03-05"),
          entry(QStringLiteral("Five"), "2025-03-03", "2025-03-07"),
          entry(QStringLiteral("Friday"), "2025-03-07"),
          entry(QStringLiteral("Saturday"), "2025-03-08")},
         {{"Five", 0, 4, 0, true, true},
          {"Three", 0, 2, 1, true, true},
          {"Friday", 4, 4, 1, true, true},
          {"Saturday", 5, 5, 0, true, true}}},
        {"a lane is free only strictly after its last end",
         {entry(QStringLiteral("Mon-Thu"), "2025-03-03", "2025-03-06"),
          entry(QStringLiteral("Thu"), "2025-03-06"),
          entry(QStringLiteral("Mon-Wed"), "2025-03-03", "2025-03-05")},
         {{"Mon-Thu", 0, 3, 0, true, true}, {"Mon-Wed", 0, 2, 1, true, true}, {"Thu", 3, 3, 1, true, true}}},
        {"outside the week",
         {entry(QStringLiteral("Before"), "2025-02-24", "2025-03-02"), entry(QStringLiteral("After"), "2025-03-10")},
         {}},
        {"same start and length keep the calendar order",
         {entry(QStringLiteral("b"), "2025-03-04"), entry(QStringLiteral("a"), "2025-03-04")},
         {{"a", 1, 1, 0, true, true}, {"b", 1, 1, 1, true, true}}},
    };
    for (const Case& c : cases) {
        const QList<WeekLaneSegment> segments = layoutWeekLanes(pointers(c.events), monday);
        // ASSERT, because the loop below indexes the expected list by the number of segments.
        ASSERT_EQ(segments.size(), c.segments.size()) << c.title;
        for (qsizetype i = 0; i < segments.size(); ++i) {
            const Expected& e = c.segments[i];
            EXPECT_EQ(segments[i].tournament->name, QString::fromLatin1(e.name)) << c.title;
            EXPECT_EQ(segments[i].startColumn, e.start) << c.title << " " << e.name;
            EXPECT_EQ(segments[i].endColumn, e.end) << c.title << " " << e.name;
            EXPECT_EQ(segments[i].lane, e.lane) << c.title << " " << e.name;
            EXPECT_EQ(segments[i].startsThisWeek, e.starts) << c.title << " " << e.name;
            EXPECT_EQ(segments[i].endsThisWeek, e.ends) << c.title << " " << e.name;
        }
    }
}

TEST(CalendarModelTest, rowsShowTheLanesThatFitAndCountTheHiddenOnesPerDay)
{
    const QDate monday = day("2025-03-03");
    QList<CalendarEntry> five;
    // Equal spans from Tuesday to Thursday overlap on each of their days, so the five take lanes 0
    // to 4 in name order.
    for (int i = 0; i < 5; ++i) {
        five.append(entry(QStringLiteral("Event %1").arg(i), "2025-03-04", "2025-03-06"));
    }
    const QList<WeekLaneSegment> segments = layoutWeekLanes(pointers(five), monday);

    // Sized by content: three lanes; the other two are counted on each of their three days.
    const WeekRowLayout content = layoutWeekRow(segments, false, 1.0, std::nullopt);
    EXPECT_EQ(content.visibleLanes, 3);
    // Columns 1 to 3 are 4 to 6 March; lanes 3 and 4 are the hidden ones on each.
    EXPECT_EQ(content.hidden, (std::array<int, 7>{0, 2, 2, 2, 0, 0, 0}));
    // H 32 + 3 × (B 20 + G 4) + L 18 + 6.
    EXPECT_DOUBLE_EQ(content.height, 32 + 3 * 24 + 18 + 6);
    const WeekRowMetrics metrics = weekRowMetrics(false, 1.0);
    // The content height is 128, well above the 56 that the line needs at this scale.
    EXPECT_EQ(overflowMarker(2, false, content.height, metrics), OverflowMarker::moreLine);
    EXPECT_EQ(overflowMarker(0, false, content.height, metrics), OverflowMarker::none);
    // Compact decides before the height is looked at, so the same tall row gets the short marker.
    EXPECT_EQ(overflowMarker(2, true, content.height, metrics), OverflowMarker::plus);
    // A row too low for the line gets the short marker.
    EXPECT_EQ(overflowMarker(2, false, 32 + 18 + 5, metrics), OverflowMarker::plus);

    // Without overflow a content-sized row keeps no room for the line.
    const QList<WeekLaneSegment> two = segments.mid(0, 2);
    // Two tournaments still get the height of three lanes: content-sized rows do not shrink with
    // fewer events.
    EXPECT_DOUBLE_EQ(layoutWeekRow(two, false, 1.0, std::nullopt).height, 32 + 3 * 24 + 6);
    // The compact header is 15 + 14 = 29 and a lane takes 6 + 3 = 9. Two tournaments are hidden
    // here as well, but the compact row adds no line for them.
    EXPECT_DOUBLE_EQ(layoutWeekRow(segments, true, 1.0, std::nullopt).height, 29 + 3 * 9 + 6);

    struct Given
    {
        qreal height;
        int visible;
        int hiddenOnTuesday;
    };
    // u = h − 38; v = floor(u / 24) ≤ 8; when lane 4 does not fit, floor((u − 18) / 24).
    const Given given[] = {
        {38 + 5 * 24, 5, 0},      // all five fit
        {38 + 4 * 24 + 10, 3, 2}, // four would fit, but not with the line below them
        {38 + 4 * 24 + 23, 4, 1}, // four and the line fit
        {38 + 10 * 24, 8, 0},     // never more than eight
        {20, 0, 5},
    };
    // A height of 157 leaves 119, which holds 4 of the 5 lanes; taking off the line leaves 101,
    // still 4, so one is hidden. A height of 20 leaves -18, clamped to 0 lanes, and all five are
    // hidden.
    for (const Given& g : given) {
        const WeekRowLayout layout = layoutWeekRow(segments, false, 1.0, g.height);
        EXPECT_EQ(layout.visibleLanes, g.visible) << g.height;
        EXPECT_EQ(layout.hidden[1], g.hiddenOnTuesday) << g.height;
        // A given height comes back unchanged, even when no lane fits into it.
        EXPECT_DOUBLE_EQ(layout.height, g.height);
    }

    // A bar spans its columns below the day header, in its lane.
    const QRectF bar = weekBarRect(segments[1], 700, metrics);
    // The segment covers columns 1 to 3 in lane 1, and a column is 700 / 7 = 100 wide, so it
    // starts at 100 and is 3 × 100 wide.
    EXPECT_DOUBLE_EQ(bar.left(), 100);
    EXPECT_DOUBLE_EQ(bar.width(), 300);
    EXPECT_DOUBLE_EQ(bar.top(), 32 + 24);
    EXPECT_DOUBLE_EQ(bar.height(), 20);
    // Sizes follow the text scale where text sets them.
    const WeekRowMetrics large = weekRowMetrics(false, 1.5);
    // The fixed parts do not scale: 16 × 1.5 + 16 = 40, 12 × 1.5 + 8 = 26 and 12 × 1.5 + 6 = 24.
    EXPECT_DOUBLE_EQ(large.dayHeader, 40);
    EXPECT_DOUBLE_EQ(large.bar, 26);
    EXPECT_DOUBLE_EQ(large.overflowLine, 24);
    EXPECT_TRUE(isCompactGrid(619));
    EXPECT_FALSE(isCompactGrid(620));
}

TEST(CalendarModelTest, theListsFollowTheFilterButNextUpLooksAtEveryTournament)
{
    const QDate today = day("2025-03-10");
    CalendarEntry demo = entry(QStringLiteral("Demo"), "2025-03-12");
    demo.demo = true;
    // Each entry other than "Ends today" and "April" fails a condition of next up: the first is
    // over, "Running" and "Draft" are not planned, "Demo" is a demo and the last has no dates.
    QList<CalendarEntry> all{
        entry(QStringLiteral("Ended yesterday"), "2025-03-01", "2025-03-09"),
        entry(QStringLiteral("Ends today"), "2025-03-08", "2025-03-10"),
        entry(QStringLiteral("Running"), "2025-03-09", "2025-03-16", core::TournamentStatus::inProgress),
        demo,
        entry(QStringLiteral("April"), "2025-04-02"),
        entry(QStringLiteral("Draft"), nullptr, nullptr, core::TournamentStatus::draft),
        entry(QStringLiteral("Undated planned"), nullptr),
    };
    // calendarLists takes the first match as next up, so its input has to be sorted as
    // calendarEntries would sort it.
    std::stable_sort(all.begin(), all.end(), [](const CalendarEntry& a, const CalendarEntry& b) {
        return compareCalendarTournaments(a, b) < 0;
    });
    CalendarViewState state = CalendarViewState::startingOn(today);
    CalendarLists lists = calendarLists(all, state, today);
    // "April" is missing because, with no day selected, the agenda covers 1 to 31 March.
    EXPECT_EQ(names(lists.agenda), (QStringList{"Ended yesterday", "Ends today", "Running", "Demo"}));
    EXPECT_EQ(names(lists.undated), (QStringList{"Draft", "Undated planned"}));
    // All five dated entries, "April" included: the grid list is not narrowed to the visible
    // month.
    EXPECT_EQ(lists.gridEvents.size(), 5);
    ASSERT_NE(lists.nextUp, nullptr);
    // Its last day is today, which still counts as not over.
    EXPECT_EQ(lists.nextUp->name, QStringLiteral("Ends today"));
    EXPECT_EQ(lists.agendaFrom, day("2025-03-01"));
    EXPECT_EQ(lists.agendaTo, day("2025-03-31"));

    // A selected day narrows the agenda to the tournaments on it.
    showCalendarDate(state, day("2025-03-12"), true);
    lists = calendarLists(all, state, today);
    // "Running" lasts from 9 to 16 March and so covers the 12th, while "Ends today" stops on the
    // 10th.
    EXPECT_EQ(names(lists.agenda), (QStringList{"Running", "Demo"}));

    // The filter applies to the agenda, the undated list and the grid, not to next up.
    setStatusChip(state, core::TournamentStatus::inProgress, true);
    lists = calendarLists(all, state, today);
    EXPECT_EQ(names(lists.agenda), (QStringList{"Running"}));
    EXPECT_TRUE(lists.undated.isEmpty());
    EXPECT_EQ(lists.gridEvents.size(), 1);
    ASSERT_NE(lists.nextUp, nullptr);
    // A planned entry is still found, although the filter now keeps just those in progress.
    EXPECT_EQ(lists.nextUp->name, QStringLiteral("Ends today"));
    setStatusChip(state, core::TournamentStatus::inProgress, false);
    EXPECT_FALSE(state.statusFilter);

    // Once that one is over, April is next; a demo never is.
    lists = calendarLists(all, state, day("2025-03-11"));
    // Next up follows the today passed in, not the selected day, which is still 12 March. By its
    // date "Demo" would come before "April".
    ASSERT_NE(lists.nextUp, nullptr);
    EXPECT_EQ(lists.nextUp->name, QStringLiteral("April"));
    // "April" lasted one day, 2 April. No planned entry with dates ahead is left, so the pointer
    // keeps its null default.
    EXPECT_EQ(calendarLists(all, state, day("2025-04-03")).nextUp, nullptr);
}

// One state is carried through the whole test, so each step starts from the month and selection
// that the step before left; moving a step changes what the later ones check.
TEST(CalendarModelTest, navigationChangesMonthAndDayThroughOneRule)
{
    const QDate today = day("2025-03-10");
    CalendarViewState state = CalendarViewState::startingOn(today);
    EXPECT_EQ(state.visibleMonth, day("2025-03-01"));
    EXPECT_FALSE(state.selectedDay);
    // The current month is visible and no day is selected, so today is offered, not 1 March.
    EXPECT_EQ(newTournamentDate(state, today), today);

    // A greyed day of the next month in the last row shows that month, selected.
    ASSERT_TRUE(showCalendarDate(state, day("2025-04-03"), true));
    EXPECT_EQ(state.visibleMonth, day("2025-04-01"));
    EXPECT_EQ(state.selectedDay, day("2025-04-03"));
    EXPECT_EQ(newTournamentDate(state, today), day("2025-04-03"));
    // "Next month" clears the selection; another month offers its first day.
    ASSERT_TRUE(showNextMonth(state));
    EXPECT_EQ(state.visibleMonth, day("2025-05-01"));
    EXPECT_FALSE(state.selectedDay);
    EXPECT_EQ(newTournamentDate(state, today), day("2025-05-01"));
    ASSERT_TRUE(showPreviousMonth(state));
    // Two steps back, from May through April to March.
    ASSERT_TRUE(showPreviousMonth(state));
    EXPECT_EQ(state.visibleMonth, day("2025-03-01"));

    // The first and last months end the way.
    showCalendarDate(state, day("0001-01-15"), true);
    // The selected day is the 15th, but the comparison uses the visible month, 0001-01-01.
    EXPECT_FALSE(hasPreviousMonth(state));
    EXPECT_FALSE(showPreviousMonth(state));
    // The refused step leaves the selection in place; a successful one would have cleared it.
    EXPECT_EQ(state.selectedDay, day("0001-01-15"));
    EXPECT_TRUE(hasNextMonth(state));
    showCalendarDate(state, day("9999-12-31"), false);
    EXPECT_FALSE(hasNextMonth(state));
    EXPECT_FALSE(showNextMonth(state));
    EXPECT_TRUE(hasPreviousMonth(state));
    // Days beyond the years the calendar holds change nothing.
    const CalendarViewState before = state;
    // QDate has no year 0, so this is the day right before 0001-01-01. Both this date and the next
    // are valid QDates, refused by the range check alone.
    EXPECT_FALSE(showCalendarDate(state, QDate(-1, 12, 31), true));
    EXPECT_FALSE(showCalendarDate(state, QDate(10000, 1, 1), true));
    // The defaulted equality compares month, selection and filter together.
    EXPECT_EQ(state, before);
}

TEST(CalendarModelTest, agendaLinesTellDatesCountsAndWhatComesNext)
{
    // Calendar days, whatever the clock does: summer time starts on 30 March 2025 in Europe.
    const QByteArray zone = qgetenv("TZ");
    // The variable belongs to the whole process, so its former value is kept above and restored
    // below, before the other checks.
    qputenv("TZ", "Europe/Budapest");
    CalendarEntry spring = entry(QStringLiteral("Spring"), "2025-03-29", "2025-03-31");
    // Both ends count, so 29, 30 and 31 March are three days, although 30 March has just 23 hours
    // in this zone.
    EXPECT_EQ(calendarEventDateText(spring), QStringLiteral("29 Mar – 31 Mar 2025 · 3 days"));
    // A null array means that TZ was not set, so it is removed again instead of being set to an
    // empty value.
    if (zone.isNull()) {
        qunsetenv("TZ");
    } else {
        qputenv("TZ", zone);
    }
    // A single day shows its weekday and no day count.
    EXPECT_EQ(calendarEventDateText(entry(QStringLiteral("One"), "2025-03-01")), QStringLiteral("Sat 1 Mar 2025"));
    EXPECT_EQ(calendarEventDateText(entry(QStringLiteral("None"))), QStringLiteral("Date not set"));
    const CalendarDateTile tile = calendarDateTile(entry(QStringLiteral("One"), "2025-03-01"));
    EXPECT_EQ(tile.month, QStringLiteral("MAR"));
    EXPECT_EQ(tile.day, QStringLiteral("1"));
    EXPECT_EQ(tile.weekday, QStringLiteral("Sat"));
    // An entry without dates still gets a tile, with TBD where the month would be.
    EXPECT_EQ(calendarDateTile(entry(QStringLiteral("None"))).month, QStringLiteral("TBD"));

    spring.city = QStringLiteral("Budapest");
    spring.systemLabel = QStringLiteral("Swiss · Dutch");
    EXPECT_EQ(calendarEventDateLine(spring),
              QStringLiteral("29 Mar – 31 Mar 2025 · 3 days · Budapest · Swiss · Dutch"));
    spring.team = true;
    spring.city.clear();
    // The cleared city leaves no stray separator behind. The system label is still set, but for a
    // team tournament "Team tournament" is shown instead.
    EXPECT_EQ(calendarEventDateLine(spring), QStringLiteral("29 Mar – 31 Mar 2025 · 3 days · Team tournament"));

    struct Counts
    {
        bool team;
        qint64 entrants;
        qint64 rounds;
        qint64 planned;
        core::TournamentStatus status;
        const char* timeControl;
        const char* text;
    };
    // Rows without a round show the planned total alone; the others show the rounds that exist
    // against it. Zero entrants are put in words, one takes the singular, and the time control is
    // trimmed, so two blanks count as none.
    const Counts counts[] = {
        {true, 6, 2, 7, core::TournamentStatus::inProgress, "90+30", "6 teams · Round 2 of 7 · 90+30"},
        {false, 1, 0, 1, core::TournamentStatus::planned, "", "1 player · 1 round"},
        {false, 0, 0, 9, core::TournamentStatus::draft, "  ", "No players yet · 9 rounds"},
        {true, 0, 0, 5, core::TournamentStatus::planned, " 60 ", "No teams yet · 5 rounds · 60"},
        {false, 24, 7, 7, core::TournamentStatus::completed, "", "24 players · Round 7 of 7"},
    };
    for (const Counts& c : counts) {
        CalendarEntry e = entry(QStringLiteral("x"), "2025-03-01", nullptr, c.status);
        e.team = c.team;
        e.entrants = c.entrants;
        e.rounds = c.rounds;
        e.plannedRounds = c.planned;
        e.timeControl = QString::fromLatin1(c.timeControl);
        // The expected texts contain a middle dot, which is not ASCII, so they are read as UTF-8.
        EXPECT_EQ(calendarEventCounts(e), QString::fromUtf8(c.text));
    }
}

TEST(CalendarModelTest, theMilestoneIsTheComingDeadlineElseTheNextRoundStart)
{
    const QDateTime now(day("2025-03-10"), QTime(12, 0));
    CalendarEntry planned = entry(QStringLiteral("Open"), "2025-03-20");
    EXPECT_FALSE(calendarEventMilestone(planned, now)); // no organizer record
    // Set by hand, as the entry builder fills none of the operations fields.
    planned.hasOperations = true;
    planned.registrationDeadline = QStringLiteral("2025-03-11T18:00");
    // The second start holds a "T" but no readable date, for the check of stored text below.
    planned.roundStarts = {QStringLiteral("2025-03-20T10:00"), QStringLiteral("someday T")};
    // The deadline is still ahead and wins over the start of round 1. In the next check now equals
    // the deadline exactly, which already counts as passed.
    EXPECT_EQ(calendarEventMilestone(planned, now), QStringLiteral("Registration closes Tue 11 Mar, 18:00"));
    // Once the deadline has passed, round 1's start.
    EXPECT_EQ(calendarEventMilestone(planned, QDateTime(day("2025-03-11"), QTime(18, 0))),
              QStringLiteral("Round 1 starts Thu 20 Mar, 10:00"));
    // In progress: never the deadline; an unreadable start is shown as stored, "T" as a blank.
    CalendarEntry running = planned;
    running.status = core::TournamentStatus::inProgress;
    // One round exists, so the next is round 2, whose start is the second item of roundStarts.
    running.rounds = 1;
    // The "T" becomes a blank after the blank already there, so the text ends in two.
    EXPECT_EQ(calendarEventMilestone(running, now), QStringLiteral("Round 2 starts someday  "));
    // The next would be round 3, and roundStarts has two items, so there is nothing to announce.
    running.rounds = 2;
    EXPECT_FALSE(calendarEventMilestone(running, now));
    CalendarEntry done = planned;
    // The copy keeps the deadline and the round starts, so the status alone makes the difference.
    done.status = core::TournamentStatus::completed;
    EXPECT_FALSE(calendarEventMilestone(done, now));

    EXPECT_TRUE(calendarEventDatesPassed(entry(QStringLiteral("Old"), "2025-03-01", "2025-03-09"), now.date()));
    // The last day itself has not passed; the entry above ended one day earlier.
    EXPECT_FALSE(calendarEventDatesPassed(entry(QStringLiteral("Today"), "2025-03-01", "2025-03-10"), now.date()));
    // Its last day is over, but a tournament in progress is not reported as passed.
    EXPECT_FALSE(calendarEventDatesPassed(
        entry(QStringLiteral("Running"), "2025-03-01", "2025-03-02", core::TournamentStatus::inProgress), now.date()));
}

TEST(CalendarModelTest, headingsEmptyTextsAndDayDescriptions)
{
    const QDate today = day("2025-03-10");
    CalendarViewState state = CalendarViewState::startingOn(today);
    EXPECT_EQ(calendarMonthTitle(state.visibleMonth), QStringLiteral("March 2025"));
    EXPECT_EQ(calendarAgendaTitle(state), QStringLiteral("Events in March 2025"));
    EXPECT_EQ(calendarAgendaEmptyText(state),
              QStringLiteral("No tournaments this month. Choose a day to plan your next event."));
    showCalendarDate(state, day("2025-03-01"), true);
    EXPECT_EQ(calendarAgendaTitle(state), QStringLiteral("Saturday, 1 March 2025"));
    EXPECT_EQ(calendarAgendaEmptyText(state),
              QStringLiteral("No tournaments on this day. Use New tournament to plan an event."));
    state.statusFilter = core::TournamentStatus::planned;
    // A filter changes the text, and the wording is the same for a day and a whole month, as the
    // check after clearing the selected day shows.
    EXPECT_EQ(calendarAgendaEmptyText(state),
              QStringLiteral("No tournaments match this status and date. Try another status or month."));
    state.selectedDay.reset();
    EXPECT_EQ(calendarAgendaEmptyText(state),
              QStringLiteral("No tournaments match this status and date. Try another status or month."));

    CalendarEntry demo = entry(QStringLiteral("Demo Cup"), "2025-03-10", nullptr, core::TournamentStatus::inProgress);
    demo.demo = true;
    const CalendarEntry open = entry(QStringLiteral("Spring Open"), "2025-03-10");
    // The order given is kept: the calendar order would put "Demo Cup" before "Spring Open" on the
    // same day.
    EXPECT_EQ(calendarDayDescription(today, today, {&open, &demo}),
              QStringLiteral("Monday, 10 March 2025, Today, 2 tournaments: Spring Open, Planned; Demo Cup, "
                             "In progress, Demo"));
    // The description uses the list as passed and does not compare dates: "Spring Open" is on 10
    // March, not the 11th.
    EXPECT_EQ(calendarDayDescription(day("2025-03-11"), today, {&open}),
              QStringLiteral("Tuesday, 11 March 2025, 1 tournaments: Spring Open, Planned"));
    // With an empty list the colon after the count goes too.
    EXPECT_EQ(calendarDayDescription(day("2025-03-12"), today, {}),
              QStringLiteral("Wednesday, 12 March 2025, 0 tournaments"));

    EXPECT_EQ(calendarDayNumber(day("2025-03-01"), false), QStringLiteral("1 Mar"));
    // With the flag set, the first of a month loses its month name.
    EXPECT_EQ(calendarDayNumber(day("2025-03-01"), true), QStringLiteral("1"));
    EXPECT_EQ(calendarDayNumber(day("2025-03-21"), false), QStringLiteral("21"));
    EXPECT_EQ(calendarNextUpLabel(open, false), QStringLiteral("Next up · 10 Mar 2025"));
    // The flag drops both "up" and the year.
    EXPECT_EQ(calendarNextUpLabel(open, true), QStringLiteral("Next · 10 Mar"));
}

TEST(CalendarModelTest, theLayoutFollowsTheSpaceAndTheTextScale)
{
    // Exactly on all three limits the layout is still wide; each of the next three lines breaks
    // one limit and keeps the other two.
    EXPECT_TRUE(calendarWideLayout(1000, 520, 1.3));
    EXPECT_FALSE(calendarWideLayout(999, 800, 1.0));
    EXPECT_FALSE(calendarWideLayout(1400, 519, 1.0));
    EXPECT_FALSE(calendarWideLayout(1400, 800, 1.31));
    EXPECT_TRUE(calendarCompactLayout(599));
    EXPECT_FALSE(calendarCompactLayout(600));
    EXPECT_DOUBLE_EQ(calendarAgendaPanelWidth(1000, 56), 300);
    // 0.28 × 1200 = 336 lies between the bounds and is used as it is; the lines around it give
    // 264.32 and 544.32 and are held at 300 and 380.
    EXPECT_DOUBLE_EQ(calendarAgendaPanelWidth(1256, 56), 336);
    EXPECT_DOUBLE_EQ(calendarAgendaPanelWidth(2000, 56), 380);
    EXPECT_TRUE(calendarMonthHeaderOneRow(1.2));
    EXPECT_FALSE(calendarMonthHeaderOneRow(1.25));
}

} // namespace
} // namespace bv::screens
