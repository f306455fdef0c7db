// The window while the service sends a huge answer: the longest time the UI thread's event loop
// stands still (the gap between the ticks of a 0 ms timer) while
//  - an answer streamed without a length runs 200 MB past the cap of a download page;
//  - list answers near their caps are refused: the administrator's accounts page, a tournament's
//    invoices and the public pages;
//  - the longest lists the client accepts are stored into the workspace database: 10,000 invoices
//    of one tournament, 10,000 public pages.
// Goal: no stall over 50 ms. The local service runs on a thread of its own, so that only the
// client's work lands on the UI thread. A case that cannot run (the service does not answer as
// expected) fails the program.

#include "admin/admin_client.h"
#include "bench/bench_run.h"
#include "core/delay_timer.h"
#include "core/uuid.h"
#include "finance/invoices/invoice_service.h"
#include "finance/invoices/testing/invoice_fixtures.h"
#include "platform/memory_secure_store.h"
#include "publishing/publication_controller.h"
#include "store/account_client.h"
#include "store/account_services.h"
#include "store/account_session.h"
#include "store/document_db.h"
#include "store/repository_service_storage.h"
#include "store/service_client.h"
#include "store/testing/event_loop_waits.h"
#include "store/testing/fake_service.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using namespace bv;
using store::testing::FakeService;
using store::testing::FakeServiceThread;

constexpr double StallGoalMs = 50;
const QString Email = QStringLiteral("ada@example.com");
const QString Password = QStringLiteral("correct horse battery");

// Runs the event loop until the future has finished, measuring the longest gap between the ticks
// of a 0 ms timer: the longest step the UI thread took meanwhile.
template <typename T>
qint64 longestStallUntil(const QFuture<T>& future)
{
    QElapsedTimer sinceTick;
    qint64 longest = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { longest = std::max(longest, sinceTick.restart()); });
    sinceTick.start();
    ticker.start(0);
    if (!store::testing::waitFor(future, 120000)) {
        throw std::runtime_error("the call did not finish");
    }
    return std::max(longest, sinceTick.elapsed());
}

// The sentence of the failure, or empty.
template <typename T>
QString failureOf(QFuture<T> future)
{
    try {
        future.waitForFinished();
    } catch (const std::exception& error) {
        return store::userErrorMessage(error);
    }
    return {};
}

void cannotRun(benchmark::State& state, const QString& why)
{
    state.SkipWithError(qPrintable(why));
}

void report(benchmark::State& state, double longest)
{
    state.counters["longest_stall_ms"] = longest;
    state.counters["goal_ms"] = StallGoalMs;
}

void BM_StreamedAnswerPastTheCapOfAPage(benchmark::State& state)
{
    FakeServiceThread service;
    const QByteArray body(200 << 20, ' ');
    store::HttpClient client;
    store::HttpRequest request;
    request.url = store::apiUri(service.baseUrl(), QStringLiteral("players"));
    request.timeLimit = std::chrono::milliseconds(60000);
    request.answerLimit = store::PageAnswerLimit;
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        service.configure([&](FakeService& s) {
            s.addFault({"GET", QStringLiteral("players"), FakeService::FaultKind::Chunked, 0, 1, 0, body});
        });
        state.ResumeTiming();
        QFuture<store::HttpResponse> answer = client.send(request);
        longest = std::max(longest, double(longestStallUntil(answer)));
        if (!answer.result().tooLarge) {
            cannotRun(state, QStringLiteral("the answer was not cut off at the cap"));
            break;
        }
    }
    report(state, longest);
}
BENCHMARK(BM_StreamedAnswerPastTheCapOfAPage)->Unit(benchmark::kMillisecond)->Iterations(3);

// A session signed in to the service on its thread, over the workspace database in a folder.
struct SignedInSession
{
    explicit SignedInSession(FakeServiceThread& service, bool admin = false)
    {
        service.configure([admin](FakeService& s) {
            s.addAccount(Email, Password);
            s.setAdmin(Email, admin);
        });
        db = store::DocumentDb::open(folder.filePath(QStringLiteral("brevanto.db")));
        repository = std::make_unique<store::WorkspaceRepository>(*db);
        storage = std::make_unique<store::RepositoryServiceStorage>(*repository);
        session = std::make_unique<store::AccountSession>(*storage, secureStore, service.baseUrl());
        store::ServiceTimeLimits limits;
        limits.invoices = limits.admin = std::chrono::milliseconds(60000);
        session->setTimeLimits(limits);
        tracker = std::make_unique<store::AccountActivityTracker>(*session);
        client = std::make_unique<store::AccountClient>(*session);
        if (!store::testing::waitFor(client->signInWithPassword(Email, Password), 30000) || !session->isSignedIn()
            || (admin && !store::testing::spinUntil([&] { return tracker->isAdmin(); }, 30000))) {
            throw std::runtime_error("the session could not sign in");
        }
    }

    QTemporaryDir folder;
    std::unique_ptr<store::DocumentDb> db;
    std::unique_ptr<store::WorkspaceRepository> repository;
    std::unique_ptr<store::RepositoryServiceStorage> storage;
    platform::MemorySecureStore secureStore;
    std::unique_ptr<store::AccountSession> session;
    std::unique_ptr<store::AccountActivityTracker> tracker;
    std::unique_ptr<store::AccountClient> client;
};

// 30,000 accounts of the sample fill an accounts answer up to its 16 MiB cap.
void BM_AccountsAnswerNearItsCapIsRefused(benchmark::State& state)
{
    FakeServiceThread service;
    service.configure([](FakeService& s) { s.setAdminAccounts(FakeService::sampleAccounts(30000, s.adminTime())); });
    SignedInSession signedIn(service, true);
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        service.configure(
            [](FakeService& s) { s.addFault({"GET", QStringLiteral("admin/dashboard"), FakeService::FaultKind::WholeList}); });
        state.ResumeTiming();
        QFuture<admin::AdminAccountsPage> page = admin::fetchAdminAccounts(*signedIn.tracker, "all", "all", 0, {}, "active");
        longest = std::max(longest, double(longestStallUntil(page)));
        if (failureOf(page) != QStringLiteral("The service sent more accounts than a page holds. Try again.")) {
            cannotRun(state, QStringLiteral("the answer was not refused by its bound: ") + failureOf(page));
            break;
        }
    }
    report(state, longest);
}
BENCHMARK(BM_AccountsAnswerNearItsCapIsRefused)->Unit(benchmark::kMillisecond)->Iterations(3);

// Arg: the invoices the service lists for the tournament (70,000 fill the 64 MiB cap; 10,000 is
// the most a refresh stores).
void BM_InvoicesListOfATournament(benchmark::State& state)
{
    using namespace finance::invoices;
    const int count = int(state.range(0));
    FakeServiceThread service;
    service.configure([count](FakeService& s) {
        for (int i = 1; i <= count; ++i) {
            s.putInvoice(testing::issued(testing::draft(i), QStringLiteral("A-%1").arg(i)).toJson());
        }
    });
    SignedInSession signedIn(service);
    InvoiceService invoices(*signedIn.session);
    double longest = 0;
    for (auto _ : state) {
        QFuture<StoredIssuedInvoices> listed = invoices.loadIssuedInvoices(testing::TournamentA, true);
        longest = std::max(longest, double(longestStallUntil(listed)));
        const bool refused = count > MaxListedInvoices;
        if (refused != !failureOf(listed).isEmpty() || (!refused && listed.result().items.size() != count)) {
            cannotRun(state, QStringLiteral("the list was not handled: ") + failureOf(listed));
            break;
        }
    }
    report(state, longest);
}
BENCHMARK(BM_InvoicesListOfATournament)->Arg(70000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Arg: the public pages the service lists (135,000 fill the 16 MiB cap; 10,000 is the most a
// fetch stores).
void BM_PublicPagesList(benchmark::State& state)
{
    const int count = int(state.range(0));
    FakeServiceThread service;
    service.configure([count](FakeService& s) {
        s.addAccount(Email, Password);
        for (int i = 0; i < count; ++i) {
            s.setPublication(core::newUuidV4(), FakeService::Publication{1, 1, QStringLiteral("2025-05-01T10:00:00.000Z"), {}});
        }
    });
    QTemporaryDir folder;
    auto db = store::DocumentDb::open(folder.filePath(QStringLiteral("brevanto.db")));
    store::WorkspaceRepository repository(*db);
    platform::MemorySecureStore secureStore;
    store::WorkspaceController workspace(repository, secureStore, service.baseUrl());
    publishing::installPublicationController(workspace, [] { return std::make_unique<core::ManualDelayTimer>(); });
    publishing::PublicationController& publications = *publishing::publicationController(workspace);
    if (!store::testing::waitFor(workspace.accountClient().signInWithPassword(Email, Password), 30000)
        || !store::testing::waitFor(workspace.loadState(), 30000)) {
        cannotRun(state, QStringLiteral("the workspace could not sign in"));
        return;
    }
    double longest = 0;
    for (auto _ : state) {
        QFuture<void> fetched = publications.refreshPublications();
        longest = std::max(longest, double(longestStallUntil(fetched)));
        const bool refused = count > publishing::MaxListedPublications;
        if (refused != bool(publications.lastError())
            || (!refused && publications.records().size() != std::size_t(count))) {
            cannotRun(state, QStringLiteral("the list was not handled"));
            break;
        }
    }
    report(state, longest);
}
BENCHMARK(BM_PublicPagesList)->Arg(135000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    return bv::bench::runBenchmarkProgram(argc, argv);
}
