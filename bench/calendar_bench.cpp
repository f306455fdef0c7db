// The tournament calendar over a workspace of 500 tournaments (24 entrants each; one to nine days
// long, about forty starting in every month of 2025, so week rows overflow their lanes): switching
// to the next month (the lists, the week lanes and the day cells derived again, the grid and the
// agenda repainted at 1280 × 800), whose median must stay under 12 ms, and opening the section
// (built, laid out and painted once). The run ends with the month switch's median and slowest beside
// the goal; it fails when the calendar cannot be shown.
#include "bench/bench_run.h"
#include "core/testing/tournament_fixtures.h"
#include "platform/memory_secure_store.h"
#include "screens/calendar/calendar_agenda_view.h"
#include "screens/calendar/calendar_month_view.h"
#include "screens/calendar/tournament_calendar_screen.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"
#include "store/document_db.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QTemporaryDir>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using bv::screens::TournamentCalendarScreen;

constexpr int tournamentCount = 500;
constexpr double monthSwitchGoalMs = 12.0;

// Each timed month switch of the run, in milliseconds.
std::vector<double> g_switches;

class CalendarWorkspace
{
public:
    CalendarWorkspace()
        : m_db(bv::store::DocumentDb::open(m_dir.filePath(QStringLiteral("brevanto.db"))))
        , m_repository(*m_db)
    {
        bv::theme::DisplaySettings::instance().setReduceMotion(true);
        QList<bv::core::Tournament> batch;
        for (int i = 0; i < tournamentCount; ++i) {
            bv::core::fixtures::FixtureOptions options;
            options.players = 24;
            options.rounds = i % 3 == 0 ? 3 : 0;
            options.plannedRounds = 7;
            options.seed = static_cast<std::uint32_t>(i + 1);
            options.registrationLog = false;
            bv::core::Tournament t = bv::core::fixtures::makeTournament(options);
            t.name = QStringLiteral("Club Open %1").arg(i + 1);
            const QDate start(2025, 1 + i % 12, 1 + (i * 7) % 28);
            t.startDate = start.toString(Qt::ISODate);
            t.endDate = start.addDays(i % 9).toString(Qt::ISODate);
            batch.append(t);
        }
        m_repository.saveTournaments(batch);
        m_controller = std::make_unique<bv::store::WorkspaceController>(
            m_repository, m_secureStore, QStringLiteral("https://service.example"));
        // The calendar opens on January 2025, the first month of the tournaments.
        m_controller->setClock(m_clock);
        QEventLoop loop;
        QFutureWatcher<void> watcher;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(m_controller->loadState());
        loop.exec();
        if (m_controller->tournaments().size() != tournamentCount) {
            qFatal("The benchmark workspace did not load.");
        }
    }

    ~CalendarWorkspace() { m_controller.reset(); }

    bv::store::WorkspaceController& controller() { return *m_controller; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<bv::store::DocumentDb> m_db;
    bv::store::WorkspaceRepository m_repository;
    bv::platform::MemorySecureStore m_secureStore;
    bv::core::FixedClock m_clock{
        bv::core::UtcTime::fromMilliseconds(QDateTime(QDate(2025, 1, 15), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch())};
    std::unique_ptr<bv::store::WorkspaceController> m_controller;
};

// Made on first use, ended by main() while the application still runs.
std::unique_ptr<CalendarWorkspace> g_workspace;

CalendarWorkspace& workspace()
{
    if (!g_workspace) {
        g_workspace = std::make_unique<CalendarWorkspace>();
    }
    return *g_workspace;
}

std::unique_ptr<TournamentCalendarScreen> shownScreen()
{
    auto screen =
        std::make_unique<TournamentCalendarScreen>(workspace().controller(), TournamentCalendarScreen::Options{});
    screen->resize(1280, 800);
    screen->show();
    QCoreApplication::processEvents();
    screen->repaint();
    return screen;
}

// "Next month", then the frame: the grid's cells and bars and the agenda painted.
void BM_CalendarNextMonth(benchmark::State& state)
{
    std::unique_ptr<TournamentCalendarScreen> screen = shownScreen();
    auto* next = screen->findChild<QAbstractButton*>(QStringLiteral("calendar-next-month"));
    auto* previous = screen->findChild<QAbstractButton*>(QStringLiteral("calendar-previous-month"));
    if (!screen->isWide() || next == nullptr || previous == nullptr) {
        qFatal("The calendar is not shown wide.");
    }
    // Back and forth over the year of tournaments.
    int step = 0;
    qint64 agendaRows = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        (step++ % 22 < 11 ? next : previous)->click();
        screen->repaint();
        g_switches.push_back(double(clock.nsecsElapsed()) / 1e6);
        agendaRows += screen->agendaView()->model()->rowCount();
    }
    if (agendaRows < state.iterations() * 20) {
        qFatal("The months shown hold too few tournaments.");
    }
    state.counters["agenda_rows"] = benchmark::Counter(double(agendaRows), benchmark::Counter::kAvgIterations);
    state.counters["frames_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CalendarNextMonth)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCalendarOf500(benchmark::State& state)
{
    for (auto _ : state) {
        std::unique_ptr<TournamentCalendarScreen> screen = shownScreen();
        benchmark::DoNotOptimize(screen->monthView()->model()->rowCount());
    }
}
BENCHMARK(BM_OpenCalendarOf500)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    const bv::theme::WorkspaceTheme theme = bv::theme::buildWorkspaceTheme(bv::theme::Brightness::light);
    bv::theme::setCurrentTheme(theme);
    bv::theme::applyTheme(application, theme);
    benchmark::Initialize(&argc, argv);
    const int status = bv::bench::runSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_workspace.reset();
    if (g_switches.empty()) {
        return status;
    }
    std::sort(g_switches.begin(), g_switches.end());
    const double median = g_switches[g_switches.size() / 2];
    std::printf("\n%-40s %10s %10s %10s\n", "case", "median", "slowest", "goal");
    std::printf("%-40s %7.2f ms %7.2f ms %7s ms %s\n",
                "month switch at 500 tournaments",
                median,
                g_switches.back(),
                "< 12",
                median < monthSwitchGoalMs ? "met" : "MISSED");
    return status;
}
