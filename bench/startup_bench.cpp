// The first load of a large workspace, step by step. Run bench_make_workspace <folder> first and
// point BREVANTO_BENCH_WORKSPACE at the brevanto.db it wrote.
#include "core/directory_player.h"
#include "core/series.h"
#include "core/tournament.h"
#include "core/uuid.h"
#include "platform/memory_secure_store.h"
#include "store/document_db.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

using bv::store::DocumentDb;
using bv::store::WorkspaceRepository;

QString workspacePath()
{
    return qEnvironmentVariable("BREVANTO_BENCH_WORKSPACE");
}

// Marking the state as skipped does not leave the calling function, so each caller must return on
// false; otherwise its set-up would go on to open an empty path. Only the variable is checked
// here, not whether the file exists.
bool haveWorkspace(benchmark::State& state)
{
    if (workspacePath().isEmpty()) {
        state.SkipWithError("set BREVANTO_BENCH_WORKSPACE to a brevanto.db written by bench_make_workspace");
        return false;
    }
    return true;
}

// The database is a local of the loop body, so each pass also includes letting it go again.
void BM_Open(benchmark::State& state)
{
    if (!haveWorkspace(state)) {
        return;
    }
    for (auto _ : state) {
        auto db = DocumentDb::open(workspacePath());
        benchmark::DoNotOptimize(db);
    }
}
// The fixed count replaces the library's own search for a number of passes, which would repeat
// slow cases until it had enough running time.
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ListTournaments(benchmark::State& state)
{
    if (!haveWorkspace(state)) {
        return;
    }
    // Opened once ahead of the loop, so that only the listing is timed.
    auto db = DocumentDb::open(workspacePath());
    WorkspaceRepository repository(*db);
    for (auto _ : state) {
        auto tournaments = repository.listTournaments();
        benchmark::DoNotOptimize(tournaments);
    }
}
BENCHMARK(BM_ListTournaments)->Unit(benchmark::kMillisecond)->Iterations(3);

// Lists the library and turns each document into a player. The figure less that of
// BM_ListLibraryDocuments is roughly the cost of the conversion.
void BM_ListLibraryPlayers(benchmark::State& state)
{
    if (!haveWorkspace(state)) {
        return;
    }
    auto db = DocumentDb::open(workspacePath());
    WorkspaceRepository repository(*db);
    for (auto _ : state) {
        QList<bv::core::DirectoryPlayer> players;
        for (const auto& document : repository.listDirectoryPlayers()) {
            players.append(bv::core::DirectoryPlayer::fromJson(document));
        }
        benchmark::DoNotOptimize(players);
    }
}
BENCHMARK(BM_ListLibraryPlayers)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same listing as in BM_ListLibraryPlayers, with the documents left as they come from the
// repository.
void BM_ListLibraryDocuments(benchmark::State& state)
{
    if (!haveWorkspace(state)) {
        return;
    }
    auto db = DocumentDb::open(workspacePath());
    WorkspaceRepository repository(*db);
    for (auto _ : state) {
        auto documents = repository.listDirectoryPlayers();
        benchmark::DoNotOptimize(documents);
    }
}
BENCHMARK(BM_ListLibraryDocuments)->Unit(benchmark::kMillisecond)->Iterations(3);

// The reading of library records alone, without the database.
void BM_ReadLibraryRecords(benchmark::State& state)
{
    // The 3,000 documents are made in memory before timing starts, so this case needs no workspace
    // and runs even when the variable is not set.
    std::vector<bv::store::Json> documents;
    for (int i = 0; i < 3000; ++i) {
        bv::core::TournamentPlayer player(QStringLiteral("Player %1, Name").arg(i), 1);
        player.fideId = QString::number(700000 + i);
        player.rating = 1500;
        player.club = QStringLiteral("Club");
        documents.push_back(bv::core::DirectoryPlayer(bv::core::newUuidV4(), player).toJson());
    }
    for (auto _ : state) {
        QList<bv::core::DirectoryPlayer> players;
        // Reserving up front keeps the regrowth of the list out of the figure.
        players.reserve(3000);
        for (const auto& document : documents) {
            players.append(bv::core::DirectoryPlayer::fromJson(document));
        }
        benchmark::DoNotOptimize(players);
    }
}
BENCHMARK(BM_ReadLibraryRecords)->Unit(benchmark::kMillisecond);

// Everything the start-up does before the window is shown: open, build the controller, first load.
void BM_OpenAndFirstLoad(benchmark::State& state)
{
    if (!haveWorkspace(state)) {
        return;
    }
    // QCoreApplication keeps references to argc and argv, so these locals are declared before it
    // and outlive it. Only one application object may exist at a time; as a local it is gone
    // before another case creates its own.
    int argc = 1;
    char name[] = "bench_startup";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    for (auto _ : state) {
        // Everything is built anew in each pass, as at a real start. The locals are destroyed in
        // reverse order, so the controller goes before the repository and the store it was given.
        auto db = DocumentDb::open(workspacePath());
        WorkspaceRepository repository(*db);
        bv::platform::MemorySecureStore secureStore;
        bv::store::WorkspaceController controller(repository, secureStore, QStringLiteral("https://service.example"));
        auto load = controller.loadState();
        // No event loop runs here, so a load that needed one to go on would block for good in
        // waitForFinished. Such a load ends the case with an error instead.
        if (!load.isFinished()) {
            state.SkipWithError("the first load did not finish at once");
            return;
        }
        load.waitForFinished();
        benchmark::DoNotOptimize(controller.tournaments());
    }
}
BENCHMARK(BM_OpenAndFirstLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

// The controller's load alone, over an open database.
void BM_Load(benchmark::State& state)
{
    if (!haveWorkspace(state)) {
        return;
    }
    int argc = 1;
    char name[] = "bench_startup";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    // Database and controller are set up once and shared by the passes, so from the second pass on
    // the controller loads over a state it has already loaded. BM_OpenAndFirstLoad is the case
    // that starts from nothing each time.
    auto db = DocumentDb::open(workspacePath());
    WorkspaceRepository repository(*db);
    bv::platform::MemorySecureStore secureStore;
    bv::store::WorkspaceController controller(repository, secureStore, QStringLiteral("https://service.example"));
    for (auto _ : state) {
        auto load = controller.loadState();
        load.waitForFinished();
        benchmark::DoNotOptimize(controller.tournaments());
    }
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
