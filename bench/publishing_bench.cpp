#include "bench/bench_run.h"
#include "core/delay_timer.h"
#include "core/testing/tournament_fixtures.h"
#include "platform/memory_secure_store.h"
#include "publishing/public_page_payload.h"
#include "publishing/publication_controller.h"
#include "store/account_client.h"
#include "store/account_session.h"
#include "store/document_db.h"
#include "store/testing/event_loop_waits.h"
#include "store/testing/fake_service.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

using namespace bv;

template <typename T>
void settle(QFuture<T> future)
{
    if (!store::testing::waitFor(future, 60000)) {
        throw std::runtime_error("the operation did not finish");
    }
    future.waitForFinished();
}

// The page of a 300-player Swiss tournament after 11 rounds: a deep copy, the cut at the first
// draft, the standings with their tie-breaks and the ordered JSON of every game. The target is 20 ms.
void BM_PublicPagePayloadOf300PlayersAnd11Rounds(benchmark::State& state)
{
    const core::Tournament tournament = core::fixtures::makeTournament(300, 11);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const core::Json payload = publishing::buildPublicPagePayload(tournament);
        benchmark::DoNotOptimize(payload);
        bytes = payload.dump().size();
    }
    state.counters["payload_bytes"] = double(bytes);
}
BENCHMARK(BM_PublicPagePayloadOf300PlayersAnd11Rounds)->Unit(benchmark::kMillisecond);

// An update tick of a published, up-to-date 300-player tournament: the evaluation of the outbox,
// conflicts and versions finds nothing, and no request goes out ("requests" must stay 0).
void BM_UpdateTickWithNothingPending(benchmark::State& state)
{
    QTemporaryDir dir;
    store::testing::FakeService service;
    auto db = store::DocumentDb::open(dir.filePath(QStringLiteral("brevanto.db")));
    store::WorkspaceRepository repository(*db);
    platform::MemorySecureStore secureStore;
    store::WorkspaceController workspace(repository, secureStore, service.baseUrl());
    core::ManualDelayTimer* timer = nullptr;
    publishing::installPublicationController(workspace, [&timer] {
        auto manual = std::make_unique<core::ManualDelayTimer>();
        timer = manual.get();
        return manual;
    });
    publishing::PublicationController& publications = *publishing::publicationController(workspace);

    service.addAccount(QStringLiteral("ada@example.com"), QStringLiteral("correct horse battery"));
    settle(workspace.accountClient().signInWithPassword(QStringLiteral("ada@example.com"),
                                                        QStringLiteral("correct horse battery")));
    QList<core::Tournament> batch{core::fixtures::makeTournament(300, 11)};
    repository.saveTournaments(batch);
    settle(workspace.loadState());
    settle(workspace.synchronize());
    settle(publications.publishTournamentGroup({workspace.tournaments().first()}));

    qsizetype requests = 0;
    for (auto _ : state) {
        state.PauseTiming();
        settle(publications.refreshPublications()); // leaves a tick scheduled at once
        service.clearRequests();
        state.ResumeTiming();
        timer->fire();
        settle(publications.whenIdle());
        state.PauseTiming();
        requests += service.requests().size();
        state.ResumeTiming();
    }
    state.counters["requests"] = double(requests);
}
BENCHMARK(BM_UpdateTickWithNothingPending)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    return bv::bench::runBenchmarkProgram(argc, argv);
}
