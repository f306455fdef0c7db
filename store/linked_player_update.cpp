#include "store/linked_player_update.h"

#include "core/directory_player.h"
#include "core/tournament.h"
#include "store/account_session.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"

#include <QFuture>

#include <algorithm>

namespace bv::store {

bool isTournamentBeforeFirstRound(const core::Tournament& tournament)
{
    return !tournament.demo && !tournament.finished && tournament.rounds.isEmpty();
}

namespace {

bool hasFetchedEntrant(const core::Tournament& tournament, const QSet<QString>& fetched)
{
    return std::any_of(tournament.players.cbegin(), tournament.players.cend(), [&](const auto& player) {
        return !player.fideId.isEmpty() && fetched.contains(player.fideId);
    });
}

// One synchronous pass; gives whether anything was saved and whether it ran to the end.
struct PassOutcome
{
    bool changed = false;
    bool stopped = false;
};

PassOutcome runUpdate(WorkspaceController& controller, const LinkedFideCheck& check)
{
    PassOutcome outcome;
    const auto generationMoved = [&] {
        return controller.session().sessionGeneration() != check.generation;
    };
    if (generationMoved()) {
        outcome.stopped = true;
        return outcome;
    }
    WorkspaceRepository& repository = controller.repository();

    QStringList ids;
    for (const auto& tournament : controller.tournaments()) {
        if (check.beforeFirstRound(tournament) && hasFetchedEntrant(tournament, check.fetchedFideIds)) {
            ids.append(tournament.id);
        }
    }
    for (const QString& id : ids) {
        if (generationMoved()) {
            outcome.stopped = true;
            return outcome;
        }
        repository.database().transaction([&](Transaction& t) {
            if (t.exists(stores::Conflicts, RecordKey(id))) {
                return;
            }
            std::optional<core::Tournament> stored = repository.readTournament(t, id);
            // The stored version is checked again: it may have started since the list was loaded.
            if (stored && check.beforeFirstRound(*stored) && check.applyToTournament(*stored)) {
                repository.saveTournament(t, *stored);
                outcome.changed = true;
            }
        });
    }

    // Only records with a fetched FIDE id can change: they are found in the loaded list (the action
    // queue reloads it after every change) and read again as stored, instead of reading the whole
    // library, which can hold tens of thousands of records.
    QStringList candidates;
    for (const core::DirectoryPlayer& listed : controller.libraryPlayers()) {
        const QString& fideId = listed.player().fideId;
        if (!fideId.isEmpty() && check.fetchedFideIds.contains(fideId)) {
            candidates.append(listed.id());
        }
    }
    for (const QString& id : candidates) {
        if (generationMoved()) {
            outcome.stopped = true;
            return outcome;
        }
        const std::optional<Json> value = repository.database().get(stores::Players, RecordKey(id));
        if (!value || isDeletedRecord(*value)) {
            continue;
        }
        const core::DirectoryPlayer record = core::DirectoryPlayer::fromJson(*value);
        core::TournamentPlayer player = record.player();
        if (check.applyToPlayer(player, QStringLiteral("player/") + record.id(), core::RatingCategory::standard)) {
            repository.saveDirectoryPlayer(record.id(), player);
            outcome.changed = true;
        }
    }
    return outcome;
}

} // namespace

QFuture<void> updateLinkedPlayerRecords(WorkspaceController& controller, LinkedFideCheck check)
{
    return controller.queueStep([&controller, check = std::move(check)]() -> QFuture<void> {
        const PassOutcome outcome = runUpdate(controller, check);
        if (outcome.changed && !outcome.stopped) {
            return controller.loadState();
        }
        return QtFuture::makeReadyFuture();
    });
}

} // namespace bv::store
