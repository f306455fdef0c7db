/*
 * Carries a request for the next round through to a stored draft, as a chain of coroutines over a
 * workspace controller. pairAndStoreSteps waits for earlier work, takes a base copy of the listed
 * tournament, lets pairCopy add the round to a second copy, and hands both to storePairedRound on
 * the action queue. The base copy is the yardstick: checkStoredPairingBase compares it with the
 * stored tournament before the engine runs and again inside the saving transaction. The
 * controller's busy flag, set before the first wait, keeps a second run out.
 */
#include "pairing/pair_and_store.h"

#include "core/errors.h"
#include "core/pairing_numbers.h"
#include "core/team_validation.h"
#include "core/tournament.h"
#include "pairing/next_round.h"
#include "store/document_db.h"
#include "store/task.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"

#include <QLoggingCategory>

#include <exception>
#include <optional>
#include <utility>

// GCC 12 reports its own coroutine frame code under -Wzero-as-null-pointer-constant.
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"

namespace bv::pairing {

namespace {

Q_LOGGING_CATEGORY(lcPairing, "bv.pairing")

using core::StateError;
using core::Tournament;
using store::Task;
using store::WorkspaceController;

constexpr int RoundsSection = 2;

const QString TeamEngineLabel = QStringLiteral("FIDE Swiss Team System");

// The type behind an exception_ptr shows only when it is thrown again, so this rethrows and
// catches at once. The pointer must not be null; the caller tests that first.
bool isStateError(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const StateError&) {
        return true;
    } catch (...) {
        return false;
    }
}

// The time of the entry just appended, which is also when the tournament started.
QString lastEntryTime(const Tournament& tournament)
{
    // back() needs a non-empty audit list, so call this only after logActivity has appended its
    // entry.
    return core::toQString(tournament.audit.back().value("at", std::string()));
}

Task<void> waitForLinkedFideCheck(WorkspaceController& controller)
{
    // Ratings it updates in a tournament that has not started must be stored before round 1 is paired.
    QFuture<void> check = controller.checkLinkedFidePlayers();
    try {
        co_await check;
    } catch (const std::exception& error) {
        // The check reports its own failure; the pairing only waits for its updates to be stored.
        qCInfo(lcPairing) << "The check of FIDE-linked players failed before pairing:" << error.what();
    }
}

// Works on its own copy, so the caller's base stays unchanged for the later comparison.
Task<Tournament> pairCopy(WorkspaceController& controller, Tournament working)
{
    if (!working.teamEvent) {
        // With fewer than two players the preparation is skipped and the pairing function itself
        // is left to refuse.
        if (working.rounds.isEmpty() && working.players.size() >= 2) {
            prepareFirstPairing(working);
        }
        QFuture<core::Round> pairing = controller.individualPairing()(working);
        core::Round round = co_await pairing;
        // Taken before the round is moved into the list, because the log entry still needs it.
        const qint64 number = round.number;
        working.rounds.append(std::move(round));
        working.logActivity(
            QStringLiteral("Paired round %1").arg(number), pairingEngineLabel(working), controller.clock());
    } else {
        QFuture<core::TeamRound> pairing = controller.teamPairing()(working);
        core::TeamRound round = co_await pairing;
        const qint64 number = round.number;
        working.teamEvent->rounds.append(std::move(round));
        // Must follow the append, so that the individual rounds are rebuilt with the new team
        // round included.
        core::rebuildIndividualRounds(working);
        working.logActivity(QStringLiteral("Paired team round %1").arg(number), TeamEngineLabel, controller.clock());
    }
    if (working.startedAt.isEmpty()) {
        working.startedAt = lastEntryTime(working);
    }
    co_return working;
}

Task<void> pairAndStoreSteps(WorkspaceController& controller)
{
    // No co_await stands between this test and setBusy(true), so a second request on the same
    // thread cannot slip in between.
    if (controller.isBusy()) {
        co_return;
    }
    // Read before the first wait, because the user may select another tournament while the pairing
    // runs.
    const std::optional<QString> id = controller.selectedTournamentId();
    controller.setBusy(true);
    std::exception_ptr failure;
    try {
        QFuture<void> fideCheck = waitForLinkedFideCheck(controller);
        co_await fideCheck;
        QFuture<void> queue = controller.queueTail();
        co_await queue;

        // Looked up only after both waits, which may let the tournament change or disappear. The
        // pointer is copied from before the next co_await and not used after it.
        const Tournament* listed = id ? controller.listedTournament(*id) : nullptr;
        if (!listed) {
            throw StateError(QStringLiteral("This tournament has been deleted."));
        }
        const Tournament base = listed->deepCopy();
        store::WorkspaceRepository& repository = controller.repository();
        // Refuses early, before an engine run is spent on a tournament that could not be stored.
        repository.database().transaction([&](store::Transaction& t) { checkStoredPairingBase(repository, t, base); });

        QFuture<Tournament> pairing = pairCopy(controller, base.deepCopy());
        Tournament paired = co_await pairing;

        // The action may run later, behind others in the queue, so it holds its own copies of base
        // and paired.
        QFuture<void> stored = controller.runAction([&repository, base, paired] {
            return store::runImmediately([&] { storePairedRound(repository, base, paired); });
        });
        co_await stored;
        if (controller.selectedTournamentId() == id) {
            controller.setSection(RoundsSection);
        }
    } catch (...) {
        // C++ forbids co_await inside a catch handler, so the exception is kept here, the reload
        // runs below, and the exception is rethrown last.
        failure = std::current_exception();
    }
    if (failure && isStateError(failure)) {
        // The screens show the stored tournament beside the refusal.
        QFuture<void> reload = controller.loadState();
        try {
            co_await reload;
        } catch (const std::exception& error) {
            qCWarning(lcPairing) << "Reloading after a refused pairing failed:" << error.what();
        }
    }
    controller.setBusy(false);
    if (failure) {
        std::rethrow_exception(failure);
    }
}

} // namespace

QFuture<void> pairAndStoreRound(WorkspaceController& controller)
{
    return pairAndStoreSteps(controller);
}

void prepareFirstPairing(Tournament& tournament)
{
    if (tournament.teamEvent) {
        return;
    }
    if (!tournament.rounds.isEmpty()) {
        throw StateError(QStringLiteral("Pairing numbers are locked after the first round."));
    }
    if (tournament.system == QLatin1String("roundRobin")) {
        const qint64 players = tournament.players.size();
        // Eight players need 7 rounds; seven also need 7, because one player sits out in each
        // round.
        tournament.plannedRounds = players % 2 == 0 ? players - 1 : players;
    }
    core::reassignPairingNumbers(tournament);
}

void checkStoredPairingBase(const store::WorkspaceRepository& repository,
                            const store::Transaction& transaction,
                            const Tournament& base)
{
    if (transaction.exists(store::stores::Conflicts, store::RecordKey(base.id))) {
        throw StateError(QStringLiteral("Resolve the synchronization conflict before pairing."));
    }
    const std::optional<Tournament> stored = repository.readTournament(transaction, base.id);
    if (!stored || !core::tournamentsEqual(*stored, base)) {
        throw StateError(QStringLiteral("The tournament changed while pairing. Review it and pair again."));
    }
}

void storePairedRound(const store::WorkspaceRepository& repository, const Tournament& base, Tournament paired)
{
    if (paired.id != base.id) {
        throw core::InvalidArgumentError(QStringLiteral("Pairing belongs to another tournament."));
    }
    // Check and save share one transaction, so no other write can fall between them.
    repository.database().transaction([&](store::Transaction& t) {
        checkStoredPairingBase(repository, t, base);
        repository.saveTournament(t, paired);
    });
}

} // namespace bv::pairing
