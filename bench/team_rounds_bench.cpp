// The team pairings of a 100-team league on 6 boards: showing a round of 50 matches (300 boards)
// when it is picked, and entering a board result until its row shows it (with the queued save, and
// the screen's own part after the controller has notified). One result is also entered the way an
// arbiter does it: a choice in the board's result menu until the row shows the stored result,
// repainted.
#include "bench/bench_run.h"
#include "bench/team_workspace.h"
#include "core/team_validation.h"
#include "pairing/team/team_pairing_worker.h"
#include "platform/memory_secure_store.h"
#include "rounds/team_round_operations.h"
#include "screens/teams/team_list_view.h"
#include "screens/teams/team_rounds_section.h"
#include "screens/teams/team_screens.h"
#include "screens/teams/team_tournament_screen.h"
#include "shell/account/ticker.h"
#include "shell/shell_screens.h"
#include "shell/theme/display_settings.h"
#include "shell/workspace_layout.h"
#include "shell/workspace_shell.h"
#include "store/document_db.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"

#include <QApplication>
#include <QElapsedTimer>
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

template <typename Condition>
bool spinUntil(Condition condition, int timeoutMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// A workspace holding one league of 100 teams on 6 boards after three rounds, the fourth published
// with every board still to enter, open on its team pairings in a 1280 × 800 window.
class TeamWorkspace
{
public:
    TeamWorkspace()
        : m_db(bv::store::DocumentDb::open(m_dir.filePath(QStringLiteral("brevanto.db"))))
        , m_repository(*m_db)
    {
        bv::theme::DisplaySettings::instance().setReduceMotion(true);
        bv::core::Tournament t = bv::bench::teamLeague(100, 6, 4);
        for (bv::core::TeamMatch& match : t.teamEvent->rounds.last().matches) {
            for (bv::core::MatchBoard& board : match.boards) {
                board.result = GameResult::pending;
            }
        }
        bv::core::rebuildIndividualRounds(t);
        QList<bv::core::Tournament> batch{t};
        m_repository.saveTournaments(batch);
        m_controller = std::make_unique<bv::store::WorkspaceController>(
            m_repository, m_secureStore, QStringLiteral("https://service.example"));
        m_controller->setTeamPairing(bv::pairing::team::computeTeamPairing);
        await(m_controller->loadState());
        m_controller->selectTournament(t.id);
        m_controller->setSection(bv::shell::section::Rounds);
        bv::shell::ShellScreens screens;
        bv::teams::installTeamScreens(screens, {});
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

    ~TeamWorkspace()
    {
        m_shell.reset();
        m_controller.reset();
    }

    bv::teams::TeamTournamentScreen* screen() const { return m_shell->findChild<bv::teams::TeamTournamentScreen*>(); }
    bv::teams::TeamListView* list() const
    {
        return m_shell->findChild<bv::teams::TeamListView*>(QStringLiteral("team-match-list"));
    }
    bv::store::WorkspaceController& controller() { return *m_controller; }
    const bv::core::TeamRound& lastRound() const
    {
        return m_controller->selectedTournament()->teamEvent->rounds.last();
    }
    // The fixed result a board row shows now.
    QString rowLabel(const QString& key) const
    {
        const int index = list()->listModel()->rowOfKey(key);
        return index < 0 ? QString() : list()->listModel()->rows()[index].trailing;
    }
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

std::unique_ptr<TeamWorkspace> g_workspace;

TeamWorkspace& workspace()
{
    if (!g_workspace) {
        g_workspace = std::make_unique<TeamWorkspace>();
    }
    return *g_workspace;
}

void show(TeamWorkspace& w, std::optional<qint64> round)
{
    w.screen()->state().chosenRound = round;
    w.screen()->refresh();
}

// Round 4 is picked (from round 3): 50 match cards of 6 boards built, laid out and painted.
void BM_ShowTeamRoundOf100Teams(benchmark::State& state)
{
    TeamWorkspace& w = workspace();
    for (auto _ : state) {
        state.PauseTiming();
        show(w, 3);
        w.paint();
        state.ResumeTiming();
        show(w, 4);
        w.paint();
    }
    state.counters["rows"] = static_cast<double>(w.list()->listModel()->rowCount());
}
BENCHMARK(BM_ShowTeamRoundOf100Teams)->Unit(benchmark::kMillisecond)->UseRealTime();

// The k-th pending board of the last round, as (home team, board).
std::pair<qint64, qint64> pendingBoard(const TeamWorkspace& w, int k)
{
    for (const bv::core::TeamMatch& match : w.lastRound().matches) {
        if (match.away == 0) {
            continue;
        }
        for (const bv::core::MatchBoard& board : match.boards) {
            if (board.result == GameResult::pending && k-- == 0) {
                return {match.home, board.board};
            }
        }
    }
    return {0, 0};
}

// One board result entered through the controller's queue until the row shows it: the save
// (transaction with fdatasync, reload) and the screen's reaction to the notification.
void BM_TeamBoardResultUntilTheRowShowsIt(benchmark::State& state)
{
    TeamWorkspace& w = workspace();
    show(w, std::nullopt);
    for (auto _ : state) {
        const auto [home, board] = pendingBoard(w, 0);
        const bv::core::Tournament shown = *w.controller().selectedTournament();
        await(bv::rounds::setTeamBoardResult(w.controller(), shown, 4, home, board, GameResult::white));
        w.paint();
    }
}
BENCHMARK(BM_TeamBoardResultUntilTheRowShowsIt)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

// The screen's part alone: the result is stored unseen, then the controller notifies and the
// section rebuilds its rows (the changed row in place) and repaints.
void BM_TeamRowUpdateAfterTheSave(benchmark::State& state)
{
    TeamWorkspace& w = workspace();
    show(w, std::nullopt);
    for (auto _ : state) {
        state.PauseTiming();
        {
            const QSignalBlocker quiet(&w.controller());
            const auto [home, board] = pendingBoard(w, 0);
            const bv::core::Tournament shown = *w.controller().selectedTournament();
            await(bv::rounds::setTeamBoardResult(w.controller(), shown, 4, home, board, GameResult::draw));
        }
        state.ResumeTiming();
        emit w.controller().tournamentStored(*w.controller().selectedTournamentId());
        emit w.controller().changed();
        w.paint();
    }
}
BENCHMARK(BM_TeamRowUpdateAfterTheSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

// A choice in a board's result menu on screen until the row shows the stored result, repainted, and
// the queue has settled.
void BM_TeamResultMenuToRepaintedRow(benchmark::State& state)
{
    TeamWorkspace& w = workspace();
    show(w, std::nullopt);
    for (auto _ : state) {
        state.PauseTiming();
        const auto [home, board] = pendingBoard(w, 0);
        const QString key =
            QStringLiteral("team-result-4-%1-%2-pending-%3").arg(home).arg(board).arg(w.screen()->state().failureCount);
        w.list()->scrollToKey(key);
        w.paint();
        auto* menu = qobject_cast<bv::teams::OverlayComboBox*>(w.list()->control(key));
        if (menu == nullptr) {
            state.SkipWithError("no result menu on screen");
            break;
        }
        const QString rowKey = QStringLiteral("team-board-4-%1-%2").arg(home).arg(board);
        const int index = menu->findData(QStringLiteral("black"));
        state.ResumeTiming();
        menu->setCurrentIndex(index);
        emit menu->activated(index);
        const bool shown = spinUntil([&] {
            return w.controller().queueTail().isFinished() && !w.screen()->state().busy
                   && w.rowLabel(rowKey) == QString::fromUtf8("0–1");
        });
        w.paint();
        if (!shown) {
            state.SkipWithError("the row did not show the result");
            break;
        }
    }
}
BENCHMARK(BM_TeamResultMenuToRepaintedRow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    const int status = bv::bench::runSpecifiedBenchmarks({{"BM_TeamBoardResultUntilTheRowShowsIt", 50.0}});
    benchmark::Shutdown();
    g_workspace.reset();
    return status;
}
