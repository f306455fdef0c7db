// The Players section on a 1000-entrant tournament: opening the section (built, laid out and
// painted) and one keystroke of its search (rows filtered, list repainted). Targets: opening under
// 150 ms, each keystroke under 16 ms.
#include "bench/bench_run.h"
#include "core/testing/tournament_fixtures.h"
#include "platform/memory_secure_store.h"
#include "screens/players/players_screens.h"
#include "screens/players/roster_list.h"
#include "screens/players/roster_section.h"
#include "shell/account/ticker.h"
#include "shell/shell_screens.h"
#include "shell/theme/display_settings.h"
#include "shell/workspace_layout.h"
#include "shell/workspace_shell.h"
#include "store/document_db.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"

#include <QApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

void await(const QFuture<void>& future)
{
    if (!future.isFinished()) {
        QEventLoop loop;
        QFutureWatcher<void> watcher;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(future);
        loop.exec();
    }
}

// A workspace with one tournament of 1000 entrants before round 1, open on its Overview in a
// 1280 × 800 window.
class RosterWorkspace
{
public:
    RosterWorkspace()
        : m_db(bv::store::DocumentDb::open(m_dir.filePath(QStringLiteral("brevanto.db"))))
        , m_repository(*m_db)
    {
        bv::theme::DisplaySettings::instance().setReduceMotion(true);
        bv::core::fixtures::FixtureOptions options;
        options.players = 1000;
        options.rounds = 0;
        options.plannedRounds = 9;
        options.registrationLog = false;
        bv::core::Tournament t = bv::core::fixtures::makeTournament(options);
        QList<bv::core::Tournament> batch{t};
        m_repository.saveTournaments(batch);
        m_controller = std::make_unique<bv::store::WorkspaceController>(
            m_repository, m_secureStore, QStringLiteral("https://service.example"));
        await(m_controller->loadState());
        m_controller->selectTournament(t.id);
        m_controller->setSection(bv::shell::section::Overview);
        bv::shell::ShellScreens screens;
        bv::players::installPlayersScreens(screens);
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

    ~RosterWorkspace()
    {
        m_shell.reset();
        m_controller.reset();
    }

    bv::shell::WorkspaceShell& shell() { return *m_shell; }
    bv::store::WorkspaceController& controller() { return *m_controller; }
    void paint() { m_shell->repaint(); }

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
std::unique_ptr<RosterWorkspace> g_workspace;

RosterWorkspace& workspace()
{
    if (!g_workspace) {
        g_workspace = std::make_unique<RosterWorkspace>();
    }
    return *g_workspace;
}

// The section built from nothing for the selected tournament, laid out and painted.
void BM_OpenPlayersSectionOf1000(benchmark::State& state)
{
    RosterWorkspace& w = workspace();
    auto shared = std::make_shared<const bv::players::PlayersScreensOptions>();
    for (auto _ : state) {
        auto section = std::make_unique<bv::players::RosterSection>(w.shell(), shared);
        section->resize(1000, 740);
        section->show();
        section->repaint();
        benchmark::DoNotOptimize(section->list()->model()->rowCount());
        state.PauseTiming();
        section.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenPlayersSectionOf1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// One keystroke of the search ("a", then "ab", ...) filtered and repainted.
void BM_SearchKeystrokeOver1000(benchmark::State& state)
{
    RosterWorkspace& w = workspace();
    auto shared = std::make_shared<const bv::players::PlayersScreensOptions>();
    bv::players::RosterSection section(w.shell(), shared);
    section.resize(1000, 740);
    section.show();
    section.repaint();
    auto* search = section.findChild<QLineEdit*>(QStringLiteral("rosterSearchField"));
    const QStringList texts{QStringLiteral("a"), QStringLiteral("ar"), QStringLiteral("a"), QString()};
    int i = 0;
    for (auto _ : state) {
        search->setText(texts[i % texts.size()]);
        section.repaint();
        ++i;
    }
}
BENCHMARK(BM_SearchKeystrokeOver1000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    const int status = bv::bench::runSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_workspace.reset();
    return status;
}
