// Pairing round 9 of a 300-player Dutch tournament: through the controller as the Rounds screen does
// (engine input, engine, validation, the store transaction), and the engine alone on the same input.
// The difference is what the application adds around the engine.
#include "core/testing/tournament_fixtures.h"
#include "core/tournament.h"
#include "engine/engine_api.h"
#include "files/trf/trf_writer.h"
#include "pairing/engine_binding.h"
#include "pairing/pair_and_store.h"
#include "pairing/pairing_engines.h"
#include "platform/memory_secure_store.h"
#include "rounds/round_lifecycle.h"
#include "store/document_db.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>

namespace {

using bv::core::Tournament;

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_pairing";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

void settle(QFuture<void> future)
{
    if (!future.isFinished()) {
        QEventLoop loop;
        QFutureWatcher<void> watcher;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        watcher.setFuture(future);
        loop.exec();
    }
    if (!future.isFinished()) {
        throw std::runtime_error("the operation did not finish");
    }
    future.waitForFinished();
}

// Eight published rounds of 300 rated players, nine planned.
Tournament eightRoundsPlayed()
{
    bv::core::fixtures::FixtureOptions options;
    options.players = 300;
    options.rounds = 8;
    options.plannedRounds = 9;
    options.seed = 9;
    return bv::core::fixtures::makeTournament(options);
}

// A workspace file holding the tournament, with the controller over it and the real engine installed.
struct Workspace
{
    Workspace()
    {
        if (!qEnvironmentVariableIsSet("BREVANTO_ENGINE")) {
            qputenv("BREVANTO_ENGINE", BV_ENGINE_LIBRARY);
        }
        db = bv::store::DocumentDb::open(dir.filePath(QStringLiteral("brevanto.db")));
        repository = std::make_unique<bv::store::WorkspaceRepository>(*db);
        controller = std::make_unique<bv::store::WorkspaceController>(
            *repository, secureStore, QStringLiteral("https://service.example"));
        bv::pairing::installPairingEngines(*controller);
        QList<Tournament> batch{eightRoundsPlayed()};
        repository->saveTournaments(batch);
        id = batch.first().id;
        settle(controller->loadState());
        controller->selectTournament(id);
    }

    QTemporaryDir dir;
    bv::platform::MemorySecureStore secureStore;
    std::unique_ptr<bv::store::DocumentDb> db;
    std::unique_ptr<bv::store::WorkspaceRepository> repository;
    std::unique_ptr<bv::store::WorkspaceController> controller;
    QString id;
};

void BM_PairAndStoreRoundNineOf300Players(benchmark::State& state)
{
    application();
    Workspace workspace;
    for (auto _ : state) {
        settle(bv::pairing::pairAndStoreRound(*workspace.controller));
        state.PauseTiming();
        const Tournament* paired = workspace.controller->listedTournament(workspace.id);
        if (paired->rounds.size() != 9) {
            state.SkipWithError("round 9 was not stored");
            break;
        }
        settle(bv::rounds::applyRoundAction(*workspace.controller, *paired, 9, bv::rounds::RoundAction::discard));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PairAndStoreRoundNineOf300Players)->Unit(benchmark::kMillisecond)->Iterations(10);

// The engine's own time for the same round: the reply to the same input text, in process.
void BM_EngineAloneRoundNineOf300Players(benchmark::State& state)
{
    const std::string input = bv::files::writeEngineInput(eightRoundsPlayed()).toStdString();
    for (auto _ : state) {
        const std::string reply = bv::engine::pairText(input);
        benchmark::DoNotOptimize(reply);
        if (reply.rfind("ERROR:", 0) == 0) {
            state.SkipWithError(reply.c_str());
            break;
        }
    }
}
BENCHMARK(BM_EngineAloneRoundNineOf300Players)->Unit(benchmark::kMillisecond)->Iterations(10);

// The binding's part: loading the library, the call in the worker and reading the reply.
void BM_EngineThroughTheBindingRoundNineOf300Players(benchmark::State& state)
{
    application();
    const QString input = bv::files::writeEngineInput(eightRoundsPlayed());
    for (auto _ : state) {
        const bv::pairing::EnginePairs pairs =
            bv::pairing::callNativePairingEngine(QStringLiteral(BV_ENGINE_LIBRARY), input);
        benchmark::DoNotOptimize(pairs);
    }
}
BENCHMARK(BM_EngineThroughTheBindingRoundNineOf300Players)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
