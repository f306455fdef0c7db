// Not a benchmark: writes a workspace whose tournament holds entry fees and registrations in every
// payment status, for hand runs and screenshots of the Players section:
// bench_finance_workspace <folder>. The tournament is selected.
#include "core/testing/tournament_fixtures.h"
#include "core/uuid.h"
#include "store/document_db.h"
#include "store/workspace_repository.h"

#include <QDir>

#include <cstdio>
#include <exception>

namespace {

namespace core = bv::core;

core::LedgerTransaction entry(core::LedgerKind kind, qint64 amount)
{
    return core::LedgerTransaction::create(kind,
                                           amount,
                                           QStringLiteral("2025-05-01"),
                                           QStringLiteral("Entry fee payment"),
                                           core::PaymentMethod::cash,
                                           QString());
}

// Builds one player per payment case. Indexes 0 and 1 and those from 7 on get no registration; 2
// to 6 each get one with a different balance.
core::Tournament feesTournament()
{
    core::Tournament t = core::fixtures::makeTournament(12, 0, 5);
    t.name = QStringLiteral("Budapest Spring Open");
    t.plannedRounds = 7;
    t.operations = core::EventOperations();
    core::EntryFeePolicy& fees = t.operations->fees.emplace();
    // A rating of 1999 costs 2500 and one of 2000 costs 3500. The bands end at 2599, which leaves
    // room for a rating that none of them covers.
    fees.bands = {core::FeeBand{0, 1999, 2500, std::nullopt}, core::FeeBand{2000, 2599, 3500, std::nullopt}};
    fees.exemptTitles.insert(QStringLiteral("GM"));
    for (core::TournamentPlayer& player : t.players) {
        // The ids are new in each run. They must be set before the registrations below, which are
        // stored under them.
        player.directoryId = core::newUuidV4();
        player.club = player.number % 3 == 0 ? QStringLiteral("Budai SE") : QString();
    }
    t.players[0].title = QStringLiteral("GM"); // no fee
    t.players[1].rating = 2700;                // above every band: fee review
    // The index is the zero-based position in t.players, not the player's number. Without a fee,
    // the reason and the recording time stay unset as well.
    const auto registration = [&t](int index, std::optional<qint64> fee, QList<core::LedgerTransaction> entries) {
        core::EntryRegistration r(t.players[index].directoryId);
        r.fee = fee;
        if (fee) {
            r.feeReason = QStringLiteral("Fixed entry fee");
            r.feeRecordedAt = QStringLiteral("2025-04-30T09:00:00.000Z");
        }
        r.entries = std::move(entries);
        t.operations->registrations.insert(r.playerId, r);
    };
    registration(2, 3500, {entry(core::LedgerKind::payment, 3500)}); // paid
    // 1500 of the 2500 is still owed; the next entry is 500 over its fee, and the one after is
    // covered by a credit without any payment.
    registration(3, 2500, {entry(core::LedgerKind::payment, 1000)}); // part paid
    registration(4, 2500, {entry(core::LedgerKind::payment, 3000)}); // overpaid
    registration(5, 2500, {entry(core::LedgerKind::credit, 2500)});  // settled
    // Registered with neither a fee nor entries, unlike the players who have no registration at
    // all.
    registration(6, std::nullopt, {});                               // unpaid
    return t;
}

} // namespace

// Exits with 2 on a wrong argument count, 1 when an exception is caught, with its message on
// stderr, and 0 otherwise.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    try {
        const QString folder = QString::fromLocal8Bit(argv[1]);
        // Creates missing parent folders too, and accepts a folder that already exists.
        QDir().mkpath(folder);
        auto db = bv::store::DocumentDb::open(QDir(folder).filePath(QStringLiteral("brevanto.db")));
        bv::store::WorkspaceRepository repository(*db);
        QList<core::Tournament> batch{feesTournament()};
        repository.saveTournaments(batch);
        // The selection is stored as the tournament's id, taken from the batch just saved, so it
        // names a tournament in this database.
        repository.writeSetting(QStringLiteral("selected"), core::Json(batch.first().id.toStdString()));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
