// The finance records of a large event: the fee standings of 2,000 entrants (as the Players section
// and the finance screen compute them on every refresh) and the two finance CSV files.

#include "core/series.h"
#include "core/testing/tournament_fixtures.h"
#include "core/tournament.h"
#include "finance/entry_fees.h"
#include "finance/finance_csv.h"

#include <benchmark/benchmark.h>
#include <random>

namespace {

namespace core = bv::core;
namespace finance = bv::finance;

// Pads the number to twelve digits, so 42 ends in 000000000042. The same number gives the same id
// in every tournament, which is what links an entrant to earlier stages.
QString libraryId(int n)
{
    return QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

// The number makes both the id and the reference, so callers must not use one twice. The leading 1
// keeps these ids apart from those of libraryId().
core::LedgerTransaction entry(core::LedgerKind kind, qint64 amount, int n)
{
    core::LedgerTransaction t;
    t.id = QStringLiteral("10000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
    t.kind = kind;
    t.amount = amount;
    t.date = QStringLiteral("2025-05-01");
    // Every seventh entry has a comma and quotes, which a CSV field must quote, and a leading
    // equals sign, which spreadsheets take for a formula.
    t.description = n % 7 == 0 ? QStringLiteral("=Cash, \"desk\"") : QStringLiteral("Entry fee payment");
    t.reference = QStringLiteral("R-%1").arg(n);
    t.recordedAt = QStringLiteral("2025-05-01T10:00:00.000Z");
    return t;
}

// Five finished stages of a series, 2,000 players and nine published rounds each, then the quoted
// tournament: 2,000 entrants in 100 clubs, banded fees with club prices and a loyalty discount, and
// registrations for three quarters of them (fees, payments, some refunds and credits), plus expenses.
struct FinanceWorkspace
{
    QList<core::Tournament> tournaments;
    QList<core::Series> series;

    FinanceWorkspace()
    {
        // The fixed seed makes the same data on every run. The draws come from one sequence, so
        // adding or moving one changes all the values after it.
        std::mt19937 random(7);
        core::Series grandPrix = core::createSeries(QStringLiteral("Grand Prix"));
        for (int s = 0; s < 5; ++s) {
            core::Tournament stage = core::fixtures::makeTournament(2000, 9, std::uint32_t(s + 1));
            stage.finished = true;
            // The stages end from 2025-01-15 to 2025-05-15, all before the quoted tournament
            // starts.
            stage.endDate = QStringLiteral("2025-0%1-15").arg(s + 1);
            for (core::TournamentPlayer& player : stage.players) {
                // Draws from 0 to 2999, while the entrants below have 1 to 2000, so about two
                // thirds of the stage players are also entrants. An id can come up more than once
                // in a stage.
                player.directoryId = libraryId(int(random() % 3000));
            }
            // The id is taken before the stage is moved into the list.
            grandPrix.tournamentIds.append(stage.id);
            tournaments.append(std::move(stage));
        }
        core::Tournament quoted(QStringLiteral("Final"));
        quoted.startDate = QStringLiteral("2025-07-01");
        quoted.operations = core::EventOperations();
        // Refers into the optional inside quoted, so it must not be used after quoted is moved
        // away below.
        core::EventOperations& operations = *quoted.operations;
        // The bands meet without a gap, and the ratings drawn below, 1000 to 2799, reach all
        // three. A rating of 1500 falls in the second. The top band leaves its last value unset.
        operations.fees.emplace().bands = {core::FeeBand{0, 1399, 2000, 1500},
                                 core::FeeBand{1400, 1999, 3000, 2200},
                                 core::FeeBand{2000, 4000, 4000, std::nullopt}};
        operations.fees->exemptTitles.insert(QStringLiteral("GM"));
        operations.fees->clubMinimum = 3;
        operations.fees->loyaltyAfter = 2;
        operations.fees->loyaltyDiscount = 500;
        int ids = 0;
        for (int p = 1; p <= 2000; ++p) {
            core::TournamentPlayer player(QStringLiteral("Player %1").arg(p), p);
            player.rating = 1000 + qint64(random() % 1800);
            // Every fifth entrant has no club. The other 1,600 are spread over 100 clubs, about 16
            // in each, well above the minimum of 3.
            player.club = p % 5 == 0 ? QString() : QStringLiteral("Club %1").arg(random() % 100);
            player.title = p % 97 == 0 ? QStringLiteral("GM") : QString();
            player.directoryId = libraryId(p);
            quoted.players.append(player);
            // Leaves 500 entrants without any registration; the other 1,500 go on.
            if (p % 4 == 0) {
                continue;
            }
            core::EntryRegistration registration(player.directoryId);
            registration.email = QStringLiteral("player%1@example.com").arg(p);
            // Of the 1,500 registrations, 1,000 carry a recorded fee. It is 3000 whatever the
            // rating, so it can differ from the fee of the player's band.
            if (p % 3 != 0) {
                registration.fee = 3000;
                registration.feeReason = QStringLiteral("Elo %1 · 1400–1999").arg(player.rating);
                registration.feeRecordedAt = QStringLiteral("2025-04-30T09:00:00.000Z");
            }
            // Payments run from 1000 to 3000: entrant 7 pays 1000 + 500 * 2 = 2000, and only those
            // with remainder 4 pay the full 3000. The counter runs on through refunds, credits and
            // expenses, so no id repeats.
            registration.entries.append(entry(core::LedgerKind::payment, 1000 + 500 * (p % 5), ++ids));
            if (p % 11 == 0) {
                registration.entries.append(entry(core::LedgerKind::refund, 500, ++ids));
            }
            if (p % 13 == 0) {
                registration.entries.append(entry(core::LedgerKind::credit, 300, ++ids));
            }
            // Stored only now, since the insert copies the registration as it stands and later
            // entries would not reach it.
            operations.registrations.insert(player.directoryId, registration);
        }
        for (int e = 0; e < 50; ++e) {
            operations.expenses.append(entry(core::LedgerKind::expense, 10000, ++ids));
        }
        grandPrix.tournamentIds.append(quoted.id);
        // Must stay the last tournament appended, because quoted() returns the end of the list.
        tournaments.append(std::move(quoted));
        // Copied after all six ids are in, the quoted tournament's included.
        series = {grandPrix};
    }

    const core::Tournament& quoted() const { return tournaments.last(); }
};

// Built on the first call. The benchmarks fetch it before their loops, so building it is not
// timed.
const FinanceWorkspace& workspace()
{
    static const FinanceWorkspace instance;
    return instance;
}

// Every entrant's standing, with the club counts and the loyalty stages of five earlier stages.
void BM_FeeStandingsOf2000Entrants(benchmark::State& state)
{
    const FinanceWorkspace& w = workspace();
    for (auto _ : state) {
        // A new object in each iteration, so the work of constructing it is timed along with the
        // standings.
        const QList<core::EntryFeeStanding> standings =
            finance::EntryFeeStandings(w.quoted(), w.series, w.tournaments).all();
        benchmark::DoNotOptimize(standings.size());
    }
}
BENCHMARK(BM_FeeStandingsOf2000Entrants)->Unit(benchmark::kMillisecond);

// What the Players section asks on every refresh: one payment status per entrant.
void BM_PaymentStatusesOf2000Entrants(benchmark::State& state)
{
    const FinanceWorkspace& w = workspace();
    for (auto _ : state) {
        const QList<core::EntryPaymentStatus> statuses =
            finance::EntryFeeStandings(w.quoted(), w.series, w.tournaments).paymentStatuses();
        benchmark::DoNotOptimize(statuses.size());
    }
}
BENCHMARK(BM_PaymentStatusesOf2000Entrants)->Unit(benchmark::kMillisecond);

void BM_RegistrationsCsvOf2000Entrants(benchmark::State& state)
{
    const FinanceWorkspace& w = workspace();
    for (auto _ : state) {
        // The flag picks the file: false gives the registrations, true the transactions.
        benchmark::DoNotOptimize(finance::exportFinanceCsv(w.quoted(), false).size());
    }
}
BENCHMARK(BM_RegistrationsCsvOf2000Entrants)->Unit(benchmark::kMillisecond);

void BM_TransactionsCsvOf2000Entrants(benchmark::State& state)
{
    const FinanceWorkspace& w = workspace();
    for (auto _ : state) {
        benchmark::DoNotOptimize(finance::exportFinanceCsv(w.quoted(), true).size());
    }
}
BENCHMARK(BM_TransactionsCsvOf2000Entrants)->Unit(benchmark::kMillisecond);

// Both files, as the two menu entries write them one after the other.
void BM_BothFinanceCsvFilesOf2000Entrants(benchmark::State& state)
{
    const FinanceWorkspace& w = workspace();
    for (auto _ : state) {
        benchmark::DoNotOptimize(finance::exportFinanceCsv(w.quoted(), false).size());
        benchmark::DoNotOptimize(finance::exportFinanceCsv(w.quoted(), true).size());
    }
}
BENCHMARK(BM_BothFinanceCsvFilesOf2000Entrants)->Unit(benchmark::kMillisecond);

} // namespace
