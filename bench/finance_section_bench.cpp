// The Finance section of a 2,000-entrant tournament: opening the section (the fee standings worked
// out, the rows built, laid out and painted) and one keystroke of its search (rows filtered, counts
// and list repainted). Targets: opening under 150 ms, each keystroke under 16 ms.
#include "bench/bench_run.h"
#include "core/testing/tournament_fixtures.h"
#include "platform/memory_secure_store.h"
#include "screens/finance/finance_entrant_list.h"
#include "screens/finance/finance_section.h"
#include "shell/account/ticker.h"
#include "shell/shell_screens.h"
#include "shell/theme/display_settings.h"
#include "shell/workspace_layout.h"
#include "shell/workspace_shell.h"
#include "store/document_db.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"

#include <QApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

namespace core = bv::core;

// Waits for the future while a local event loop keeps this thread handling events, so work that
// reports back to this thread can still complete. A blocking wait would hold such events up.
void await(const QFuture<void>& future)
{
    if (!future.isFinished()) {
        QEventLoop loop;
        QFutureWatcher<void> watcher;
        // Connected before setFuture, so the finished signal cannot arrive before the loop is
        // listening for it.
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(future);
        loop.exec();
    }
}

// Only kind and amount vary; the date, text and method are fixed. Amounts are passed as positive
// numbers for refunds too, so the kind alone tells the direction.
core::LedgerTransaction entry(core::LedgerKind kind, qint64 amount)
{
    return core::LedgerTransaction::create(kind,
                                           amount,
                                           QStringLiteral("2025-05-01"),
                                           QStringLiteral("Entry fee payment"),
                                           core::PaymentMethod::cash,
                                           QString());
}

// 2,000 entrants in 100 clubs, banded fees with club prices; three quarters registered with fees,
// payments, some refunds and credits.
core::Tournament financeTournament()
{
    core::fixtures::FixtureOptions options;
    options.players = 2000;
    options.rounds = 0;
    options.plannedRounds = 9;
    options.registrationLog = false;
    core::Tournament t = core::fixtures::makeTournament(options);
    t.operations = core::EventOperations();
    core::EventOperations& operations = *t.operations;
    // The rating bands meet without gaps (1399 then 1400, 1999 then 2000). The last one has no
    // club price.
    operations.fees.emplace().bands = {core::FeeBand{0, 1399, 2000, 1500},
                             core::FeeBand{1400, 1999, 3000, 2200},
                             core::FeeBand{2000, 4000, 4000, std::nullopt}};
    operations.fees->clubMinimum = 3;
    for (int p = 0; p < t.players.size(); ++p) {
        core::TournamentPlayer& player = t.players[p];
        // Pads p + 1 to twelve digits: p = 0 ends in 000000000001 and p = 1999 in 000000002000.
        // The ids are unique and the same in every run.
        player.directoryId = QStringLiteral("00000000-0000-4000-8000-%1").arg(p + 1, 12, 10, QLatin1Char('0'));
        // Every fifth entrant has no club. The others share a name when p agrees modulo 100, so p
        // = 1, 101, ... 1901 are the twenty members of "Club 1".
        player.club = p % 5 == 0 ? QString() : QStringLiteral("Club %1").arg(p % 100);
        if (p % 4 == 0) {
            continue;
        }
        core::EntryRegistration registration(player.directoryId);
        registration.fee = 3000;
        registration.feeReason = QStringLiteral("Fixed entry fee");
        registration.feeRecordedAt = QStringLiteral("2025-04-30T09:00:00.000Z");
        // Payments run from 1000 to 3000 against the stored fee of 3000, so p % 5 == 4 pays in
        // full and the rest pay less. Both later conditions can hold: p = 143 pays 2500, then gets
        // a refund of 500 and a credit of 300. p = 39 pays 3000 and has a credit of 300 on top.
        registration.entries.append(entry(core::LedgerKind::payment, 1000 + 500 * (p % 5)));
        if (p % 11 == 0) {
            registration.entries.append(entry(core::LedgerKind::refund, 500));
        }
        if (p % 13 == 0) {
            registration.entries.append(entry(core::LedgerKind::credit, 300));
        }
        operations.registrations.insert(player.directoryId, registration);
    }
    return t;
}

// Holds a complete workspace in a temporary folder, from the database up to a shown shell, for
// sections to be built against. It needs a living QApplication, because the constructor creates
// and shows widgets.
class FinanceWorkspace
{
public:
    FinanceWorkspace()
        : m_db(bv::store::DocumentDb::open(m_dir.filePath(QStringLiteral("brevanto.db"))))
        , m_repository(*m_db)
    {
        bv::theme::DisplaySettings::instance().setReduceMotion(true);
        const core::Tournament t = financeTournament();
        m_id = t.id;
        QList<core::Tournament> batch{t};
        m_repository.saveTournaments(batch);
        m_controller = std::make_unique<bv::store::WorkspaceController>(
            m_repository, m_secureStore, QStringLiteral("https://service.example"));
        // Loading is asynchronous and must be over before the tournament is selected by its id.
        // The tournament was saved first, so the load finds it in the database.
        await(m_controller->loadState());
        m_controller->selectTournament(t.id);
        m_controller->setSection(bv::shell::section::Overview);
        bv::shell::WorkspaceShell::Options shellOptions;
        shellOptions.tickers = [] {
            return std::make_unique<bv::shell::account::ManualTicker>();
        };
        shellOptions.refreshAfterFirstFrame = false;
        m_shell = std::make_unique<bv::shell::WorkspaceShell>(
            *m_controller, bv::shell::ShellScreens{}, bv::shell::ShellPlatform{}, shellOptions);
        m_shell->resize(1280, 800);
        m_shell->show();
        // Handles the events left by showing the shell now, so that they do not fall into the
        // first timed run.
        QApplication::processEvents();
    }

    ~FinanceWorkspace()
    {
        // The shell works on the controller by reference and so goes first; the controller goes
        // while its repository and secure store still exist.
        m_shell.reset();
        m_controller.reset();
    }

    bv::shell::WorkspaceShell& shell() { return *m_shell; }
    const QString& tournamentId() const { return m_id; }

private:
    // The declaration order matters: the folder must exist before the database opens in it, and
    // the database before the repository refers to it. Destruction runs in reverse, so the folder
    // is removed last.
    QTemporaryDir m_dir;
    std::unique_ptr<bv::store::DocumentDb> m_db;
    bv::store::WorkspaceRepository m_repository;
    bv::platform::MemorySecureStore m_secureStore;
    std::unique_ptr<bv::store::WorkspaceController> m_controller;
    std::unique_ptr<bv::shell::WorkspaceShell> m_shell;
    QString m_id;
};

std::unique_ptr<FinanceWorkspace> g_workspace;

// Builds the workspace on first use and shares it between the benchmarks, so its cost is paid once
// and outside their timed loops. The first call must come after main has created the QApplication.
FinanceWorkspace& workspace()
{
    if (!g_workspace) {
        g_workspace = std::make_unique<FinanceWorkspace>();
    }
    return *g_workspace;
}

// The section built from nothing, in the table layout, laid out and painted.
void BM_OpenFinanceSectionOf2000(benchmark::State& state)
{
    FinanceWorkspace& w = workspace();
    for (auto _ : state) {
        auto section = std::make_unique<bv::screens::FinanceSection>(w.shell(), w.tournamentId());
        section->resize(1100, 760);
        section->show();
        // repaint() paints before it returns, whereas update() would only schedule the painting
        // and leave it out of the measured time.
        section->repaint();
        benchmark::DoNotOptimize(section->entrants()->model()->rowCount());
        // Destroying the section is kept out of the measurement, which covers opening only.
        state.PauseTiming();
        section.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenFinanceSectionOf2000)->Unit(benchmark::kMillisecond)->UseRealTime();

// One keystroke of the search ("1", then "12", ...) filtered and repainted.
void BM_FinanceSearchKeystrokeOver2000(benchmark::State& state)
{
    FinanceWorkspace& w = workspace();
    bv::screens::FinanceSection section(w.shell(), w.tournamentId());
    section.resize(1100, 760);
    section.show();
    section.repaint();
    auto* search = section.findChild<QLineEdit*>(QStringLiteral("finance-search"));
    // Types two characters and deletes them again. Neighbouring texts differ, also from the empty
    // last one back to "1", which matters because QLineEdit signals a change only when the text
    // really changes.
    const QStringList texts{QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("1"), QString()};
    int i = 0;
    for (auto _ : state) {
        search->setText(texts[i % texts.size()]);
        section.repaint();
        ++i;
    }
}
BENCHMARK(BM_FinanceSearchKeystrokeOver2000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // The platform is chosen when QApplication is constructed, so the variable must be set before
    // that. A value given by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Created before the benchmark library reads the arguments: Qt takes its own options out of
    // argc and argv first.
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    const int status = bv::bench::runSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The global would otherwise outlive the local QApplication, and widgets must be destroyed
    // before it.
    g_workspace.reset();
    return status;
}
