// One result entered in a large tournament (2000 entrants after 99 rounds, the last one published
// with every result still to enter) through the workspace controller, without screens: the whole
// entry (stored edit, one commit, reload), and its parts, the stored edit alone and the reload.
#include "bench/bench_run.h"
#include "core/testing/tournament_fixtures.h"
#include "platform/memory_secure_store.h"
#include "rounds/result_entry.h"
#include "store/document_db.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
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

class LargeWorkspace
{
public:
    LargeWorkspace()
        : m_db(bv::store::DocumentDb::open(m_dir.filePath(QStringLiteral("brevanto.db"))))
        , m_repository(*m_db)
    {
        bv::core::fixtures::FixtureOptions options;
        options.players = 2000;
        options.rounds = 99;
        options.registrationLog = false;
        bv::core::Tournament t = bv::core::fixtures::makeTournament(options);
        for (bv::core::Game& game : t.rounds.last().games) {
            if (game.black != 0) {
                game.result = GameResult::pending;
            }
        }
        m_id = t.id;
        QList<bv::core::Tournament> batch{t};
        m_repository.saveTournaments(batch);
        m_controller = std::make_unique<bv::store::WorkspaceController>(
            m_repository, m_secureStore, QStringLiteral("https://service.example"));
        await(m_controller->loadState());
        m_controller->selectTournament(m_id);
        m_screen = *m_controller->selectedTournament();
    }

    ~LargeWorkspace() { m_controller.reset(); }

    bv::store::WorkspaceController& controller() { return *m_controller; }
    bv::store::WorkspaceRepository& repository() { return m_repository; }
    bv::store::DocumentDb& database() { return *m_db; }
    const QString& id() const { return m_id; }
    // The tournament as it was listed before any result was entered: every board still pending.
    const bv::core::Tournament& screen() const { return m_screen; }
    // A board no benchmark has entered a result on yet.
    qint64 nextBoard() { return m_nextBoard++; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<bv::store::DocumentDb> m_db;
    bv::store::WorkspaceRepository m_repository;
    bv::platform::MemorySecureStore m_secureStore;
    std::unique_ptr<bv::store::WorkspaceController> m_controller;
    QString m_id;
    bv::core::Tournament m_screen{QString()};
    qint64 m_nextBoard = 1;
};

// Made on first use, ended by main() while the application still runs.
std::unique_ptr<LargeWorkspace> g_workspace;

LargeWorkspace& workspace()
{
    if (!g_workspace) {
        g_workspace = std::make_unique<LargeWorkspace>();
    }
    return *g_workspace;
}

// The whole entry as the Rounds section asks for it: the edit in one commit, then the reload.
void BM_EnterOneResult(benchmark::State& state)
{
    LargeWorkspace& w = workspace();
    for (auto _ : state) {
        const qint64 board = w.nextBoard();
        await(bv::rounds::enterGameResult(w.controller(), w.screen(), {99, board}, GameResult::white));
    }
}
BENCHMARK(BM_EnterOneResult)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The stored edit alone: read, change, check and write the document in one commit.
void BM_StoredEditOfOneResult(benchmark::State& state)
{
    LargeWorkspace& w = workspace();
    for (auto _ : state) {
        const qint64 board = w.nextBoard();
        w.repository().database().transaction([&](bv::store::Transaction& t) {
            w.repository().updateStoredTournament(
                t,
                w.id(),
                [&](bv::core::Tournament& stored) {
                    return bv::rounds::applyResultEdit(
                        stored, w.screen(), {99, board}, GameResult::draw, bv::core::Clock::system());
                },
                QStringLiteral("conflict"));
        });
    }
}
BENCHMARK(BM_StoredEditOfOneResult)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The reload that follows every stored change.
void BM_ReloadAfterAChange(benchmark::State& state)
{
    LargeWorkspace& w = workspace();
    for (auto _ : state) {
        await(w.controller().loadState());
    }
}
BENCHMARK(BM_ReloadAfterAChange)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The longest of a run of stored edits, long enough for the file to be rewritten more than once
// (the tournament, its pending upload and the library records): what the window waits for at most.
void BM_LongestStoredEditWithTheRewrites(benchmark::State& state)
{
    LargeWorkspace& w = workspace();
    for (auto _ : state) {
        double longest = 0;
        for (int edit = 0; edit < 24; ++edit) {
            const qint64 board = w.nextBoard();
            QElapsedTimer clock;
            clock.start();
            w.repository().database().transaction([&](bv::store::Transaction& t) {
                w.repository().updateStoredTournament(
                    t,
                    w.id(),
                    [&](bv::core::Tournament& stored) {
                        return bv::rounds::applyResultEdit(
                            stored, w.screen(), {99, board}, GameResult::black, bv::core::Clock::system());
                    },
                    QStringLiteral("conflict"));
            });
            longest = std::max(longest, static_cast<double>(clock.nsecsElapsed()) / 1e9);
            if (qEnvironmentVariableIsSet("BV_BENCH_EACH")) {
                std::fprintf(stderr, "%.1f ", static_cast<double>(clock.nsecsElapsed()) / 1e6);
            }
        }
        state.SetIterationTime(longest);
    }
    state.counters["fileMB"] = static_cast<double>(QFileInfo(w.database().path()).size()) / 1e6;
}
BENCHMARK(BM_LongestStoredEditWithTheRewrites)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    // A result is entered within one frame, its durable save included.
    // A rewrite holds the window for at most 50 ms.
    const int status = bv::bench::runSpecifiedBenchmarks(
        {{"BM_EnterOneResult", 16.0}, {"BM_LongestStoredEditWithTheRewrites", 50.0}});
    benchmark::Shutdown();
    g_workspace.reset();
    return status;
}
