// The report PDFs at tournament sizes an arbiter meets: the standings of 300 players (target under
// 300 ms) and the cross table of 400 players and 15 rounds (target under 1.5 s), each laid out and
// written to PDF bytes; plus the longest stall of the UI thread while a save action builds the
// cross table (target: no stall over 100 ms), measured by a 5 ms timer on the UI thread.
#include "bench/bench_run.h"
#include "core/testing/tournament_fixtures.h"
#include "platform/fake/fake_file_dialogs.h"
#include "reports/cross_table_report.h"
#include "reports/layout/pdf_output.h"
#include "reports/report_actions.h"
#include "reports/report_assets.h"
#include "reports/standings_report.h"

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>

namespace {

using namespace bv::reports;

QString assets()
{
    return QStringLiteral(BV_ASSETS_DIR);
}

const bv::core::Tournament& tournament(int players, int rounds)
{
    static std::map<std::pair<int, int>, bv::core::Tournament> made;
    const std::pair<int, int> key(players, rounds);
    auto it = made.find(key);
    if (it == made.end()) {
        bv::core::fixtures::FixtureOptions options;
        options.players = players;
        options.rounds = rounds;
        options.seed = 11;
        it = made.emplace(key, bv::core::fixtures::makeTournament(options)).first;
    }
    return it->second;
}

const QDateTime PrintedAt = QDateTime::currentDateTime();
const ReportSources Sources{assets(), QStringLiteral("https://brevanto.app/live/00000000-0000-4000-8000-000000000000")};

void BM_StandingsPdf300(benchmark::State& state)
{
    const layout::ReportFonts fonts = loadReportFonts(assets());
    const bv::core::Tournament& t = tournament(300, 9);
    qint64 bytes = 0;
    for (auto _ : state) {
        bytes = buildStandingsPdf(t, PrintedAt, Sources, fonts).size();
    }
    state.counters["pdfKiB"] = double(bytes) / 1024;
}
BENCHMARK(BM_StandingsPdf300)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CrossTablePdf400x15(benchmark::State& state)
{
    const layout::ReportFonts fonts = loadReportFonts(assets());
    const bv::core::Tournament& t = tournament(400, 15);
    int pages = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        const auto document = layoutCrossTableReport(t, PrintedAt, Sources, fonts);
        pages = document->pageCount();
        bytes = layout::writePdf(*document).size();
    }
    state.counters["pages"] = pages;
    state.counters["pdfKiB"] = double(bytes) / 1024;
}
BENCHMARK(BM_CrossTablePdf400x15)->Unit(benchmark::kMillisecond)->UseRealTime();

// The save action from the click to the (cancelled) save dialog, with the UI thread's longest
// stall between timer ticks as the counter "longestStallMs".
void BM_SaveCrossTableUiStall(benchmark::State& state)
{
    auto dialogs = std::make_shared<bv::platform::FakeFileDialogs>();
    ReportServices services;
    services.assetsFolder = assets();
    services.dialogs = dialogs;
    const bv::core::Tournament& t = tournament(400, 15);
    qint64 longest = 0;
    for (auto _ : state) {
        QElapsedTimer sinceTick;
        QTimer ticker;
        ticker.setInterval(5);
        QObject::connect(&ticker, &QTimer::timeout, [&] { longest = std::max(longest, sinceTick.restart()); });
        sinceTick.start();
        ticker.start();
        QElapsedTimer clickTime;
        clickTime.start();
        QFuture<void> saving = saveCrossTablePdf(services, t);
        // The click handler's own share of the UI thread.
        longest = std::max(longest, clickTime.elapsed());
        sinceTick.restart();
        QEventLoop loop;
        QFutureWatcher<void> watcher;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(saving);
        loop.exec();
        ticker.stop();
    }
    state.counters["longestStallMs"] = double(longest);
}
BENCHMARK(BM_SaveCrossTableUiStall)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    const int status = bv::bench::runSpecifiedBenchmarks();
    benchmark::Shutdown();
    return status;
}
