// Not a benchmark: renders the tournament calendar or the Schedule page at a given size and theme
// into a PNG. The first run writes a workspace of tournaments around the current month into the
// folder (planned, running, finished, a group event, a busy week that overflows its lanes, one with
// passed dates, drafts without dates).
// Usage: bench_calendar_shot <application-support folder> <out.png> <width> <height> <view> [dark] [text scale]
// The view: "calendar" (the section), "day" (the section with the busy day selected), "filter"
// (planned tournaments only), "schedule" (the Schedule page of the Spring Open), "schedule-end"
// (scrolled to its end) or "schedule-error" (the same with round 3 before round 2, saved).
// BV_SHOT_SWITCH="<theme> <text scale>" (e.g. "dark 1.5") switches the theme mode and the text size
// once the view is on show, the way the settings do while the program runs, before the picture.
#include "app/root_view.h"
#include "bench/picture_file.h"
#include "core/testing/tournament_fixtures.h"
#include "platform/memory_secure_store.h"
#include "screens/calendar/calendar_month_view.h"
#include "screens/calendar/round_schedule_page.h"
#include "screens/calendar/tournament_calendar_screen.h"
#include "shell/kit/date_field.h"
#include "shell/kit/date_time_field.h"
#include "shell/theme/display_settings.h"
#include "shell/workspace_layout.h"
#include "shell/workspace_shell.h"
#include "store/document_db.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"
#include "bench/shot_switch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <cstdio>

namespace {

namespace core = bv::core;

QString iso(const QDate& day)
{
    return day.toString(Qt::ISODate);
}

// A tournament without rounds that lasts the given number of days, the first included: 5 days from
// the 10th end on the 14th. The fixture is asked for at least two players, and the list is emptied
// afterwards when players is 0.
core::Tournament dated(const QString& name, const QDate& start, int days, int players = 0, std::uint32_t seed = 1)
{
    core::Tournament t = core::fixtures::makeTournament(std::max(players, 2), 0, seed);
    if (players == 0) {
        t.players.clear();
    }
    t.name = name;
    t.startDate = iso(start);
    t.endDate = iso(start.addDays(days - 1));
    t.city = QStringLiteral("Budapest");
    return t;
}

// The busy day of the shots: three days after the start of the month's third week.
QDate busyDay()
{
    const QDate today = QDate::currentDate();
    const QDate first(today.year(), today.month(), 1);
    // Steps back to the Monday of the week holding the 1st, then on to the Wednesday two weeks
    // later. If the 1st is a Wednesday, 14 - 2 + 2 = 14 days lead to the 15th. The result lies
    // between the 11th and the 17th, so it never leaves the month.
    return first.addDays(14 - (first.dayOfWeek() - 1) + 2);
}

// Dates are laid out relative to today or to the first of this month, so the pictures show the
// same kinds of events whenever the folder is made. Fixed seeds are passed to the fixtures, which
// keeps the choice of players apart from the date.
void writeWorkspace(const QString& folder)
{
    QDir().mkpath(folder);
    auto db = bv::store::DocumentDb::open(QDir(folder).filePath(QStringLiteral("brevanto.db")));
    bv::store::WorkspaceRepository repository(*db);
    const QDate today = QDate::currentDate();
    const QDate first(today.year(), today.month(), 1);
    QList<core::Tournament> all;

    core::Tournament spring = dated(QStringLiteral("Budapest Spring Open"), today.addDays(5), 5, 42, 3);
    spring.plannedRounds = 9;
    spring.timeControl = QStringLiteral("90+30");
    spring.operations = core::EventOperations();
    spring.operations->timeZone = QStringLiteral("Europe/Budapest");
    spring.operations->venue = QStringLiteral("Hotel Aquincum, Árpád fejedelem útja 94");
    spring.operations->registrationDeadline = iso(today.addDays(1)) + QStringLiteral("T18:00");
    // Only rounds 1 and 2 of the nine have a start, both on the opening day. The "schedule-error"
    // view relies on this: it puts round 3 at 09:00 on that day, ahead of round 2 at 16:00.
    spring.operations->roundStarts = {iso(today.addDays(5)) + QStringLiteral("T10:00"),
                                      iso(today.addDays(5)) + QStringLiteral("T16:00")};
    spring.roundDates = {iso(today.addDays(5)), iso(today.addDays(5))};
    spring.operations->halfByeRounds = {1, 2, 3};
    spring.operations->byeLimit = 2;
    all.append(spring);

    core::Tournament league = core::fixtures::makeTournament(16, 3, 7);
    league.name = QStringLiteral("Winter League");
    // Starts in the previous month and ends on the 20th, so its bar enters the month grid from
    // before the 1st and runs over several week rows.
    league.startDate = iso(first.addDays(-9));
    league.endDate = iso(first.addDays(19));
    league.plannedRounds = 9;
    league.city = QStringLiteral("Szeged");
    league.operations = core::EventOperations();
    // Three empty entries hold the places of the rounds already in the fixture, so that index 3 is
    // the start of round 4, the next one.
    league.operations->roundStarts = QList<QString>(4, QString());
    league.operations->roundStarts[3] = iso(first.addDays(12)) + QStringLiteral("T18:30");
    all.append(league);

    core::Tournament rapid = core::fixtures::makeTournament(10, 5, 9);
    rapid.name = QStringLiteral("Club Rapid");
    rapid.startDate = iso(first.addDays(2));
    rapid.endDate = rapid.startDate;
    rapid.timeControl = QStringLiteral("15+10");
    rapid.finished = true;
    all.append(rapid);

    core::Tournament city = dated(QStringLiteral("City Championship"), today.addDays(12), 3, 20, 11);
    // The shared event id is what ties the two groups together. It is set before the copy, so
    // group B inherits it along with the dates and players.
    city.eventId = QStringLiteral("c17ec17e-0000-4000-8000-000000000001");
    city.groupName = QStringLiteral("A");
    core::Tournament cityB = city;
    // A copied tournament keeps its source's id, so group B needs one of its own to be a separate
    // tournament.
    cityB.id = QStringLiteral("c17ec17e-0000-4000-8000-0000000000b2");
    cityB.groupName = QStringLiteral("B");
    all.append(city);
    all.append(cityB);

    for (int week = 0; week < 5; ++week) {
        // Days from the 1st to the first Friday, then whole weeks. A month starting on Saturday
        // gives (5 - 6 + 7) % 7 = 6, the 7th; without the + 7 the remainder would be negative and
        // land in the month before.
        const QDate friday = first.addDays(((5 - first.dayOfWeek()) + 7) % 7 + 7 * week);
        // A fifth Friday may already belong to the next month and is then left out.
        if (friday.month() == first.month()) {
            all.append(dated(QStringLiteral("Friday Blitz"), friday, 1, 12 + week, 20 + week));
            all.last().timeControl = QStringLiteral("3+2");
        }
    }
    const QDate busy = busyDay();
    const QStringList busyNames{QStringLiteral("Senior Open"),
                                QStringLiteral("Women's Cup"),
                                QStringLiteral("Youth Festival"),
                                QStringLiteral("Rapid Challenge"),
                                QStringLiteral("Problem Solving")};
    for (int i = 0; i < busyNames.size(); ++i) {
        // Starts alternate between the busy day and the day before it. With three days each, all
        // five cover the busy day, which gives its week more bars than there are lanes.
        all.append(dated(busyNames[i], busy.addDays(-(i % 2)), 3, 8 + i, 40 + i));
    }
    // Its two days ended before this month began, yet it has no rounds and is not marked finished:
    // the case of passed dates.
    all.append(dated(QStringLiteral("Missed Weekender"), first.addDays(-20), 2, 6, 60));
    core::Tournament demo = core::fixtures::makeTournament(12, 2, 61);
    demo.name = QStringLiteral("Sample tournament");
    demo.demo = true;
    demo.startDate = iso(today.addDays(-1));
    demo.endDate = iso(today.addDays(1));
    all.append(demo);
    // No dates are set on this tournament or the next, so they stand for drafts that have no place
    // in the month grid.
    core::Tournament draft(QStringLiteral("Autumn Open"));
    all.append(draft);
    core::Tournament teamless(QStringLiteral("Club Championship 2026"));
    teamless.plannedRounds = 11;
    all.append(teamless);
    repository.saveTournaments(all);
}

} // namespace

int main(int argc, char** argv)
{
    // The five arguments up to the view are required; theme and text scale may be left off, but
    // the scale can only be given after a theme.
    if (argc < 6) {
        std::fprintf(
            stderr, "usage: %s <folder> <out.png> <width> <height> <view> [dark|light] [text scale]\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // Tested on the database file, so later shots reuse the same tournaments. Their dates stay
    // those of the first run; start with a new folder to have them around today again.
    if (!QFile::exists(QDir(folder).filePath(QStringLiteral("brevanto.db")))) {
        writeWorkspace(folder);
    }
    bv::app::StartupOptions options = bv::app::StartupOptions::defaults();
    options.applicationSupportFolder = [folder] {
        return folder;
    };
    options.secureStore = [] {
        return std::make_unique<bv::platform::MemorySecureStore>();
    };
    options.assetsFolder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/data/assets"));
    QWidget* view = bv::app::createRootView(options);
    view->resize(QString::fromLocal8Bit(argv[3]).toInt(), QString::fromLocal8Bit(argv[4]).toInt());
    view->show();
    const QString what = QString::fromLocal8Bit(argv[5]);
    const bool dark = argc > 6 && QByteArray(argv[6]) == "dark";
    const QString out = QString::fromLocal8Bit(argv[2]);
    // The root view can be something other than the workspace shell. Whatever it shows is still
    // saved, so the picture tells what came up, and the exit status says that the wanted view was
    // not reached.
    auto* shell = qobject_cast<bv::shell::WorkspaceShell*>(view);
    if (shell == nullptr) {
        bv::bench::savePicture(view->grab(), out);
        return 1;
    }
    shell->controller().setThemeMode(dark ? bv::store::ThemeMode::dark : bv::store::ThemeMode::light);
    // Stored in the folder's workspace: every shot sets it, 1 unless given.
    bv::theme::DisplaySettings::instance().setTextScale(argc > 7 ? QString::fromLocal8Bit(argv[7]).toDouble() : 1.0);
    // Timers fire only once exec() runs below, which gives the shell time to load and lay itself
    // out. The inner timers count from the moment the outer one fires, so the calendar steps come
    // about 400 ms after the start and the schedule's end about 600 ms.
    QTimer::singleShot(300, [shell, what] {
        // The prefix covers all three schedule views; the exact names further down add the extra
        // step for two of them.
        if (what.startsWith(u"schedule")) {
            for (const core::Tournament& t : shell->controller().tournaments()) {
                if (t.name == u"Budapest Spring Open") {
                    shell->controller().selectTournament(t.id);
                    shell->selectSection(bv::shell::section::Finance);
                    bv::screens::showRoundSchedulePage(*shell, t.id);
                }
            }
            if (what == u"schedule-end") {
                // A scroll bar's maximum is known only after the new page has been laid out, hence
                // the second wait.
                QTimer::singleShot(300, [shell] {
                    if (auto* page = shell->findChild<bv::screens::RoundSchedulePage*>()) {
                        for (QScrollArea* area : page->findChildren<QScrollArea*>()) {
                            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
                        }
                    }
                });
            }
            if (what == u"schedule-error") {
                QTimer::singleShot(200, [shell] {
                    auto* page = shell->findChild<bv::screens::RoundSchedulePage*>();
                    if (page == nullptr || page->roundFields().size() < 3) {
                        return;
                    }
                    bv::kit::DateTimeField* third = page->roundFields()[2];
                    // As typed: the field follows the edits, not programmatic texts.
                    const QString date = page->editCopy().roundStarts.value(0).left(10);
                    third->dateField()->input()->setText(date);
                    emit third->dateField()->input()->textEdited(date);
                    third->timeInput()->setText(QStringLiteral("09:00"));
                    emit third->timeInput()->textEdited(QStringLiteral("09:00"));
                    page->saveRoundSchedule();
                });
            }
            // Leaves before the calendar section is selected, which would replace the schedule.
            return;
        }
        shell->selectSection(bv::shell::section::Calendar);
        QTimer::singleShot(100, [shell, what] {
            auto* calendar = shell->findChild<bv::screens::TournamentCalendarScreen*>();
            if (calendar == nullptr) {
                return;
            }
            if (what == u"filter") {
                if (auto* chip = calendar->findChild<QAbstractButton*>(QStringLiteral("calendar-filter-planned"))) {
                    chip->click();
                }
            }
            if (what == u"day") {
                calendar->monthView()->setFocus();
                // The signal is raised directly instead of clicking a cell, so the step does not
                // depend on where the day lies at the chosen size.
                emit calendar->monthView()->dayChosen(busyDay());
            }
        });
    });
    // Grabs the view as it stands and ends the event loop, so whatever the timers above are to
    // change has to be done by then.
    const auto picture = [view, out] {
        bv::bench::savePicture(view->grab(), out);
        QApplication::quit();
    };
    bv::bench::pictureSoon(view, picture);
    const int status = QApplication::exec();
    // The view has no parent to delete it, and widgets have to go while the application object
    // still exists.
    delete view;
    return status;
}
