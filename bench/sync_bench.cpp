#include "bench/bench_run.h"
#include "core/series.h"
#include "core/tournament.h"
#include "core/uuid.h"
#include "platform/memory_secure_store.h"
#include "store/account_client.h"
#include "store/account_session.h"
#include "store/document_db.h"
#include "store/repository_service_storage.h"
#include "store/service_client.h"
#include "store/testing/fake_service.h"
#include "store/testing/memory_service_storage.h"
#include "store/workspace_repository.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>

namespace {

using bv::core::Json;

// Runs the event loop until the future finishes, as the application's loop would: a polling wait
// (QTest::qWaitFor naps 10 ms between rounds) would put its naps into every request's round trip.
template <typename T>
T settle(QFuture<T> future)
{
    if (!future.isFinished()) {
        QEventLoop loop;
        QFutureWatcher<T> watcher;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        watcher.setFuture(future);
        loop.exec();
    }
    if (!future.isFinished()) {
        throw std::runtime_error("the synchronization did not finish");
    }
    if constexpr (std::is_void_v<T>) {
        future.waitForFinished();
    } else {
        return future.result();
    }
}

// The mean time of one run of a case that ran as it should and the time it must stay under,
// printed after all cases.
struct Figure
{
    double totalMs = 0;
    int runs = 0;
    double goalMs = 0;
};
std::map<std::string, Figure>& figures()
{
    static std::map<std::string, Figure> all;
    return all;
}

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_sync";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// The floor under every upload: one request and its answer against the local service, 500 in a row,
// each waiting for the one before (the synchronization uploads strictly one at a time).
void BM_FiveHundredRoundTrips(benchmark::State& state)
{
    application();
    bv::store::testing::FakeService service;
    bv::store::HttpClient client;
    bv::store::HttpRequest request;
    request.url = QUrl(service.baseUrl() + QStringLiteral("/api/v1/me"));
    if (state.range(0) == 1) {
        request.method = "PUT";
        request.body = QByteArray(300, 'x');
    }
    for (auto _ : state) {
        for (int i = 0; i < 500; ++i) {
            benchmark::DoNotOptimize(settle(client.send(request)).status);
        }
    }
}
BENCHMARK(BM_FiveHundredRoundTrips)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor under the uploads as the run sends them: 500 uploads against the local service with
// the given number in flight, each answer taken in order.
void BM_FiveHundredRoundTripsInFlightTogether(benchmark::State& state)
{
    application();
    bv::store::testing::FakeService service;
    bv::store::HttpClient client;
    bv::store::HttpRequest request;
    request.url = QUrl(service.baseUrl() + QStringLiteral("/api/v1/me"));
    request.method = "PUT";
    request.body = QByteArray(300, 'x');
    const auto window = static_cast<qsizetype>(state.range(0));
    for (auto _ : state) {
        QList<QFuture<bv::store::HttpResponse>> calls;
        for (qsizetype answered = 0; answered < 500; ++answered) {
            while (calls.size() < 500 && calls.size() - answered < window) {
                calls.append(client.send(request));
            }
            benchmark::DoNotOptimize(settle(calls[answered]).status);
        }
    }
}
BENCHMARK(BM_FiveHundredRoundTripsInFlightTogether)->Arg(6)->Unit(benchmark::kMillisecond)->Iterations(3);

const char Memory[] = "500 records synchronized in memory";
const char Database[] = "500 records synchronized into the database file";

void record(const char* figure, qint64 nanoseconds)
{
    Figure& f = figures()[figure];
    f.totalMs += static_cast<double>(nanoseconds) / 1e6;
    ++f.runs;
    f.goalMs = 200;
}

// A workspace of 500 changed records (players, series and tournaments) uploads to the local service
// and downloads the service's copy back: the whole synchronization run.
void BM_SynchronizeFiveHundredRecords(benchmark::State& state)
{
    application();
    const char* kinds[] = {"player", "series", "tournament"};
    for (auto _ : state) {
        state.PauseTiming();
        bv::store::testing::FakeService service;
        bv::store::testing::MemoryServiceStorage storage;
        bv::platform::MemorySecureStore secureStore;
        bv::store::AccountSession session(storage, secureStore, service.baseUrl());
        bv::store::AccountClient client(session);
        service.addAccount(QStringLiteral("ada@example.com"), QStringLiteral("correct horse battery"));
        settle(client.signInWithPassword(QStringLiteral("ada@example.com"), QStringLiteral("correct horse battery")));
        for (int i = 0; i < 500; ++i) {
            const QString id = bv::core::newUuidV4();
            Json document =
                Json{{"id", id.toStdString()}, {"name", QStringLiteral("Record %1 Erdős").arg(i).toStdString()}};
            storage.queueWrite(QString::fromLatin1(kinds[i % 3]), id, document);
        }
        state.ResumeTiming();

        QElapsedTimer clock;
        clock.start();
        const QString result = settle(session.synchronize());
        const qint64 elapsed = clock.nsecsElapsed();
        benchmark::DoNotOptimize(result);
        if (result != QStringLiteral("500 changes synchronized.")) {
            state.SkipWithError("the run did not synchronize every record");
            break;
        }
        record(Memory, elapsed);
    }
}
BENCHMARK(BM_SynchronizeFiveHundredRecords)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same run against the workspace database file, as the application runs it, with documents its
// readers and validators accept: the goal is under 200 ms.
void BM_SynchronizeFiveHundredRecordsIntoTheDatabase(benchmark::State& state)
{
    application();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        auto db = bv::store::DocumentDb::open(dir.filePath(QStringLiteral("brevanto.db")));
        bv::store::WorkspaceRepository repository(*db);
        bv::store::RepositoryServiceStorage storage(repository);
        bv::store::testing::FakeService service;
        bv::platform::MemorySecureStore secureStore;
        bv::store::AccountSession session(storage, secureStore, service.baseUrl());
        bv::store::AccountClient client(session);
        service.addAccount(QStringLiteral("ada@example.com"), QStringLiteral("correct horse battery"));
        settle(client.signInWithPassword(QStringLiteral("ada@example.com"), QStringLiteral("correct horse battery")));
        db->transaction([&](bv::store::Transaction& t) {
            for (int i = 0; i < 500; ++i) {
                const QString name = QStringLiteral("Record %1 Erdős").arg(i);
                if (i % 3 == 0) {
                    const QString id = bv::core::newUuidV4();
                    repository.writeRecord(t,
                                           QStringLiteral("player"),
                                           id,
                                           bv::store::libraryRecordJson(id, bv::core::TournamentPlayer(name, 1)));
                } else if (i % 3 == 1) {
                    const bv::core::Series series = bv::core::createSeries(name);
                    repository.writeRecord(t, QStringLiteral("series"), series.id, series.toJson());
                } else {
                    const bv::core::Tournament tournament(name);
                    repository.writeRecord(t, QStringLiteral("tournament"), tournament.id, tournament.toJson());
                }
            }
        });
        state.ResumeTiming();

        QElapsedTimer clock;
        clock.start();
        const QString result = settle(session.synchronize());
        const qint64 elapsed = clock.nsecsElapsed();
        benchmark::DoNotOptimize(result);
        if (result != QStringLiteral("500 changes synchronized.") || db->count("tournaments") != 166
            || db->count("outbox") != 0) {
            state.SkipWithError("the run did not synchronize every record");
            break;
        }
        record(Database, elapsed);
    }
}
BENCHMARK(BM_SynchronizeFiveHundredRecordsIntoTheDatabase)->Unit(benchmark::kMillisecond)->Iterations(3);

// The longest time the event loop waits while a run applies the largest page a service may send
// (1,000 library records) into the workspace database: the window repaints between the slices.
void BM_LongestStallOfTheLargestDownloadPage(benchmark::State& state)
{
    application();
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        auto db = bv::store::DocumentDb::open(dir.filePath(QStringLiteral("brevanto.db")));
        bv::store::WorkspaceRepository repository(*db);
        bv::store::RepositoryServiceStorage storage(repository);
        bv::store::testing::FakeService service;
        bv::platform::MemorySecureStore secureStore;
        bv::store::AccountSession session(storage, secureStore, service.baseUrl());
        bv::store::AccountClient client(session);
        service.addAccount(QStringLiteral("ada@example.com"), QStringLiteral("correct horse battery"));
        settle(client.signInWithPassword(QStringLiteral("ada@example.com"), QStringLiteral("correct horse battery")));
        Json page = Json::array();
        for (int i = 0; i < 1000; ++i) {
            const QString id = bv::core::newUuidV4();
            page.push_back(Json{{"id", id.toStdString()},
                                {"version", 1},
                                {"document",
                                 bv::store::libraryRecordJson(
                                     id, bv::core::TournamentPlayer(QStringLiteral("Player %1 Erdős").arg(i), 1))},
                                {"deleted", false}});
        }
        service.addFault({"GET",
                          QStringLiteral("players"),
                          bv::store::testing::FakeService::FaultKind::RawBody,
                          0,
                          1,
                          0,
                          QByteArray::fromStdString(page.dump())});
        QElapsedTimer sinceTick;
        qint64 stall = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] { stall = std::max(stall, sinceTick.restart()); });
        state.ResumeTiming();

        sinceTick.start();
        ticker.start(0);
        const QString result = settle(session.synchronize());
        ticker.stop();
        benchmark::DoNotOptimize(result);
        if (result != QStringLiteral("Your workspace is up to date.") || db->count("players") != 1000) {
            state.SkipWithError("the run did not store the page");
            break;
        }
        longest = std::max(longest, static_cast<double>(stall));
    }
    state.counters["longest_stall_ms"] = longest;
}
BENCHMARK(BM_LongestStallOfTheLargestDownloadPage)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    // A case that cannot run fails the whole program, so that a script never takes a missing figure
    // for a good one.
    const int status = bv::bench::runSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [name, figure] : figures()) {
        std::printf("%s: %.0f ms (goal: under %.0f ms)\n", name.c_str(), figure.totalMs / figure.runs, figure.goalMs);
    }
    return status;
}
