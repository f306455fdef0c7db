// The Tournaments section of a workspace holding 500 tournaments (24 entrants, 5 of 7 rounds
// played, each its own event): opening the section (rows computed from the workspace, the list
// laid out and its first screen painted at 1280 × 800), which must stay under 150 ms, and one
// scrolling step (moving the list and repainting the rows in view), which must stay within a frame
// of 60 per second (16.7 ms). Rows are painted by the delegate as they come into view, so the cost
// of a step does not grow with the number of tournaments.
#include "bench/bench_run.h"
#include "core/testing/tournament_fixtures.h"
#include "platform/memory_secure_store.h"
#include "screens/tournaments/tournament_list.h"
#include "screens/tournaments/tournament_setup_screens.h"
#include "shell/account/ticker.h"
#include "shell/shell_screens.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"
#include "shell/workspace_layout.h"
#include "shell/workspace_shell.h"
#include "store/document_db.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"

#include <QApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using bv::screens::TournamentListSection;

constexpr int tournamentCount = 500;

class ListWorkspace
{
public:
    ListWorkspace()
        : m_db(bv::store::DocumentDb::open(m_dir.filePath(QStringLiteral("brevanto.db"))))
        , m_repository(*m_db)
    {
        bv::theme::DisplaySettings::instance().setReduceMotion(true);
        QList<bv::core::Tournament> batch;
        for (int i = 0; i < tournamentCount; ++i) {
            bv::core::fixtures::FixtureOptions options;
            options.players = 24;
            options.rounds = 5;
            options.plannedRounds = 7;
            options.seed = static_cast<std::uint32_t>(i + 1);
            options.registrationLog = false;
            bv::core::Tournament t = bv::core::fixtures::makeTournament(options);
            t.name = QStringLiteral("Club Open %1").arg(i + 1);
            t.startDate = QStringLiteral("2025-%1-%2").arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0'));
            t.endDate = t.startDate;
            batch.append(t);
        }
        m_repository.saveTournaments(batch);
        m_controller = std::make_unique<bv::store::WorkspaceController>(
            m_repository, m_secureStore, QStringLiteral("https://service.example"));
        QEventLoop loop;
        QFutureWatcher<void> watcher;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(m_controller->loadState());
        loop.exec();
        if (m_controller->tournaments().size() != tournamentCount) {
            qFatal("The benchmark workspace did not load.");
        }
        m_controller->setSection(bv::shell::section::Tournaments);
        bv::shell::ShellScreens screens;
        bv::screens::installTournamentSetupScreens(screens);
        bv::shell::WorkspaceShell::Options shellOptions;
        shellOptions.tickers = [] {
            return std::make_unique<bv::shell::account::ManualTicker>();
        };
        shellOptions.refreshAfterFirstFrame = false;
        m_shell = std::make_unique<bv::shell::WorkspaceShell>(
            *m_controller, screens, bv::shell::ShellPlatform{}, shellOptions);
        m_shell->resize(1280, 800);
        m_shell->show();
        QApplication::processEvents();
    }

    ~ListWorkspace()
    {
        m_shell.reset();
        m_controller.reset();
    }

    bv::shell::WorkspaceShell& shell() { return *m_shell; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<bv::store::DocumentDb> m_db;
    bv::store::WorkspaceRepository m_repository;
    bv::platform::MemorySecureStore m_secureStore;
    std::unique_ptr<bv::store::WorkspaceController> m_controller;
    std::unique_ptr<bv::shell::WorkspaceShell> m_shell;
};

// Made on first use, ended by main() while the application still runs: a window that outlived the
// application would be torn down without it at exit.
std::unique_ptr<ListWorkspace> g_workspace;

ListWorkspace& workspace()
{
    if (!g_workspace) {
        g_workspace = std::make_unique<ListWorkspace>();
    }
    return *g_workspace;
}

// The section as the shell builds it: made, laid out, shown and painted once.
void BM_OpenTournamentListOf500(benchmark::State& state)
{
    ListWorkspace& w = workspace();
    int rows = 0;
    for (auto _ : state) {
        auto section = std::make_unique<TournamentListSection>(w.shell());
        section->resize(1280, 800);
        section->show();
        QCoreApplication::processEvents();
        section->repaint();
        section->view()->viewport()->repaint();
        rows = section->rowCount();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_OpenTournamentListOf500)->Unit(benchmark::kMillisecond)->UseRealTime();

// One step of a fling: the list moves by a third of a row and the rows in view repaint.
void BM_ScrollTournamentListStep(benchmark::State& state)
{
    ListWorkspace& w = workspace();
    TournamentListSection section(w.shell());
    section.resize(1280, 800);
    section.show();
    QCoreApplication::processEvents();
    if (section.rowCount() != tournamentCount || !section.view()->isVisible()) {
        qFatal("The tournaments list is not shown.");
    }
    QScrollBar* bar = section.view()->verticalScrollBar();
    int value = 0;
    for (auto _ : state) {
        value = value + 24 > bar->maximum() ? 0 : value + 24;
        bar->setValue(value);
        section.view()->viewport()->repaint();
    }
    state.counters["frames_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScrollTournamentListStep)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    return status;
}
