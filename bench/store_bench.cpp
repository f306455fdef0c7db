/*
 * Times the workspace store on a large generated database file: opening it, listing its contents,
 * saving one tournament at a time and compacting. The cases share one temporary workspace, written
 * when the first of them asks for it, and each opens its own database on that file. Changes made
 * by the saving case stay in the file, so a case that runs after it works on what it left.
 */
#include "bench/bench_workspace.h"
#include "store/document_db.h"
#include "store/workspace_repository.h"

#include "core/series.h"
#include "core/tournament.h"
#include "core/uuid.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>


namespace {

using bv::core::GameResult;
using bv::store::DocumentDb;
using bv::store::Transaction;
using bv::store::WorkspaceRepository;

using bv::bench::PlayersPerTournament;
// The saving case wraps its index into the ids with this number, so it must not exceed the number
// of ids written.
constexpr int TournamentCount = bv::bench::WorkspaceTournaments;

// The order of the members matters, because they are initialized in the order of declaration: the
// path needs the folder, and writing the workspace needs the path.
struct Workspace
{
    QTemporaryDir dir;
    QString path;
    std::vector<QString> ids;

    Workspace()
        : path(dir.filePath(QStringLiteral("brevanto.db")))
        , ids(bv::bench::writeLargeWorkspace(path))
    {
    }
};

// The first call writes the whole workspace, so each case calls this before its timed loop. The
// folder is removed when the static object is destroyed at the end of the program.
Workspace& workspace()
{
    static Workspace instance;
    return instance;
}

// Start-up: open the file and list every kind, as the first load of the workspace does.
void BM_OpenAndList(benchmark::State& state)
{
    Workspace& w = workspace();
    for (auto _ : state) {
        auto db = DocumentDb::open(w.path);
        WorkspaceRepository repo(*db);
        auto tournaments = repo.listTournaments();
        auto players = repo.listDirectoryPlayers();
        auto series = repo.listSeries();
        benchmark::DoNotOptimize(tournaments);
        benchmark::DoNotOptimize(players);
        benchmark::DoNotOptimize(series);
    }
    // In millions of bytes, so a file of 25,000,000 bytes shows as 25.
    state.counters["fileMB"] = static_cast<double>(QFileInfo(w.path).size()) / 1e6;
}
BENCHMARK(BM_OpenAndList)->Unit(benchmark::kMillisecond)->Iterations(5);

// The opening alone: reading and parsing the file.
void BM_Open(benchmark::State& state)
{
    Workspace& w = workspace();
    for (auto _ : state) {
        auto db = DocumentDb::open(w.path);
        benchmark::DoNotOptimize(db);
    }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->Iterations(5);

// One result entry: read, change one game, save through every guard, commit with fdatasync. The
// occasional compaction that a save triggers is part of the figure.
void BM_SaveTournament(benchmark::State& state)
{
    Workspace& w = workspace();
    auto db = DocumentDb::open(w.path);
    WorkspaceRepository repo(*db);
    int step = 0;
    for (auto _ : state) {
        const QString& id = w.ids[static_cast<std::size_t>(step % TournamentCount)];
        db->transaction([&](Transaction& tx) {
            auto t = repo.readTournament(tx, id).value();
            // A game takes two players, so half the players is the number of boards to step
            // through.
            auto& game = t.rounds.last().games[step % (PlayersPerTournament / 2)];
            // Flipping between a draw and a white win makes every save carry a real change, even
            // when a game comes up again.
            game.result = game.result == GameResult::draw ? GameResult::white : GameResult::draw;
            t.logActivity(QStringLiteral("Recorded result"));
            repo.saveTournament(tx, t);
        });
        ++step;
    }
}
BENCHMARK(BM_SaveTournament)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_Compaction(benchmark::State& state)
{
    Workspace& w = workspace();
    auto db = DocumentDb::open(w.path);
    // Nothing is written between the passes, so only the first can meet what earlier saves left
    // behind.
    for (auto _ : state) {
        db->compact();
    }
}
BENCHMARK(BM_Compaction)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
