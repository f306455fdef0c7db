/*
 * Drives the calendar screen with mouse clicks and key presses on a shown window and checks its
 * view state, agenda rows, month grid and button texts. Tests first store tournaments through
 * storeAll(), which loads them into the controller under a clock that stands still, and then build
 * the screen with open(). The callbacks given to the screen only record what they receive, and the
 * date picker is a promise the test fulfils through answer(), so a test decides when a choice
 * arrives. Later tests cover the layouts by window size, changes in the workspace, the factory the
 * shell uses, and a switch of theme and text size on a live screen.
 */
#include "screens/calendar/tournament_calendar_screen.h"

#include "core/testing/tournament_fixtures.h"
#include "core/tournament.h"
#include "screens/calendar/calendar_agenda_model.h"
#include "screens/calendar/calendar_agenda_view.h"
#include "screens/calendar/calendar_month_model.h"
#include "screens/calendar/calendar_month_view.h"
#include "screens/calendar/calendar_screens.h"
#include "screens/common/choice_chip.h"
#include "screens/common/testing/theme_looks.h"
#include "shell/shell_screens.h"
#include "shell/testing/test_shell_host.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/testing/appearance_restorer.h"
#include "shell/theme/theme_style.h"
#include "shell/workspace_layout.h"
#include "store/testing/workspace_fixture.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

namespace bv::screens {
namespace {

using store::testing::spinUntil;

// Text that does not match the pattern gives an invalid QDate instead of an error, so a mistyped
// date shows up only as a failed comparison. The pattern takes four-digit years, which covers year
// 1 ("0001-01-01") to year 9999.
QDate day(const char* text)
{
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd"));
}

// Pads n with zeros to twelve decimal digits, so uuid(1) ends in 000000000001. The same n gives
// the same id, which lets a test build the expected "calendar-event-" key without keeping the
// tournament.
QString uuid(int n)
{
    return QStringLiteral("5c0ffee0-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

// Without an end the tournament lasts one day, as the end takes the start's value. With an empty
// start as well, both dates stay empty, and the calendar lists it under its undated heading.
core::Tournament tournament(int n, const QString& name, const QString& start, const QString& end = {})
{
    core::Tournament t(name);
    t.id = uuid(n);
    t.startDate = start;
    t.endDate = end.isEmpty() ? start : end;
    return t;
}

// The calendar section over the real controller and database, on Monday 10 March 2025 at noon.
class TournamentCalendarScreenTest : public store::testing::WorkspaceFixture
{
    // Made before the test installs a theme, ended after it: the look of the application returns.
    theme::testing::AppearanceRestorer m_appearance;

protected:
    // The clock holds an instant in UTC while the screen reads today as a local date. At noon UTC
    // that date is 10 March from twelve hours behind UTC up to just under twelve hours ahead, so
    // the tests do not hang on the zone of most machines.
    TournamentCalendarScreenTest()
        : m_clock(
            core::UtcTime::fromMilliseconds(QDateTime(day("2025-03-10"), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch()))
    {
    }

    // Writes straight to the repository and only then calls load(), since the controller has to
    // read what was just saved. The section is set to the calendar so that a test can later leave
    // it and come back.
    void storeAll(QList<core::Tournament> tournaments)
    {
        m_repository.saveTournaments(tournaments);
        controller().setClock(m_clock);
        load();
        controller().setSection(shell::section::Calendar);
    }

    // Each call makes a new host and screen and points m_screen at the new one, so widgets or
    // models fetched before a second call must not be used after it. The window has to be exposed
    // and pending events handled before returning, because the tests click at positions taken from
    // the finished layout.
    TournamentCalendarScreen* open(QSize size = QSize(1280, 800))
    {
        controller().setClock(m_clock);
        m_host = std::make_unique<shell::testing::TestShellHost>(controller());
        TournamentCalendarScreen::Options options;
        options.open = [this](const QString& id) {
            m_opened.append(id);
        };
        options.newTournament = [this](const QDate& d) {
            m_planned.append(d);
        };
        options.pickDate = [this](QWidget*, const DatePickerRequest& request) {
            m_requests.append(request);
            // The promise is started but left unfinished, like a dialog that is still open, so a
            // test can act before the answer comes. Each request replaces the promise before it,
            // and answer() therefore replies to the latest one.
            m_answer = std::make_shared<QPromise<std::optional<QDate>>>();
            m_answer->start();
            return m_answer->future();
        };
        m_screen = new TournamentCalendarScreen(controller(), options);
        m_host->setScreen(m_screen);
        m_host->window()->resize(size);
        m_host->window()->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_host->window()));
        QCoreApplication::processEvents();
        return m_screen;
    }

    // Needs a request made earlier, as m_answer is null until the screen has asked for a date. An
    // empty value stands for a dismissed picker. The result goes in before finish(), because a
    // finished promise takes no more results, and the events are then processed so that the screen
    // can react.
    void answer(std::optional<QDate> chosen)
    {
        m_answer->addResult(chosen);
        m_answer->finish();
        QCoreApplication::processEvents();
    }

    // Searches all descendants of the current screen by object name and type, and gives null when
    // either does not match. Callers that dereference the result directly count on the part being
    // there.
    template <typename T = QWidget>
    T* find(const QString& name) const
    {
        return m_screen->findChild<T*>(name);
    }

    // A hidden or disabled button is reported by its name instead of the click being lost without
    // a trace. The assertions leave only this helper: the test itself goes on after a failure
    // here.
    void click(const QString& name)
    {
        auto* button = find<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // The day must be on the grid shown, though it may belong to a neighbouring month, as 1 April
    // does in the March grid. The click goes to the viewport, which is where an item view takes
    // its mouse events and what the cell's rectangle is measured in.
    void tapDay(const QDate& d)
    {
        CalendarMonthView* grid = m_screen->monthView();
        const QRect cell = grid->dayRect(d);
        ASSERT_FALSE(cell.isEmpty()) << d.toString(Qt::ISODate).toStdString();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Reads the model, not the painted list, so rows scrolled out of sight count too. Headings and
    // the message for an empty agenda are rows with keys of their own and appear in the result in
    // order.
    QStringList agendaKeys() const
    {
        QStringList keys;
        for (const CalendarAgendaRow& row : m_screen->agendaView()->agendaModel()->rows()) {
            keys.append(row.key());
        }
        return keys;
    }

    QString agendaTitle() const { return find<QLabel>(QStringLiteral("calendar-agenda-title"))->text(); }

    core::FixedClock m_clock;
    std::unique_ptr<shell::testing::TestShellHost> m_host;
    // Null until a test opens a screen, so the helpers above can be used only after that.
    TournamentCalendarScreen* m_screen = nullptr;
    // This list and the two below grow over the whole test and are not cleared by open(), which is
    // why tests look at the last entry or at a known index.
    QStringList m_opened;
    QList<QDate> m_planned;
    QList<DatePickerRequest> m_requests;
    std::shared_ptr<QPromise<std::optional<QDate>>> m_answer;
};

TEST_F(TournamentCalendarScreenTest, anEmptyWorkspaceShowsTheMonthAndOffersToday)
{
    storeAll({});
    open();
    EXPECT_TRUE(m_screen->isWide());
    EXPECT_EQ(find<QPushButton>(QStringLiteral("calendar-month-button"))->text(), QStringLiteral("March 2025"));
    // 1 March 2025 is a Saturday and weeks start on Monday, so the grid runs from 24 February to 6
    // April: six rows.
    EXPECT_EQ(m_screen->monthView()->monthModel()->rowCount(), 6);
    for (int row = 0; row < 6; ++row) {
        EXPECT_TRUE(m_screen->monthView()->monthModel()->segments(row).isEmpty());
    }
    EXPECT_EQ(agendaKeys(), QStringList{QStringLiteral("calendar-agenda-empty")});
    EXPECT_EQ(m_screen->agendaView()->agendaModel()->rows().first().text,
              QStringLiteral("No tournaments this month. Choose a day to plan your next event."));
    EXPECT_FALSE(find(QStringLiteral("calendar-next-event"))->isVisible());
    EXPECT_FALSE(find(QStringLiteral("calendar-show-whole-month"))->isVisible());
    click(QStringLiteral("calendar-new-tournament"));
    // No day is selected, and the month shown holds today, so the new tournament is planned for
    // today. For a month without today it is the first of that month, as the next test shows with
    // May.
    EXPECT_EQ(m_planned, QList<QDate>{day("2025-03-10")});
    // The testers check the model's indexes and signals whenever it changes. In Fatal mode the
    // first inconsistency ends the run, so the clicks below need no expectations of their own.
    QAbstractItemModelTester month(m_screen->monthView()->monthModel(),
                                   QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester agenda(m_screen->agendaView()->agendaModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The testers follow the models through a change of month and of the agenda.
    click(QStringLiteral("calendar-next-month"));
    tapDay(day("2025-04-02"));
}

TEST_F(TournamentCalendarScreenTest, tappingDaysNarrowsTheAgendaAndMonthsClearTheSelection)
{
    // One tournament crosses from one week to the next, one lasts a day, one starts in the
    // following month and one has no dates.
    storeAll({tournament(1, QStringLiteral("Spring Open"), QStringLiteral("2025-03-08"), QStringLiteral("2025-03-11")),
              tournament(2, QStringLiteral("Blitz Night"), QStringLiteral("2025-03-21")),
              tournament(3, QStringLiteral("April Cup"), QStringLiteral("2025-04-01")),
              tournament(4, QStringLiteral("Club Draft"), QString())});
    open();
    EXPECT_EQ(agendaTitle(), QStringLiteral("Events in March 2025"));
    // April Cup is missing although 1 April stands in the last row of the March grid: the agenda
    // follows the month, not the days the grid happens to show. The undated heading and its
    // tournament come after the dated ones.
    EXPECT_EQ(agendaKeys(),
              (QStringList{QStringLiteral("calendar-event-") + uuid(1),
                           QStringLiteral("calendar-event-") + uuid(2),
                           QStringLiteral("calendar-undated"),
                           QStringLiteral("calendar-event-") + uuid(4)}));
    const CalendarMonthModel* model = m_screen->monthView()->monthModel();
    const QModelIndex monday = model->indexOfKey(QStringLiteral("calendar-day-2025-03-10"));
    ASSERT_TRUE(monday.isValid());
    // The span from 8 to 11 March covers the 10th, so the day counts the tournament without being
    // its first day. It is still Planned two days after its start, so dates alone do not put a
    // tournament in progress.
    EXPECT_EQ(monday.data(Qt::ToolTipRole).toString(),
              QStringLiteral("Monday, 10 March 2025, Today, 1 tournaments: Spring Open, Planned"));
    // The bar runs over two week rows: Saturday and Sunday, then Monday and Tuesday.
    const int first = model->indexOfDay(day("2025-03-08")).row();
    ASSERT_EQ(m_screen->monthView()->drawnSegments(first).size(), 1);
    // Columns count from 0 on Monday, so Saturday is 5 and Tuesday is 1. The first piece does not
    // end in its week, because the bar goes on to 11 March in the row below.
    EXPECT_EQ(m_screen->monthView()->drawnSegments(first)[0].startColumn, 5);
    EXPECT_FALSE(m_screen->monthView()->drawnSegments(first)[0].endsThisWeek);
    EXPECT_EQ(m_screen->monthView()->drawnSegments(first + 1)[0].endColumn, 1);

    tapDay(day("2025-03-21"));
    EXPECT_EQ(m_screen->viewState().selectedDay, day("2025-03-21"));
    EXPECT_EQ(agendaTitle(), QStringLiteral("Friday, 21 March 2025"));
    EXPECT_TRUE(find(QStringLiteral("calendar-show-whole-month"))->isVisible());
    EXPECT_EQ(agendaKeys().first(), QStringLiteral("calendar-event-") + uuid(2));
    EXPECT_TRUE(
        model->indexOfDay(day("2025-03-21")).data(CalendarMonthModel::DayCellRole).value<CalendarDayCell>().selected);
    // A selected day goes before today as the day to plan on.
    click(QStringLiteral("calendar-new-tournament"));
    EXPECT_EQ(m_planned.last(), day("2025-03-21"));

    // A day without tournaments.
    tapDay(day("2025-03-25"));
    EXPECT_EQ(m_screen->agendaView()->agendaModel()->rows().first().text,
              QStringLiteral("No tournaments on this day. Use New tournament to plan an event."));
    click(QStringLiteral("calendar-show-whole-month"));
    EXPECT_FALSE(m_screen->viewState().selectedDay);
    EXPECT_EQ(m_screen->viewState().visibleMonth, day("2025-03-01"));

    // A greyed day of the next month in the last row shows April with the day selected.
    tapDay(day("2025-04-01"));
    EXPECT_EQ(m_screen->viewState().visibleMonth, day("2025-04-01"));
    EXPECT_EQ(m_screen->viewState().selectedDay, day("2025-04-01"));
    EXPECT_EQ(find<QPushButton>(QStringLiteral("calendar-month-button"))->text(), QStringLiteral("April 2025"));
    EXPECT_EQ(agendaKeys().first(), QStringLiteral("calendar-event-") + uuid(3));
    click(QStringLiteral("calendar-next-month"));
    EXPECT_EQ(m_screen->viewState().visibleMonth, day("2025-05-01"));
    EXPECT_FALSE(m_screen->viewState().selectedDay);
    // Changing the month has dropped the selection and today is not in May, so the first of the
    // visible month is planned.
    click(QStringLiteral("calendar-new-tournament"));
    EXPECT_EQ(m_planned.last(), day("2025-05-01"));
    // Today is selected as well as shown. That brings back a day within Spring Open's span, 8 to
    // 11 March, so its line is in the agenda for the click below.
    click(QStringLiteral("calendar-today"));
    EXPECT_EQ(m_screen->viewState().selectedDay, day("2025-03-10"));

    // A line opens its tournament.
    const QRect line = m_screen->agendaView()->rowRect(QStringLiteral("calendar-event-") + uuid(1));
    ASSERT_FALSE(line.isEmpty());
    QTest::mouseClick(m_screen->agendaView()->viewport(), Qt::LeftButton, {}, line.center());
    EXPECT_EQ(m_opened, QStringList{uuid(1)});
}

TEST_F(TournamentCalendarScreenTest, statusFiltersAndNextUp)
{
    // Comes from the shared fixtures because the inProgress filter has to match it. A tournament
    // from the helper above stays planned even when its dates include today.
    core::Tournament running = core::fixtures::makeTournament(8, 1);
    running.id = uuid(2);
    running.name = QStringLiteral("Running");
    running.startDate = QStringLiteral("2025-03-05");
    running.endDate = QStringLiteral("2025-03-12");
    // By date the demo would be next, as it starts the day after today. The button names 14 July
    // instead, so a demo is passed over when the next event is chosen.
    core::Tournament demo = tournament(3, QStringLiteral("Demo"), QStringLiteral("2025-03-11"));
    demo.demo = true;
    storeAll({tournament(1, QStringLiteral("Summer Open"), QStringLiteral("2025-07-14"), QStringLiteral("2025-07-20")),
              running,
              demo});
    open();
    auto* next = find<QPushButton>(QStringLiteral("calendar-next-event"));
    ASSERT_TRUE(next->isVisible());
    EXPECT_EQ(next->text(), QStringLiteral("Next up · 14 Jul 2025"));

    click(QStringLiteral("calendar-filter-inProgress"));
    EXPECT_EQ(m_screen->viewState().statusFilter, core::TournamentStatus::inProgress);
    EXPECT_TRUE(find<ChoiceChip>(QStringLiteral("calendar-filter-inProgress"))->isChecked());
    EXPECT_FALSE(find<ChoiceChip>(QStringLiteral("calendar-filter-all"))->isChecked());
    EXPECT_EQ(agendaKeys(), QStringList{QStringLiteral("calendar-event-") + uuid(2)});
    // No stored tournament is completed, so the agenda is empty. Its message then speaks of the
    // status, unlike those for an empty month or day without a filter.
    click(QStringLiteral("calendar-filter-completed"));
    EXPECT_EQ(m_screen->agendaView()->agendaModel()->rows().first().text,
              QStringLiteral("No tournaments match this status and date. Try another status or month."));
    // Turned off again, a chip clears the filter.
    click(QStringLiteral("calendar-filter-completed"));
    EXPECT_FALSE(m_screen->viewState().statusFilter);
    EXPECT_TRUE(find<ChoiceChip>(QStringLiteral("calendar-filter-all"))->isChecked());
    // The second way to clear a filter: the chip for all statuses, instead of a second click on
    // the chosen one.
    click(QStringLiteral("calendar-filter-planned"));
    click(QStringLiteral("calendar-filter-all"));
    EXPECT_FALSE(m_screen->viewState().statusFilter);

    // Next up: the filter goes and the start day is shown selected.
    click(QStringLiteral("calendar-filter-draft"));
    // The button is still offered under the Draft filter, so that filter does not affect which
    // event is next. Had the filter stayed on, the planned Summer Open would be missing from the
    // agenda of the very day the button leads to.
    click(QStringLiteral("calendar-next-event"));
    EXPECT_FALSE(m_screen->viewState().statusFilter);
    EXPECT_EQ(m_screen->viewState().visibleMonth, day("2025-07-01"));
    EXPECT_EQ(m_screen->viewState().selectedDay, day("2025-07-14"));
    EXPECT_EQ(agendaKeys(), QStringList{QStringLiteral("calendar-event-") + uuid(1)});
}

TEST_F(TournamentCalendarScreenTest, goToDateOpensOnTheShownDayAndSelectsTheChoice)
{
    storeAll({});
    open();
    click(QStringLiteral("calendar-month-button"));
    ASSERT_EQ(m_requests.size(), 1);
    // With no day selected the picker opens on the first of the visible month, not on today, which
    // is passed separately.
    EXPECT_EQ(m_requests[0].initial, day("2025-03-01"));
    EXPECT_EQ(m_requests[0].first, day("0001-01-01"));
    EXPECT_EQ(m_requests[0].last, day("9999-12-31"));
    EXPECT_EQ(m_requests[0].today, day("2025-03-10"));
    answer(day("0001-01-15"));
    EXPECT_EQ(m_screen->viewState().visibleMonth, day("0001-01-01"));
    EXPECT_EQ(m_screen->viewState().selectedDay, day("0001-01-15"));
    // January of year 1 holds the earliest day that can be chosen, so there is no month to go back
    // to. December 9999 closes the other end in the same way below.
    EXPECT_FALSE(find(QStringLiteral("calendar-previous-month"))->isEnabled());
    // The days before year 1 in the first row cannot be chosen.
    EXPECT_EQ(m_screen->monthView()->monthModel()->indexOfDay(day("0001-01-01")).row(), 0);

    // Opened on the selected day; dismissing changes nothing.
    click(QStringLiteral("calendar-month-button"));
    EXPECT_EQ(m_requests[1].initial, day("0001-01-15"));
    answer(std::nullopt);
    EXPECT_EQ(m_screen->viewState().selectedDay, day("0001-01-15"));
    click(QStringLiteral("calendar-month-button"));
    answer(day("9999-12-31"));
    EXPECT_FALSE(find(QStringLiteral("calendar-next-month"))->isEnabled());
    // Built from numbers because day() reads only four-digit years. 31 December 9999 is a Friday,
    // so its week row runs on to Sunday, 2 January 10000. The cell exists to fill the row, but
    // without item flags it can be neither selected nor activated.
    const QModelIndex beyond = m_screen->monthView()->monthModel()->indexOfDay(QDate(10000, 1, 2));
    ASSERT_TRUE(beyond.isValid());
    EXPECT_EQ(beyond.flags(), Qt::NoItemFlags);
    // Hidden meanwhile, the calendar ignores a late answer.
    click(QStringLiteral("calendar-month-button"));
    m_host->window()->hide();
    answer(day("2025-01-01"));
    EXPECT_EQ(m_screen->viewState().selectedDay, day("9999-12-31"));
}

TEST_F(TournamentCalendarScreenTest, theKeyboardWalksTheDaysAndChoosesOne)
{
    storeAll({tournament(1, QStringLiteral("Spring Open"), QStringLiteral("2025-03-11"))});
    open();
    m_host->window()->activateWindow();
    // A widget gets the keyboard focus only in the active window, so without this wait the focus
    // check below could fail for reasons outside the grid.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_host->window()));
    // Selects 10 March, which gives the walk a known start: the grid's current cell is that day
    // once it takes the focus.
    click(QStringLiteral("calendar-today"));
    CalendarMonthView* grid = m_screen->monthView();
    grid->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(grid->hasFocus());
    EXPECT_EQ(grid->currentIndex(), grid->monthModel()->indexOfDay(day("2025-03-10")));
    // An arrow key moves only the current cell. Return then chooses it, one day on from the 10th.
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(m_screen->viewState().selectedDay, day("2025-03-11"));
    EXPECT_EQ(agendaKeys(), QStringList{QStringLiteral("calendar-event-") + uuid(1)});
    // The selected day is the one a screen reader hears as selected.
    EXPECT_EQ(grid->selectionModel()->selectedIndexes(),
              QModelIndexList{grid->monthModel()->indexOfDay(day("2025-03-11"))});
    // Down goes one week ahead, from the 11th to the 18th, and Space chooses just as Return does.
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(m_screen->viewState().selectedDay, day("2025-03-18"));

    // From the agenda, Return opens the line it is on.
    click(QStringLiteral("calendar-show-whole-month"));
    CalendarAgendaView* agenda = m_screen->agendaView();
    agenda->setFocus(Qt::TabFocusReason);
    // Row 0 is Spring Open only because the whole month is shown again. The selected 18 March has
    // no tournament, and its agenda would start with the empty message.
    agenda->setCurrentIndex(agenda->agendaModel()->index(0));
    QTest::keyClick(agenda, Qt::Key_Return);
    EXPECT_EQ(m_opened, QStringList{uuid(1)});
}

TEST_F(TournamentCalendarScreenTest, narrowAndCompactLayoutsScrollAsOnePage)
{
    core::Tournament group = tournament(1, QStringLiteral("City Open"), QStringLiteral("2025-03-15"));
    // The two tournaments share this event id and differ in their group name, which makes them
    // groups of one event.
    group.eventId = QStringLiteral("e0e0e0e0-0000-4000-8000-000000000001");
    group.groupName = QStringLiteral("A");
    core::Tournament second = group;
    // The copy takes over every field, so it needs its own id to be stored beside the first and
    // not in its place.
    second.id = uuid(2);
    second.groupName = QStringLiteral("B");
    storeAll({group, second});
    // 800 is under the 1000 needed for the wide layout but not under 600, where the compact one
    // begins, so the page scrolls and still shows its subtitle.
    open(QSize(800, 900));
    EXPECT_FALSE(m_screen->isWide());
    auto* page = find<QScrollArea>(QStringLiteral("tournament-calendar"));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(find(QStringLiteral("calendar-subtitle"))->isVisible());
    // The month rows are sized by their content, and the agenda by its rows.
    EXPECT_FALSE(m_screen->monthView()->rowsFillHeight());
    EXPECT_TRUE(m_screen->agendaView()->fitsContents());
    // Each group is listed under its own name.
    QStringList names;
    for (const CalendarAgendaRow& row : m_screen->agendaView()->agendaModel()->rows()) {
        names.append(row.name);
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("City Open · A"), QStringLiteral("City Open · B")}));

    m_host->window()->resize(480, 900);
    // A shown window may get its new size only after events have been handled, so the layout is
    // polled for and not read at once.
    ASSERT_TRUE(spinUntil([&] { return m_screen->isCompact(); }, 2000));
    EXPECT_FALSE(find(QStringLiteral("calendar-subtitle"))->isVisible());
    EXPECT_EQ(find<QPushButton>(QStringLiteral("calendar-next-event"))->text(), QStringLiteral("Next · 15 Mar"));
    EXPECT_TRUE(m_screen->monthView()->isCompactGrid());
    EXPECT_FALSE(m_screen->monthView()->showsWeekColumn());

    // Going back to wide on the same screen shows that the narrow settings are undone: the rows
    // fill the height again, the week column returns and the button gets its long text.
    m_host->window()->resize(1280, 800);
    ASSERT_TRUE(spinUntil([&] { return m_screen->isWide(); }, 2000));
    EXPECT_TRUE(m_screen->monthView()->rowsFillHeight());
    EXPECT_TRUE(m_screen->monthView()->showsWeekColumn());
    EXPECT_EQ(find<QPushButton>(QStringLiteral("calendar-next-event"))->text(),
              QStringLiteral("Next up · 15 Mar 2025"));
    EXPECT_TRUE(find(QStringLiteral("tournament-calendar-agenda"))->isVisible());
}

TEST_F(TournamentCalendarScreenTest, theCalendarFollowsTheWorkspaceAndStartsAfreshWhenOpenedAgain)
{
    storeAll({tournament(1, QStringLiteral("Spring Open"), QStringLiteral("2025-03-08"))});
    open();
    // Moves to April, so the month and the filter both differ from a fresh view when the section
    // is left further down.
    click(QStringLiteral("calendar-next-month"));
    click(QStringLiteral("calendar-filter-planned"));
    // A tournament added elsewhere appears where it belongs.
    ASSERT_EQ(store::testing::outcome(controller().saveTournament(
                  tournament(2, QStringLiteral("May Rapid"), QStringLiteral("2025-04-19")), false)),
              QStringLiteral("<ok>"));
    // The change reaches the agenda with a delay, hence the wait. The new tournament is planned
    // and starts on 19 April, so it passes both the filter and the visible month.
    ASSERT_TRUE(spinUntil([&] { return agendaKeys().contains(QStringLiteral("calendar-event-") + uuid(2)); }, 3000));

    // Leaving the section drops the view state.
    controller().setSection(shell::section::Tournaments);
    controller().setSection(shell::section::Calendar);
    // Read without handling events first, so the view state has to be reset during the change of
    // section itself. The title is allowed to follow later.
    EXPECT_EQ(m_screen->viewState(), CalendarViewState::startingOn(day("2025-03-10")));
    ASSERT_TRUE(spinUntil([&] { return agendaTitle() == QStringLiteral("Events in March 2025"); }, 3000));
}

// What the shell builds for the calendar section: the screen over its tournaments, opening one by
// selecting it.
TEST_F(TournamentCalendarScreenTest, theShellsCalendarSectionOpensATournamentBySelectingIt)
{
    storeAll({tournament(1, QStringLiteral("Spring Open"), QStringLiteral("2025-03-08"))});
    shell::ShellScreens screens;
    installCalendarScreens(screens);
    // open() is not used here, since it would put the recording callbacks in place. The screen
    // comes from the section's factory with the callbacks installed there, and the result is read
    // from the controller.
    m_host = std::make_unique<shell::testing::TestShellHost>(controller());
    const shell::ShellScreens::SectionFactory* factory = screens.section(shell::SectionScreen::calendar);
    ASSERT_NE(factory, nullptr);
    m_screen = qobject_cast<TournamentCalendarScreen*>((*factory)(*m_host, shell::SectionContent{}));
    ASSERT_NE(m_screen, nullptr);
    m_host->setScreen(m_screen);
    m_host->window()->resize(1280, 800);
    m_host->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_host->window()));
    const QRect line = m_screen->agendaView()->rowRect(QStringLiteral("calendar-event-") + uuid(1));
    QTest::mouseClick(m_screen->agendaView()->viewport(), Qt::LeftButton, {}, line.center());
    EXPECT_EQ(controller().selectedTournamentId(), uuid(1));
    EXPECT_EQ(controller().section(), 0);
}

// Built in light at 100 % and switched to dark at 150 % while shown, and the other way, the
// calendar shows its titles, icons, filters, rows and layout as one built in that theme.
TEST_F(TournamentCalendarScreenTest, theCalendarFollowsASwitchOfThemeAndTextSizeWhileShown)
{
    // Needs a name to live until the end of the test: an unnamed object would be destroyed in this
    // very statement.
    const screens::testing::StandardLookAtEnd reset;
    storeAll({tournament(1, QStringLiteral("Spring Open"), QStringLiteral("2025-03-12"), QStringLiteral("2025-03-16")),
              tournament(2, QStringLiteral("Club Rapid"), QStringLiteral("2025-03-14")),
              tournament(3, QStringLiteral("Easter Weekender"), QStringLiteral("2025-03-29"), QStringLiteral("2025-03-30"))});
    // The short wait runs the event loop, so that layout and repainting set off by the switch are
    // done before anything is measured.
    const auto use = [](theme::Brightness brightness, qreal scale) {
        theme::DisplaySettings::instance().setOverrides(scale, true);
        theme::applyTheme(*qApp, theme::buildWorkspaceTheme(brightness));
        QTest::qWait(20);
    };
    // Adds sizes and positions to the general theme looks, each as text under a key, so two
    // screens can be compared entry by entry. Positions are taken relative to the screen, whatever
    // containers the layout puts the buttons in. Hidden buttons get no entry, so one shown in only
    // one of the two screens is noticed too.
    const auto looks = [this] {
        screens::testing::ThemeLooks shown = screens::testing::themeLooks(m_screen);
        CalendarMonthView* grid = m_screen->monthView();
        shown.insert(QStringLiteral("month rows"),
                     QStringLiteral("%1 %2").arg(grid->rowHeight(0)).arg(grid->rowHeight(grid->model()->rowCount() - 1)));
        shown.insert(QStringLiteral("month height"), QString::number(grid->height()));
        shown.insert(QStringLiteral("agenda height"), QString::number(m_screen->agendaView()->height()));
        if (auto* weekdays = find(QStringLiteral("calendar-weekdays"))) {
            shown.insert(QStringLiteral("weekdays height"), QString::number(weekdays->height()));
        }
        for (const char* key : {"calendar-month-button",
                                "calendar-previous-month",
                                "calendar-today",
                                "calendar-next-month",
                                "calendar-new-tournament",
                                "calendar-next-event"}) {
            if (QWidget* part = find(QString::fromLatin1(key)); part != nullptr && part->isVisible()) {
                const QRect box(part->mapTo(m_screen, QPoint()), part->size());
                shown.insert(QString::fromLatin1(key),
                             QStringLiteral("%1,%2 %3x%4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height()));
            }
        }
        for (auto* chip : m_screen->findChildren<ChoiceChip*>()) {
            shown.insert(QStringLiteral("chip ") + chip->text(),
                         QStringLiteral("%1x%2").arg(chip->width()).arg(chip->height()));
        }
        return shown;
    };
    // At 1280 the switch also changes the layout: text at 150 % is over the 1.3 the wide layout
    // allows, so the screen goes to the scrolling page in one direction and back to the wide one
    // in the other. At 430 it is compact at both scales, and only sizes and colours differ.
    for (const QSize size : {QSize(1280, 800), QSize(430, 800)}) {
        SCOPED_TRACE(size.width());
        for (const auto& [from, fromScale, to, toScale] :
             {std::tuple{theme::Brightness::light, 1.0, theme::Brightness::dark, 1.5},
              std::tuple{theme::Brightness::dark, 1.5, theme::Brightness::light, 1.0}}) {
            // The reference comes first: a screen built when the target look is already in place.
            // Its looks are held as values, so they outlast the screen, which the next open()
            // replaces.
            use(to, toScale);
            open(size);
            const screens::testing::ThemeLooks fresh = looks();
            use(from, fromScale);
            open(size);
            const screens::testing::ThemeLooks before = looks();
            // No open() follows here, since the screen built in the old look has to adapt by
            // itself.
            use(to, toScale);
            const screens::testing::ThemeLooks switched = looks();
            // Guards the comparison below: if both looks measured the same, a screen that ignored
            // the switch would pass.
            EXPECT_NE(before, fresh);
            // Comparing by key names each part that differs. This loop finds parts that are
            // missing or different after the switch, and the one below finds parts that are left
            // over from the old look.
            for (auto it = fresh.cbegin(); it != fresh.cend(); ++it) {
                EXPECT_EQ(switched.value(it.key(), QStringLiteral("<not shown>")).toStdString(), it.value().toStdString())
                    << "at " << toScale << ": " << it.key().toStdString();
            }
            for (auto it = switched.cbegin(); it != switched.cend(); ++it) {
                EXPECT_TRUE(fresh.contains(it.key())) << "at " << toScale << ", shown only then: " << it.key().toStdString();
            }
        }
    }
}

} // namespace
} // namespace bv::screens
