// The daily check of FIDE-linked players on the large start-up workspace: how long it holds the UI
// thread when it starts (the shell starts it as the window first shows, so this time delays the first
// paint), and how long until its plan of the workspace is ready. Run bench_make_workspace <folder>
// first and point BREVANTO_BENCH_WORKSPACE at the brevanto.db it wrote.
#include "platform/memory_secure_store.h"
#include "players/fide/linked_fide_refresh.h"
#include "store/document_db.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFutureWatcher>

#include <benchmark/benchmark.h>

namespace {

void BM_LinkedFideCheckStart(benchmark::State& state)
{
    const QString path = qEnvironmentVariable("BREVANTO_BENCH_WORKSPACE");
    if (path.isEmpty()) {
        state.SkipWithError("set BREVANTO_BENCH_WORKSPACE to a brevanto.db written by bench_make_workspace");
        return;
    }
    int argc = 1;
    char name[] = "bench_linked_fide_check";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    auto db = bv::store::DocumentDb::open(path);
    bv::store::WorkspaceRepository repository(*db);
    bv::platform::MemorySecureStore secureStore;
    // No service answers here: the lookups fail at once, and the check waits 15 minutes.
    bv::store::WorkspaceController controller(repository, secureStore, QStringLiteral("http://127.0.0.1:9"));
    controller.loadState().waitForFinished();
    qint64 linked = 0;
    for (const auto& record : controller.libraryPlayers()) {
        linked += record.player().fideId.isEmpty() ? 0 : 1;
    }
    state.counters["library"] = static_cast<double>(controller.libraryPlayers().size());
    state.counters["linked"] = static_cast<double>(linked);
    for (auto _ : state) {
        controller.setLastFideCheckSignature(std::nullopt);
        controller.setNextFideCheckTime(std::nullopt);
        QElapsedTimer clock;
        clock.start();
        QFuture<void> check = bv::players::fide::checkLinkedFidePlayers(controller);
        const double onUiThread = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        if (!check.isFinished()) {
            QEventLoop loop;
            QFutureWatcher<void> watcher;
            QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
            watcher.setFuture(check);
            loop.exec();
        }
        state.counters["untilDone_ms"] = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(onUiThread);
    }
}
BENCHMARK(BM_LinkedFideCheckStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
