/*
 * Compares the linked players with their records at the FIDE service and writes back the ratings
 * that differ. checkLinkedFidePlayers() joins a running check or starts refreshSteps(), which
 * plans on a worker thread, looks the IDs up one after another and hands two callbacks to the
 * store for the update. The signatures taken by the plan travel with the run, so that the
 * callbacks can recognize players edited in the meantime. The controller holds what outlasts a
 * run: the last signature, the earliest time of the next attempt and the running future.
 */
#include "players/fide/linked_fide_refresh.h"

// GCC 12 reports its own coroutine frame code under -Wzero-as-null-pointer-constant.
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"

#include "core/directory_player.h"
#include "core/pairing_numbers.h"
#include "core/shared_future.h"
#include "core/tournament.h"
#include "players/fide/fide_directory_client.h"
#include "store/account_session.h"
#include "store/linked_player_update.h"
#include "store/task.h"
#include "store/workspace_controller.h"

#include <QCryptographicHash>
#include <QFutureWatcher>
#include <QSet>
#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <memory>

namespace bv::players::fide {

using core::Json;
using core::RatingCategory;

namespace {

constexpr std::int64_t RetryAfterSeconds = 15 * 60;

// Entrant 3 of tournament "t" has the key "t/3". planRun() files the signature under this key and
// applyFideRatingsToTournament() looks it up again, so both must build it here.
QString entrantKey(const core::Tournament& tournament, const core::TournamentPlayer& player)
{
    return tournament.id + u'/' + QString::number(player.number);
}

QString libraryKey(const core::DirectoryPlayer& record)
{
    return QStringLiteral("player/") + record.id();
}

struct RunPlan
{
    QString day;
    QString signature;
    QHash<QString, QString> signatures;
    QStringList linkedIds;
};

// Linear in the players: a workspace holds tens of thousands of entrants and library players.
RunPlan planRun(const QList<core::DirectoryPlayer>& library,
                const QList<core::Tournament>& tournaments,
                const QString& day,
                qint64 generation)
{
    RunPlan plan;
    plan.day = day;
    // The key and signature of every player in the order first seen, a later signature of the same
    // key replacing the earlier one: the run signature is a digest of this list.
    QStringList keys;
    QSet<QString> seenIds;
    // Every player noted enters the signatures, linked or not, so an edit that links a player also
    // leads to a new check. An ID shared by a library record and several entrants is put on the
    // lookup list once.
    const auto note = [&](const QString& key, const core::TournamentPlayer& player) {
        if (!plan.signatures.contains(key)) {
            keys.append(key);
        }
        plan.signatures.insert(key, playerRatingSignature(player));
        if (store::isLinkableFideId(player.fideId) && !seenIds.contains(player.fideId)) {
            seenIds.insert(player.fideId);
            plan.linkedIds.append(player.fideId);
        }
    };
    for (const core::DirectoryPlayer& record : library) {
        note(libraryKey(record), record.player());
    }
    for (const core::Tournament& tournament : tournaments) {
        // Tournaments past this point add neither signatures nor IDs, so a change in them does not
        // cause another round of lookups.
        if (store::isTournamentBeforeFirstRound(tournament)) {
            for (const core::TournamentPlayer& player : tournament.players) {
                note(entrantKey(tournament, player), player);
            }
        }
    }
    // The digest follows the key list because the iteration order of a QHash is not stable. The
    // tab and the newline mark where a key and its signature end, so that different lists do not
    // run together into the same bytes.
    QCryptographicHash digest(QCryptographicHash::Sha256);
    for (const QString& key : keys) {
        digest.addData(key.toUtf8());
        digest.addData(QByteArrayView("\t"));
        digest.addData(plan.signatures.value(key).toUtf8());
        digest.addData(QByteArrayView("\n"));
    }
    // The day and the session generation stand beside the digest: a new UTC day or another session
    // makes the signature differ even when no player changed.
    plan.signature = core::toQString(
        Json::array({core::toStdString(day), generation, digest.result().toHex().toStdString()}).dump());
    return plan;
}

store::Task<void> refreshSteps(store::WorkspaceController& controller)
{
    // Taken once for the whole run: a check that starts just before midnight UTC dates its ratings
    // with that day, even if the lookups end on the next one.
    const core::UtcTime now = controller.clock().now();
    // The waiting time ends at its exact second: after a failed run that began at 12:00:00, a
    // check at 12:14:59 returns here and one at 12:15:00 goes on.
    if (controller.nextFideCheckTime() && now < *controller.nextFideCheckTime()) {
        co_return;
    }
    store::AccountSession& session = controller.session();
    const qint64 generation = session.sessionGeneration();
    // The plan reads every player of the workspace: it runs on a worker, on copies of the lists (they
    // share their data with the controller's), so the window paints and answers meanwhile.
    QFuture<RunPlan> planning = QtConcurrent::run(
        [library = controller.libraryPlayers(), tournaments = controller.tournaments(), day = utcDay(now), generation] {
            return planRun(library, tournaments, day, generation);
        });
    RunPlan plan = co_await planning;
    // The plan was awaited, so the controller's state may have moved since the first test and is
    // read again.
    if (controller.nextFideCheckTime() && now < *controller.nextFideCheckTime()) {
        co_return;
    }
    if (controller.lastFideCheckSignature() == plan.signature) {
        co_return; // nothing the check looks at has changed today
    }

    // Shared, because both callbacks below keep the run alive for as long as the store holds them.
    auto run = std::make_shared<LinkedFideRun>();
    run->day = plan.day;
    run->signatures = plan.signatures;
    FideDirectoryClient& directory = fideDirectory(controller);
    bool failed = false;
    for (const QString& id : plan.linkedIds) {
        // Tested before each lookup and once more after the loop. Leaving here stores neither a
        // signature nor a waiting time, so nothing of the old session's run is left on the
        // controller.
        if (session.sessionGeneration() != generation) {
            co_return;
        }
        std::exception_ptr failure;
        try {
            QFuture<FideLookupResult> looking = directory.lookupFidePlayer(id, true);
            run->results.insert(id, co_await looking);
        } catch (...) {
            failure = std::current_exception();
        }
        // An ID the service does not know just has no entry in the results. Any other failure ends
        // the loop, but the records fetched before it are still applied below.
        if (failure && !isFideRecordNotFound(failure)) {
            failed = true;
            break;
        }
    }
    if (session.sessionGeneration() != generation) {
        co_return;
    }

    store::LinkedFideCheck check;
    check.generation = generation;
    for (auto it = run->results.cbegin(); it != run->results.cend(); ++it) {
        check.fetchedFideIds.insert(it.key());
    }
    check.applyToTournament = [run](core::Tournament& tournament) {
        return applyFideRatingsToTournament(*run, tournament);
    };
    check.applyToPlayer = [run](core::TournamentPlayer& player, const QString& key, RatingCategory category) {
        return applyFideRecordToPlayer(*run, player, key, category);
    };
    bool updated = true;
    try {
        QFuture<void> updating = store::updateLinkedPlayerRecords(controller, std::move(check));
        co_await updating;
    } catch (const std::exception&) {
        updated = false; // a refused save only delays the next attempt
    }
    // The signature is not stored after a failure; otherwise the test above would take the
    // unfinished work for done until the data or the day changed. The wait counts from the start
    // of the run, not from the moment of the failure.
    if (!updated || failed) {
        controller.setNextFideCheckTime(now.addSeconds(RetryAfterSeconds));
        co_return;
    }
    // This signature describes the players before the update. If ratings were changed, the next
    // check therefore sees a different one and goes through the lookups again.
    controller.setLastFideCheckSignature(plan.signature);
    controller.setNextFideCheckTime(std::nullopt);
}

} // namespace

// Only the ID and the four ratings count: renaming a player neither starts a new check nor stops a
// running one from updating that player.
QString playerRatingSignature(const core::TournamentPlayer& player)
{
    const Json signature = Json::array({core::toStdString(player.fideId),
                                        player.rating,
                                        player.ratingFor(RatingCategory::standard),
                                        player.ratingFor(RatingCategory::rapid),
                                        player.ratingFor(RatingCategory::blitz)});
    return core::toQString(signature.dump());
}

bool applyFideRecordToPlayer(const LinkedFideRun& run,
                             core::TournamentPlayer& player,
                             const QString& key,
                             RatingCategory category)
{
    const auto result = run.results.constFind(player.fideId);
    if (player.fideId.isEmpty() || result == run.results.constEnd()) {
        return false;
    }
    // A player added after the plan was made has no signature under its key and is left alone,
    // just like an edited one. A successful update also changes the signature, so the same run
    // does not update a player twice.
    const auto signature = run.signatures.constFind(key);
    if (signature == run.signatures.constEnd() || *signature != playerRatingSignature(player)) {
        return false; // edited while the lookups ran: the organizer's change stands
    }
    bool changed = false;
    for (const RatingCategory each : core::AllRatingCategories) {
        const qint64 fetched = result->player.rating(each);
        if (player.ratingFor(each) != fetched) {
            core::recordPlayerRating(player, each, fetched, run.day, QStringLiteral("fide-list"));
            changed = true;
        }
    }
    // Read after the loop, so that it sees the ratings just recorded. With 1850 standard and 1900
    // rapid fetched, an entrant of a rapid tournament gets 1900 as its plain rating. This can be
    // the only change, when the category ratings already matched.
    const qint64 main = player.ratingFor(category);
    if (player.rating != main) {
        player.rating = main;
        changed = true;
    }
    return changed;
}

bool applyFideRatingsToTournament(const LinkedFideRun& run, core::Tournament& tournament)
{
    int count = 0;
    for (core::TournamentPlayer& player : tournament.players) {
        if (applyFideRecordToPlayer(run, player, entrantKey(tournament, player), tournament.ratingCategory)) {
            ++count;
        }
    }
    if (count == 0) {
        return false;
    }
    // Renumbering has to wait until the loop is done: the keys contain the pairing numbers the
    // entrants had when the run was planned.
    if (!tournament.teamEvent) {
        core::reassignPairingNumbers(tournament);
    }
    tournament.logActivity(QStringLiteral("Updated FIDE ratings automatically"),
                           QStringLiteral("%1 matching FIDE IDs").arg(count));
    return true;
}

// True means only that a record was fetched for some entrant. Its ratings may be equal to the
// stored ones, in which case applyFideRatingsToTournament() still returns false.
bool hasFideRatingUpdates(const LinkedFideRun& run, const core::Tournament& tournament)
{
    for (const core::TournamentPlayer& player : tournament.players) {
        if (!player.fideId.isEmpty() && run.results.contains(player.fideId)) {
            return true;
        }
    }
    return false;
}

QFuture<void> refreshLinkedFideRatings(store::WorkspaceController& controller)
{
    return refreshSteps(controller);
}

QFuture<void> checkLinkedFidePlayers(store::WorkspaceController& controller)
{
    if (const auto& running = controller.runningFideCheck()) {
        return core::shareFuture(&controller, *running);
    }
    QFuture<void> run = refreshLinkedFideRatings(controller);
    // A run that is already over is not registered, so runningFideCheck() holds only runs that
    // others can still wait for.
    if (run.isFinished()) {
        return run;
    }
    controller.setRunningFideCheck(run);
    auto* watcher = new QFutureWatcher<void>(&controller);
    // Connected before setFuture(), so that the end of the run cannot be missed. The registration
    // must be cleared here, or later calls would keep joining a finished run.
    QObject::connect(watcher, &QFutureWatcherBase::finished, &controller, [&controller, watcher] {
        watcher->deleteLater();
        controller.clearLinkedFideCheck();
    });
    watcher->setFuture(run);
    return core::shareFuture(&controller, run);
}

} // namespace bv::players::fide
