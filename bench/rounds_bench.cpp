// The Rounds section on a 1000-player tournament: showing round 9 (500 boards) when it is picked,
// and entering a result until the row shows it (with the queued save, and the section's own part
// after the controller has notified). One result is also entered the way an arbiter does it: the
// click on "Enter result" until the picker is painted, and the click on a result chip until the row
// shows the stored result, repainted, counting the synced commits (fdatasync calls) and the
// controller's notifications per result.
#include "bench/bench_run.h"
#include "core/testing/tournament_fixtures.h"
#include "platform/memory_secure_store.h"
#include "rounds/result_entry.h"
#include "screens/rounds/board_list_view.h"
#include "screens/rounds/result_picker.h"
#include "screens/rounds/rounds_screens.h"
#include "screens/rounds/rounds_section.h"
#include "shell/account/ticker.h"
#include "shell/shell_screens.h"
#include "shell/theme/display_settings.h"
#include "shell/workspace_layout.h"
#include "shell/workspace_shell.h"
#include "store/document_db.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <memory>

namespace {

// Every synced commit of the workspace database ends in one fdatasync; the benchmark counts them by
// standing in for the C library's function and forwarding to it.
long g_syncedCommits = 0;

} // namespace

extern "C" int fdatasync(int fd)
{
    using Real = int (*)(int);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "fdatasync"));
    ++g_syncedCommits;
    return real(fd);
}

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
        QObject::connect(m_controller.get(), &bv::store::WorkspaceController::changed, [this] { ++m_notifications; });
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
    bv::screens::BoardListView* list() const { return section()->boardList(); }
    bv::store::WorkspaceController& controller() { return *m_controller; }
    long notifications() const { return m_notifications; }
    // The row of the board as the list shows it.
    const bv::screens::BoardRow* row(qint64 board) const
    {
        const int index = list()->boardModel()->rowOfBoard(board);
        return index < 0 ? nullptr : &list()->boardModel()->rows()[index];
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
    long m_notifications = 0;
};

// Made on first use, ended by main() while the application still runs: a window that outlived the
// application would be torn down without it at exit.
std::unique_ptr<RoundsWorkspace> g_workspace;

RoundsWorkspace& workspace()
{
    if (!g_workspace) {
        g_workspace = std::make_unique<RoundsWorkspace>();
    }
    return *g_workspace;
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
        await(bv::rounds::enterGameResult(w.controller(), screen, {9, board}, GameResult::white));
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
            await(bv::rounds::enterGameResult(w.controller(), screen, {9, board}, GameResult::draw));
        }
        state.ResumeTiming();
        emit w.controller().tournamentStored(*w.controller().selectedTournamentId());
        emit w.controller().changed();
        w.paint();
        board += 1;
    }
}
BENCHMARK(BM_RowUpdateAfterTheSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

// The boards the click benchmarks enter, from 201 on (the ones above are the other benchmarks').
int g_nextBoard = 201;

void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Brings the board on screen and opens its picker; false when the window did not offer it.
bool openPicker(RoundsWorkspace& w, qint64 board)
{
    w.list()->scrollToBoard(board);
    w.paint();
    QAbstractButton* button = w.list()->resultButton(board);
    if (button == nullptr) {
        return false;
    }
    click(button);
    const bool open = spinUntil([&] {
        const bv::screens::ResultPicker* picker = w.list()->picker(board);
        return picker != nullptr && picker->isVisible();
    });
    w.paint();
    return open;
}

// The click on "Enter result" of a pending board until its picker is painted.
void BM_OpenResultPicker(benchmark::State& state)
{
    RoundsWorkspace& w = workspace();
    for (auto _ : state) {
        const qint64 board = g_nextBoard++;
        if (!openPicker(w, board)) {
            state.SkipWithError("the picker did not open");
            break;
        }
        state.PauseTiming();
        // Closed again by its own button, so the next board starts from the same state.
        click(w.list()->resultButton(board));
        spinUntil([&] { return w.list()->picker(board) == nullptr; });
        w.paint();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenResultPicker)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

// The click on the "1–0" chip until the row shows the stored result, repainted, and the queue has
// settled (the synced commits and the reload are inside).
void BM_ResultClickToRepaintedRow(benchmark::State& state)
{
    RoundsWorkspace& w = workspace();
    long commits = 0;
    long notifications = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const qint64 board = g_nextBoard++;
        if (!openPicker(w, board)) {
            state.SkipWithError("the picker did not open");
            break;
        }
        auto* chip =
            w.list()->picker(board)->findChild<QAbstractButton*>(QStringLiteral("result-choice-9-%1-white").arg(board));
        if (chip == nullptr) {
            state.SkipWithError("no chip");
            break;
        }
        const long commitsBefore = g_syncedCommits;
        const long notificationsBefore = w.notifications();
        state.ResumeTiming();
        click(chip);
        QFuture<void> tail = w.controller().queueTail();
        const bool shown = spinUntil([&] {
            const bv::screens::BoardRow* row = w.row(board);
            return tail.isFinished() && row != nullptr && row->result == GameResult::white && !row->pickerOpen
                   && w.list()->picker(board) == nullptr;
        });
        w.paint();
        state.PauseTiming();
        if (!shown) {
            state.SkipWithError("the row did not show the result");
            break;
        }
        // Whatever the save still queued (a setting written after it) counts for this result.
        QFuture<void> settled = w.controller().queueTail();
        spinUntil([&] { return settled.isFinished(); });
        QCoreApplication::processEvents();
        commits += g_syncedCommits - commitsBefore;
        notifications += w.notifications() - notificationsBefore;
        state.ResumeTiming();
    }
    const double results = static_cast<double>(state.iterations());
    state.counters["synced_commits_per_result"] = static_cast<double>(commits) / results;
    state.counters["notifications_per_result"] = static_cast<double>(notifications) / results;
}
BENCHMARK(BM_ResultClickToRepaintedRow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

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
