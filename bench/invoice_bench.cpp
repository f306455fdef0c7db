// The invoices of a large event: the PDF of an invoice of 100 lines (laid out and written, as
// "Draft PDF" and "Download PDF" do), and the local read of the invoices list when 2,000 issued
// invoices and 500 drafts of several tournaments are stored.

#include "bench/bench_run.h"
#include "finance/invoices/invoice_pdf.h"
#include "finance/invoices/invoice_service.h"
#include "finance/invoices/testing/invoice_fixtures.h"
#include "platform/memory_secure_store.h"
#include "reports/report_assets.h"
#include "store/account_session.h"
#include "store/testing/event_loop_waits.h"
#include "store/testing/memory_service_storage.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace bv::finance::invoices;
using namespace bv::finance::invoices::testing;

// The first call loads the fonts from the folder compiled in as BV_ASSETS_DIR; the function-local
// static keeps them, so later calls return a reference to the same set.
const bv::reports::layout::ReportFonts& fonts()
{
    static const bv::reports::layout::ReportFonts loaded = bv::reports::loadReportFonts(QStringLiteral(BV_ASSETS_DIR));
    return loaded;
}

// The draft and the issued invoice are made once before the loop, so an iteration builds the PDF
// from ready data.
void invoicePdfOf100Lines(benchmark::State& state)
{
    bv::finance::InvoiceDraft d = draft();
    d.language = QStringLiteral("hu");
    d.lines.clear();
    for (int i = 1; i <= 100; ++i) {
        d.lines.append(line(QString::fromUtf8("Nevezési díj · Ifjúsági csoport, %1. tábla").arg(i),
                            1270 + i,
                            1 + i % 3,
                            i % 4 == 0 ? 5.5 : 27));
    }
    const bv::finance::IssuedInvoice invoice = issued(d, QStringLiteral("INV-2025-0100"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(buildInvoicePdf(invoice.draft, invoice, fonts()));
    }
}
BENCHMARK(invoicePdfOf100Lines)->Unit(benchmark::kMillisecond);

// Storage is filled before the timed loop, which then reads one tournament's invoices and drafts
// out of the mixed records.
void invoicesListRead(benchmark::State& state)
{
    bv::store::testing::MemoryServiceStorage storage;
    bv::platform::MemorySecureStore secure;
    bv::store::AccountSession session(storage, secure, QStringLiteral("http://127.0.0.1:9"));
    const QString tournaments[] = {TournamentA, TournamentB, uuid(9003), uuid(9004)};
    for (int i = 0; i < 2000; ++i) {
        // The ids are seeded from 10000 here and from 20000 for the drafts, so the two ranges stay
        // apart. With i % 4 picking the tournament, 500 of the 2,000 invoices and 125 of the 500
        // drafts fall to TournamentA. The minute is padded to two digits and repeats after 60
        // invoices: number 65 gets 10:05.
        const bv::finance::IssuedInvoice invoice =
            issued(draft(10000 + i, tournaments[i % 4]),
                   QStringLiteral("INV-%1").arg(i),
                   QStringLiteral("2025-05-01T10:%1:00.000Z").arg(i % 60, 2, 10, QLatin1Char('0')));
        storage.set(QString::fromLatin1(IssuedStore), invoice.draft.id, invoice.toJson());
    }
    for (int i = 0; i < 500; ++i) {
        const bv::finance::InvoiceDraft d = draft(20000 + i, tournaments[i % 4]);
        storage.set(QString::fromLatin1(DraftsStore), d.id, d.toJson());
    }
    const InvoiceService service(session);
    for (auto _ : state) {
        // Both reads are started before either is waited for, so an iteration times them together
        // and not one after the other.
        auto issuedRead = service.loadIssuedInvoices(TournamentA, false);
        auto draftsRead = service.loadDrafts(TournamentA);
        bv::store::testing::waitFor(issuedRead);
        bv::store::testing::waitFor(draftsRead);
        benchmark::DoNotOptimize(issuedRead.result().items.size() + draftsRead.result().items.size());
    }
}
BENCHMARK(invoicesListRead)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The platform plugin is chosen when the application object is constructed, so the default
    // must be set before that. A value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    const int status = bv::bench::runSpecifiedBenchmarks();
    benchmark::Shutdown();
    return status;
}
