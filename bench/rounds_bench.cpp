// The Rounds section on a 1000-player tournament: showing round 9 (500 boards) when it is picked,
// and entering a result until the row shows it (with the queued save, and the section's own part
// after the controller has notified).
#include "core/testing/tournament_fixtures.h"
#include "pairing/round_lifecycle.h"
#include "platform/memory_secure_store.h"
#include "screens/tournament/board_list.h"
#include "screens/tournament/rounds_screens.h"
#include "screens/tournament/rounds_section.h"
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
#include <QSignalBlocker>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

using bv::core::GameResult;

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

// A workspace holding one tournament of 1000 entrants after nine rounds, the last one published
// with every result still to enter, open on its Rounds section in a 1280 × 800 window.
class RoundsWorkspace
{
public:
    RoundsWorkspace()
        : m_db(bv::store::DocumentDb::open(m_dir.filePath(QStringLiteral("brevanto.db"))))
        , m_repository(*m_db)
    {
        bv::theme::DisplaySettings::instance().setReduceMotion(true);
        bv::core::fixtures::FixtureOptions options;
        options.players = 1000;
        options.rounds = 9;
        options.registrationLog = false;
        bv::core::Tournament t = bv::core::fixtures::makeTournament(options);
        for (bv::core::Game& game : t.rounds.last().games) {
            if (game.black != 0) {
                game.result = GameResult::pending;
            }
        }
        QList<bv::core::Tournament> batch{t};
        m_repository.saveTournaments(batch);
        m_controller = std::make_unique<bv::store::WorkspaceController>(
            m_repository, m_secureStore, QStringLiteral("https://service.example"));
        await(m_controller->loadState());
        m_controller->selectTournament(t.id);
        m_controller->setSection(bv::shell::section::Rounds);
        bv::shell::ShellScreens screens;
        bv::screens::installRoundsScreens(screens);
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

    ~RoundsWorkspace()
    {
        m_shell.reset();
        m_controller.reset();
    }

    bv::screens::RoundsSection* section() const
    {
        return m_shell->findChild<bv::screens::RoundsSection*>(QStringLiteral("pairings-section"));
    }
    bv::store::WorkspaceController& controller() { return *m_controller; }
    // Lays out and paints what is on screen now.
    void paint() { m_shell->repaint(); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<bv::store::DocumentDb> m_db;
    bv::store::WorkspaceRepository m_repository;
    bv::platform::MemorySecureStore m_secureStore;
    std::unique_ptr<bv::store::WorkspaceController> m_controller;
    std::unique_ptr<bv::shell::WorkspaceShell> m_shell;
};

RoundsWorkspace& workspace()
{
    static RoundsWorkspace instance;
    return instance;
}

// Round 9 is picked in the chooser (from round 8): rows built, list laid out and painted.
void BM_ShowRound9Of1000Players(benchmark::State& state)
{
    RoundsWorkspace& w = workspace();
    for (auto _ : state) {
        state.PauseTiming();
        w.section()->showRound(8);
        w.paint();
        state.ResumeTiming();
        w.section()->showRound(9);
        w.paint();
    }
    state.counters["boards"] = static_cast<double>(w.section()->boardList()->boardModel()->rowCount());
}
BENCHMARK(BM_ShowRound9Of1000Players)->Unit(benchmark::kMillisecond)->UseRealTime();

// One result entered through the controller's queue until the row shows it: the save (transaction
// with fdatasync, reload) and the screen's reaction to the notification (rebuild and repaint).
void BM_EnterResultUntilTheRowShowsIt(benchmark::State& state)
{
    RoundsWorkspace& w = workspace();
    w.section()->showRound(9);
    int board = 1;
    for (auto _ : state) {
        const bv::core::Tournament screen = *w.controller().selectedTournament();
        await(bv::pairing::enterGameResult(w.controller(), screen, board, GameResult::white, 9));
        w.paint();
        board += 1;
    }
}
BENCHMARK(BM_EnterResultUntilTheRowShowsIt)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

// The screen's part alone: the result is stored unseen, then the controller notifies and the shell
// and the section rebuild and repaint (the row update that follows the save).
void BM_RowUpdateAfterTheSave(benchmark::State& state)
{
    RoundsWorkspace& w = workspace();
    w.section()->showRound(9);
    int board = 101;
    for (auto _ : state) {
        state.PauseTiming();
        {
            const QSignalBlocker quiet(&w.controller());
            const bv::core::Tournament screen = *w.controller().selectedTournament();
            await(bv::pairing::enterGameResult(w.controller(), screen, board, GameResult::draw, 9));
        }
        state.ResumeTiming();
        emit w.controller().changed();
        w.paint();
        board += 1;
    }
}
BENCHMARK(BM_RowUpdateAfterTheSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
