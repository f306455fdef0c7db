// The cross table of a large tournament, 400 entrants and 15 rounds: opening the section (ranking,
// indexing the games, building the screen and its first paint at 1280 × 800), a recompute after a
// notification of the controller, and one scrolling step (moving both lists and repainting the
// grid), which must stay within a frame of 60 per second (16.7 ms). The Standings section of the same
// tournament is measured beside it: opening it and ranking again after a notification.
#include "bench/bench_run.h"
#include "core/testing/tournament_fixtures.h"
#include "platform/memory_secure_store.h"
#include "screens/standings/cross_table_grid.h"
#include "screens/standings/cross_table_screen.h"
#include "screens/standings/standings_section.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"
#include "store/document_db.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using bv::screens::CrossTableScreen;

// One workspace holding the large tournament, selected, for the whole run.
struct Workspace
{
    // Saves the tournament, then loads it back through the controller, so the cases work on stored
    // data as the screens would. Loading is asynchronous; a local event loop holds the constructor
    // until it has finished.
    Workspace()
        : db(bv::store::DocumentDb::open(dir.filePath(QStringLiteral("brevanto.db"))))
        , repository(*db)
    {
        bv::core::fixtures::FixtureOptions options;
        options.players = 400;
        options.rounds = 15;
        options.seed = 3;
        QList<bv::core::Tournament> batch{bv::core::fixtures::makeTournament(options)};
        repository.saveTournaments(batch);
        controller = std::make_unique<bv::store::WorkspaceController>(
            repository, secureStore, QStringLiteral("https://service.example"));
        QEventLoop loop;
        QFutureWatcher<void> watcher;
        // Connected before the future is set, so the finished signal cannot be missed even when
        // loading ends at once.
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(controller->loadState());
        loop.exec();
        controller->selectTournament(batch.first().id);
        // Stops the program outright: timings over a missing or smaller tournament would look like
        // good figures.
        if (controller->selectedTournament() == nullptr || controller->selectedTournament()->players.size() != 400) {
            qFatal("The benchmark workspace did not load.");
        }
    }

    // The order matters, as members are destroyed from the last to the first: the controller goes
    // before the repository and store it was given, the database after the repository, and the
    // folder last, once the file in it is no longer in use.
    QTemporaryDir dir;
    std::unique_ptr<bv::store::DocumentDb> db;
    bv::store::WorkspaceRepository repository;
    bv::platform::MemorySecureStore secureStore;
    std::unique_ptr<bv::store::WorkspaceController> controller;
};

Workspace& workspace()
{
    // Built on the first call, which needs the application object. Each case calls this ahead of
    // its loop, so the set-up is not part of a timing.
    static Workspace instance;
    return instance;
}

void BM_OpenCrossTable(benchmark::State& state)
{
    Workspace& w = workspace();
    // The screen is made and destroyed within the iteration, so taking it down counts towards the
    // figure too. processEvents delivers the pending show and layout events, and repaint() paints
    // at once instead of leaving it to a later event.
    for (auto _ : state) {
        auto screen = std::make_unique<CrossTableScreen>(*w.controller, CrossTableScreen::Actions{});
        screen->resize(1280, 800);
        screen->show();
        QCoreApplication::processEvents();
        screen->repaint();
        screen->grid()->results()->viewport()->repaint();
        screen->grid()->players()->viewport()->repaint();
        benchmark::DoNotOptimize(screen->model().rowCount());
    }
}
// Judged by wall-clock time, which also covers work done on other threads.
BENCHMARK(BM_OpenCrossTable)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RecomputeCrossTable(benchmark::State& state)
{
    Workspace& w = workspace();
    CrossTableScreen screen(*w.controller, CrossTableScreen::Actions{});
    screen.resize(1280, 800);
    screen.show();
    QCoreApplication::processEvents();
    // A hidden or empty grid would repaint almost for free, so the case refuses to measure one.
    if (screen.model().rowCount() != 400 || !screen.grid()->results()->isVisible()) {
        qFatal("The cross table is not shown.");
    }
    for (auto _ : state) {
        // Called directly in place of a controller notification. The screen is built outside the
        // loop, so only ranking again and painting the results are timed.
        screen.refresh();
        screen.grid()->results()->viewport()->repaint();
    }
}
BENCHMARK(BM_RecomputeCrossTable)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenStandings(benchmark::State& state)
{
    Workspace& w = workspace();
    for (auto _ : state) {
        // As with the cross table, a new section for each iteration, painted synchronously before
        // it is destroyed.
        auto section = std::make_unique<bv::screens::StandingsSection>(*w.controller, bv::screens::StandingsSection::Actions{});
        section->resize(1280, 800);
        section->show();
        QCoreApplication::processEvents();
        section->repaint();
        section->list()->viewport()->repaint();
        benchmark::DoNotOptimize(section->model().rowCount());
    }
}
BENCHMARK(BM_OpenStandings)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RecomputeStandings(benchmark::State& state)
{
    Workspace& w = workspace();
    bv::screens::StandingsSection section(*w.controller, bv::screens::StandingsSection::Actions{});
    section.resize(1280, 800);
    section.show();
    QCoreApplication::processEvents();
    if (section.model().rowCount() != 400) {
        qFatal("The standings are not shown.");
    }
    for (auto _ : state) {
        // The section stays open throughout, so the difference to BM_OpenStandings is the cost of
        // building and first showing it.
        section.refresh();
        section.list()->viewport()->repaint();
    }
}
BENCHMARK(BM_RecomputeStandings)->Unit(benchmark::kMillisecond)->UseRealTime();

// One step of a fling: both lists move by a third of a row and the visible cells repaint.
void BM_ScrollCrossTableStep(benchmark::State& state)
{
    Workspace& w = workspace();
    CrossTableScreen screen(*w.controller, CrossTableScreen::Actions{});
    screen.resize(1280, 800);
    screen.show();
    QCoreApplication::processEvents();
    if (screen.model().rowCount() != 400 || !screen.grid()->results()->isVisible()) {
        qFatal("The cross table is not shown.");
    }
    QScrollBar* bar = screen.grid()->results()->verticalScrollBar();
    const int step = 24;
    int value = 0;
    for (auto _ : state) {
        // Goes back to the top when the next step would pass the end: with a maximum of 100 the
        // values run 24, 48, 72, 96, 0. The jump back is timed like any other step.
        value = value + step > bar->maximum() ? 0 : value + step;
        bar->setValue(value);
        screen.grid()->results()->viewport()->repaint();
        screen.grid()->players()->viewport()->repaint();
    }
    // A rate counter is divided by the measured time, so this reads as steps per second; the 16.7
    // ms goal corresponds to 60.
    state.counters["frames_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScrollCrossTableStep)->Unit(benchmark::kMillisecond)->UseRealTime();

// A sideways step through the rounds and tie-breaks.
void BM_ScrollCrossTableSideways(benchmark::State& state)
{
    Workspace& w = workspace();
    CrossTableScreen screen(*w.controller, CrossTableScreen::Actions{});
    screen.resize(1280, 800);
    screen.show();
    QCoreApplication::processEvents();
    if (screen.model().rowCount() != 400 || !screen.grid()->results()->isVisible()) {
        qFatal("The cross table is not shown.");
    }
    QScrollBar* bar = screen.grid()->results()->horizontalScrollBar();
    int value = 0;
    for (auto _ : state) {
        // Wraps to the left edge in the same way, in steps of 30. Only the results are repainted
        // here, since the player list is not part of a sideways move.
        value = value + 30 > bar->maximum() ? 0 : value + 30;
        bar->setValue(value);
        screen.grid()->results()->viewport()->repaint();
    }
}
BENCHMARK(BM_ScrollCrossTableSideways)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // The platform plugin is chosen when QApplication is constructed, so the default has to be in
    // place before that. A value set by the caller wins, which allows a run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    // The program's look: the workspace theme with its palette, style sheet and style.
    const bv::theme::WorkspaceTheme theme = bv::theme::buildWorkspaceTheme(bv::theme::Brightness::light);
    bv::theme::setCurrentTheme(theme);
    bv::theme::applyTheme(application, theme);
    // QApplication has already taken Qt's own options out of argv, which leaves the rest for the
    // benchmark library.
    benchmark::Initialize(&argc, argv);
    const int status = bv::bench::runSpecifiedBenchmarks();
    benchmark::Shutdown();
    return status;
}
