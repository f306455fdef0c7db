// The offline FIDE list at full size: the whole download and indexing of a generated list (2,000,000
// players by default, BV_FIDE_BENCH_PLAYERS to change) from a local service, the size of the file it
// makes, and first pages of surname prefix searches sorted by name and by rating.
#include "players/fide/fide_fetch.h"
#include "players/fide/offline_fide_list_controller.h"
#include "players/fide/offline_fide_search.h"
#include "players/fide/offline_fide_storage.h"
#include "players/fide/testing/fake_fide_service.h"
#include "store/service_client.h"
#include "store/testing/event_loop_waits.h"
#include "store/testing/fake_service.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>

namespace {

using namespace bv::players::fide;

qint64 playerCount()
{
    // An unset variable, text that is not a number and a value too large for int all read as 0,
    // and so give the default, as a negative number does.
    const qint64 configured = qEnvironmentVariableIntValue("BV_FIDE_BENCH_PLAYERS");
    return configured > 0 ? configured : 2000000;
}

// The local service on a thread of its own, so that serving pages does not wait for the client.
class ServiceThread final : public QThread
{
public:
    // Hides QThread::start() and returns only once run() has published the address. The player
    // count is stored before the thread exists, so run() can read it without the lock. The
    // predicate covers a notification that comes before the wait begins: the address is then
    // already set and the wait ends at once.
    QString start(qint64 players)
    {
        m_players = players;
        QThread::start();
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [this] { return !m_url.isEmpty(); });
        return m_url;
    }

protected:
    void run() override
    {
        // Built here and not as members, so that both belong to this thread and are served by its
        // event loop. They are destroyed when exec() returns, the FIDE part before the service it
        // refers to.
        bv::store::testing::FakeService service;
        testing::FakeFideService fide(service);
        fide.setGeneratedPlayers(m_players);
        fide.setDownloadPageSize(10000);
        {
            std::lock_guard lock(m_mutex);
            m_url = service.baseUrl();
        }
        // Notified after the lock is released, so the woken thread does not have to wait for the
        // mutex again.
        m_ready.notify_all();
        // Keeps the service answering until quit() is called from the destructor of
        // DownloadedList.
        exec();
    }

private:
    qint64 m_players = 0;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    QString m_url;
};

// The downloaded list, made once for all benchmarks of the run.
struct DownloadedList
{
    DownloadedList()
    {
        // QCoreApplication keeps references to argc and argv for its whole life, so they must not
        // be locals that end with this constructor.
        static int argc = 1;
        static char name[] = "bench_fide";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) {
            application = std::make_unique<QCoreApplication>(argc, argv);
        }
        http = std::make_unique<bv::store::HttpClient>();
        const QString url = service.start(playerCount());
        storage = std::make_unique<OfflineFideStorage>(folder.path());
        // The fetcher uses the HTTP client through this object, so the client must outlive the
        // controller; the address is copied into it. Each request may take up to 60 seconds.
        controller = std::make_unique<OfflineFideListController>(*storage, [this, url](const QString& path, const FideQuery& query) {
            return fetchFideJson(*http, url, path, query, std::chrono::milliseconds(60000));
        });
        QElapsedTimer timer;
        timer.start();
        QObject::connect(controller.get(), &OfflineFideListController::changed, [this, &timer] {
            // Notes only the first moment at which every player has arrived. The test for a count
            // above 0 keeps 0 of 0, before the total is known, from passing as complete. The time
            // from here to downloadSeconds is the work that follows the last page.
            if (pagesSeconds == 0 && controller->playerCount() > 0 && controller->downloadedCount() == controller->playerCount()) {
                pagesSeconds = static_cast<double>(timer.elapsed()) / 1000.0;
            }
        });
        // Waits at most 30 minutes (1,800,000 ms) for the whole download.
        bv::store::testing::waitFor(controller->downloadOfflineFideList(), 30 * 60 * 1000);
        downloadSeconds = static_cast<double>(timer.elapsed()) / 1000.0;
        generation = controller->activeGeneration().value_or(QString());
        // A file that does not exist has size 0, so a failed download shows as 0 MB beside the
        // error text.
        fileBytes = QFileInfo(folder.filePath(offlineListDatabaseName(generation))).size();
        std::fprintf(stderr, "downloaded %lld players in %.1f s (pages stored after %.1f s), error: %s; file %.1f MB\n",
                     static_cast<long long>(controller->downloadedCount()), downloadSeconds, pagesSeconds,
                     controller->errorText().value_or(QStringLiteral("none")).toUtf8().constData(),
                     static_cast<double>(fileBytes) / 1e6);
    }
    // The order matters: the controller refers to the storage and its fetcher to the HTTP client,
    // so it goes first. The service thread is stopped last and waited for, because a QThread must
    // not be destroyed while it is still running.
    ~DownloadedList()
    {
        controller.reset();
        storage.reset();
        http.reset();
        service.quit();
        service.wait();
    }

    // Declared first and so destroyed last, after the other members that are Qt objects.
    std::unique_ptr<QCoreApplication> application;
    ServiceThread service;
    QTemporaryDir folder;
    std::unique_ptr<bv::store::HttpClient> http;
    std::unique_ptr<OfflineFideStorage> storage;
    std::unique_ptr<OfflineFideListController> controller;
    QString generation;
    double downloadSeconds = 0;
    double pagesSeconds = 0;
    qint64 fileBytes = 0;
};

// The first caller pays for the download, whichever benchmark that is, so a filtered run that uses
// the list downloads it too.
DownloadedList& list()
{
    static DownloadedList downloaded;
    return downloaded;
}

// Registered first and run once, so the construction of the list falls inside the timed loop. If
// the list already exists, the loop times little more than a lookup, while the counters still give
// the figures noted during the download.
void BM_DownloadAndIndex(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(list().generation);
    }
    state.counters["players"] = static_cast<double>(list().controller->downloadedCount());
    state.counters["seconds"] = list().downloadSeconds;
    state.counters["pages_seconds"] = list().pagesSeconds;
    state.counters["file_MB"] = static_cast<double>(list().fileBytes) / 1e6;
}
BENCHMARK(BM_DownloadAndIndex)->Iterations(1)->Unit(benchmark::kSecond);

// Starts a new search in each iteration and times it until its result is there. The row count of
// the last one becomes a counter, which shows whether the query found anything. The query is
// decoded as UTF-8 because some of the names have letters outside ASCII.
void searchFirstPage(benchmark::State& state, const char* query, bv::core::PlayerLibrarySort sort, bool descending)
{
    DownloadedList& downloaded = list();
    qsizetype rows = 0;
    for (auto _ : state) {
        QFuture<QList<bv::core::Json>> search
            = searchOfflineFideList(*downloaded.storage, downloaded.generation, QString::fromUtf8(query), descending, QString(), 0, sort);
        bv::store::testing::waitFor(search, 60000);
        rows = search.result().size();
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_SurnamePrefixByName(benchmark::State& state)
{
    searchFirstPage(state, "Kovác", bv::core::PlayerLibrarySort::name, false);
}
BENCHMARK(BM_SurnamePrefixByName)->Unit(benchmark::kMillisecond);

void BM_SurnamePrefixByRating(benchmark::State& state)
{
    searchFirstPage(state, "Kovác", bv::core::PlayerLibrarySort::standard, true);
}
BENCHMARK(BM_SurnamePrefixByRating)->Unit(benchmark::kMillisecond);

void BM_FullSurnameByRating(benchmark::State& state)
{
    searchFirstPage(state, "Müller", bv::core::PlayerLibrarySort::standard, true);
}
BENCHMARK(BM_FullSurnameByRating)->Unit(benchmark::kMillisecond);

void BM_ShortPrefixByName(benchmark::State& state)
{
    searchFirstPage(state, "Ma", bv::core::PlayerLibrarySort::name, true);
}
BENCHMARK(BM_ShortPrefixByName)->Unit(benchmark::kMillisecond);

// Sorts by blitz, where the other rating searches sort by standard.
void BM_TwoWordsByRating(benchmark::State& state)
{
    searchFirstPage(state, "Nguyễn Minh", bv::core::PlayerLibrarySort::blitz, true);
}
BENCHMARK(BM_TwoWordsByRating)->Unit(benchmark::kMillisecond);

void BM_WholeListByRating(benchmark::State& state)
{
    searchFirstPage(state, "", bv::core::PlayerLibrarySort::standard, true);
}
BENCHMARK(BM_WholeListByRating)->Unit(benchmark::kMillisecond);

} // namespace
