// The tournament import page while it works: the longest time the UI thread stands still while a
// 4 MB report is chosen, checked in the worker and shown in its card (target: no stall above one
// frame's worth of work, 50 ms), and the time to choose and check 50 small files (each waits 16 ms
// first so that its progress line is drawn). Runs on the offscreen platform.
#include "core/testing/tournament_fixtures.h"
#include "files/trf/trf_writer.h"
#include "platform/fake/fake_file_dialogs.h"
#include "platform/memory_secure_store.h"
#include "screens/files/tournament_import_page.h"
#include "store/document_db.h"
#include "store/testing/event_loop_waits.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {

QApplication& application()
{
    static int argc = 3;
    static char name[] = "bench_import_page";
    static char platform[] = "-platform";
    static char offscreen[] = "offscreen";
    static char* argv[] = {name, platform, offscreen, nullptr};
    // Never destroyed: the widgets' globals may go first at exit.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// A workspace, a controller over it and a shown import page whose open dialog answers with paths.
struct PageFixture
{
    PageFixture()
        : db(bv::store::DocumentDb::open(dir.filePath(QStringLiteral("brevanto.db"))))
        , repository(*db)
        , controller(repository, secureStore, QStringLiteral("https://service.example"))
    {
        if (!bv::store::testing::waitFor(controller.loadState())) {
            throw std::runtime_error("the workspace did not load");
        }
        bv::screens::TournamentImportState::Seams seams;
        seams.dialogs = dialogs;
        page = std::make_unique<bv::screens::TournamentImportPage>(controller, seams);
        page->resize(1040, 800);
        page->show();
    }

    QString write(const QString& name, const QByteArray& bytes) const
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            throw std::runtime_error("the file could not be written");
        }
        return path;
    }

    // Chooses the files and runs the event loop until they are checked; gives the longest time
    // between two passes of a 1 ms timer meanwhile, in milliseconds.
    double choose(const QStringList& paths)
    {
        dialogs->queueOpenAnswer(paths);
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        qint64 longest = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        ticker.start(1);
        const QFuture<void> picked = page->state().pickFiles();
        if (!bv::store::testing::waitFor(picked, 120000)) {
            throw std::runtime_error("the files were not checked");
        }
        longest = std::max(longest, clock.elapsed() - last);
        return double(longest);
    }

    QTemporaryDir dir;
    std::unique_ptr<bv::store::DocumentDb> db;
    bv::store::WorkspaceRepository repository;
    bv::platform::MemorySecureStore secureStore;
    bv::store::WorkspaceController controller;
    std::shared_ptr<bv::platform::FakeFileDialogs> dialogs = std::make_shared<bv::platform::FakeFileDialogs>();
    std::unique_ptr<bv::screens::TournamentImportPage> page;
};

// 2000 players over 99 rounds, filled up to 4 MB with comment lines.
const QByteArray& fourMegabyteReport()
{
    static const QByteArray bytes = [] {
        QByteArray trf = bv::files::writeTrf(bv::core::fixtures::makeTournament(2000, 99, 21)).toUtf8();
        const QByteArray comment = "### " + QByteArray(86, 'x') + "\r\n";
        while (trf.size() + comment.size() <= 4'000'000) {
            trf += comment;
        }
        return trf;
    }();
    return bytes;
}

void checkFourMegabyteReportOnThePage(benchmark::State& state)
{
    application();
    double longestStall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PageFixture fixture;
        const QString path = fixture.write(QStringLiteral("large.trf"), fourMegabyteReport());
        state.ResumeTiming();
        longestStall = std::max(longestStall, fixture.choose({path}));
        state.PauseTiming();
        if (fixture.page->state().files().size() != 1 || !fixture.page->state().files()[0].wasRead()) {
            throw std::runtime_error("the report was not read");
        }
        fixture.page.reset();
        state.ResumeTiming();
    }
    state.counters["longest_stall_ms"] = longestStall;
    state.counters["bytes"] = double(fourMegabyteReport().size());
}
BENCHMARK(checkFourMegabyteReportOnThePage)->Unit(benchmark::kMillisecond)->Iterations(3);

void checkFiftySmallFilesOnThePage(benchmark::State& state)
{
    application();
    double longestStall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PageFixture fixture;
        QStringList paths;
        for (int i = 0; i < 50; ++i) {
            bv::core::Tournament t = bv::core::fixtures::makeTournament(40, 7, std::uint32_t(i + 1));
            t.plannedRounds = 7;
            paths.append(fixture.write(QStringLiteral("open-%1.trf").arg(i), bv::files::writeTrf(t).toUtf8()));
        }
        state.ResumeTiming();
        longestStall = std::max(longestStall, fixture.choose(paths));
        state.PauseTiming();
        if (fixture.page->state().files().size() != 50) {
            throw std::runtime_error("the files were not listed");
        }
        fixture.page.reset();
        state.ResumeTiming();
    }
    state.counters["longest_stall_ms"] = longestStall;
}
BENCHMARK(checkFiftySmallFilesOnThePage)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
