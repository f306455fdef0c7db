/*
 * Runs the two file imports as coroutines: check the selected tournament, ask for a file, look the
 * tournament up again by id, parse, then queue one change on the controller. Everything that can
 * be refused early is refused before the change is queued. Errors are thrown inside the steps and
 * reach the caller through the returned future. The rating list is read and searched in a worker
 * thread, while the CSV file is read directly.
 */
#include "players/player_file_actions.h"

// GCC 12 reports its own coroutine frame code under -Wzero-as-null-pointer-constant.
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"

#include "core/entrant_registration.h"
#include "core/errors.h"
#include "core/tournament.h"
#include "files/player_csv.h"
#include "platform/file_dialogs.h"
#include "players/txt_rating_list.h"
#include "store/task.h"
#include "store/workspace_controller.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QtConcurrent>

#include <memory>

namespace bv::players {
namespace {

// The bytes of a picked file, reading at most limit + 1 of them so that an oversized file is
// recognised without loading it all.
QByteArray readPickedFile(const QString& path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw core::LoadError(QStringLiteral("The file %1 could not be read.").arg(QFileInfo(path).fileName()));
    }
    // The extra byte is the signal: a result longer than the limit means the file is too large,
    // and a file of exactly the limit still passes.
    return file.read(limit + 1);
}

// The date is taken by value because the coroutine goes on after its caller has returned. The
// controller and the dialogs are references and must outlive the operation.
store::Task<std::optional<int>>
importCsvSteps(store::WorkspaceController& controller, platform::FileDialogs& dialogs, QDate today)
{
    const core::Tournament* selected = controller.selectedTournament();
    if (!selected || !core::canAdmitPlayers(*selected)) {
        throw core::StateError(QStringLiteral("Player import is closed for this tournament."));
    }
    // Only the id is carried across the dialog. The tournament may be changed or deleted while the
    // dialog is open, so the pointer must not be used after the wait.
    const QString tournamentId = selected->id;
    QFuture<QStringList> choosing =
        dialogs.chooseOpenFiles(QString(), {QStringLiteral("CSV files (*.csv)")}, false);
    const QStringList paths = co_await choosing;
    if (paths.isEmpty()) {
        co_return std::nullopt;
    }
    const QString text = files::decodePlayerCsvFile(readPickedFile(paths.first(), files::MaxPlayerCsvBytes));
    // The tournament as it stands after the dialog: the first free number and the category.
    const core::Tournament* current = controller.listedTournament(tournamentId);
    if (!current) {
        throw core::StateError(QStringLiteral("This tournament has been deleted."));
    }
    // In a field of 30 the new entrants are numbered from 31.
    const QList<core::TournamentPlayer> players =
        files::parsePlayerCsv(text, current->ratingCategory, current->players.size() + 1, today);
    QFuture<void> storing = controller.updateTournament(
        [players](core::Tournament& tournament) { files::importParsedPlayers(tournament, players); },
        tournamentId);
    // Waiting here lets a failed save surface as the error, instead of a count of players that
    // were not stored.
    co_await storing;
    co_return int(players.size());
}

store::Task<std::optional<int>>
updateRatingsSteps(store::WorkspaceController& controller, platform::FileDialogs& dialogs, QDate today)
{
    const core::Tournament* selected = controller.selectedTournament();
    // A draft round locks the ratings as well, since any round at all counts.
    if (!selected || selected->demo || !selected->rounds.isEmpty()) {
        throw core::StateError(QStringLiteral("Ratings are locked for this tournament."));
    }
    const QString tournamentId = selected->id;
    QFuture<QStringList> choosing =
        dialogs.chooseOpenFiles(QString(), {QStringLiteral("Text files (*.txt)")}, false);
    const QStringList paths = co_await choosing;
    if (paths.isEmpty()) {
        co_return std::nullopt;
    }
    const QString path = paths.first();
    // Checked from the file's size first, so that an oversized list is refused without starting
    // the worker.
    if (QFileInfo(path).size() > MaxTxtRatingListBytes) {
        throw core::FormatError(QStringLiteral("Rating list exceeds 150 MB."));
    }
    const core::Tournament* current = controller.listedTournament(tournamentId);
    if (!current) {
        throw core::StateError(QStringLiteral("This tournament has been deleted."));
    }
    // A category named by the file wins over the tournament's own: Blitz_Mar26frl.txt gives blitz
    // even in a standard event.
    const core::RatingCategory category =
        ratingCategoryFromFileName(QFileInfo(path).fileName()).value_or(current->ratingCategory);
    // The worker gets the ids alone and so does not touch a tournament that the controller may
    // change meanwhile.
    QStringList ids;
    for (const core::TournamentPlayer& player : current->players) {
        ids.append(player.fideId);
    }
    // Captured by value, because the lambda runs on another thread. What it throws comes out again
    // where the result is awaited.
    QFuture<TxtRatingListMatches> reading = QtConcurrent::run([path, ids, category, today] {
        const QByteArray bytes = readPickedFile(path, MaxTxtRatingListBytes);
        // The file may have grown since the dialog measured it.
        if (bytes.size() > MaxTxtRatingListBytes) {
            throw core::FormatError(QStringLiteral("Rating list exceeds 150 MB."));
        }
        return readTxtRatingList(bytes, ids, category, today);
    });
    const TxtRatingListMatches matches = co_await reading;
    // The count is known only when the queued change runs on the tournament as it then stands.
    // Sharing it lets the change write the number and the coroutine read it once the save is done.
    auto count = std::make_shared<int>(0);
    QFuture<void> storing = controller.updateTournament(
        [matches, count](core::Tournament& tournament) {
            *count = applyTxtRatingMatches(tournament, matches);
            tournament.logActivity(QStringLiteral("Updated FIDE ratings"), QStringLiteral("%1 matching FIDE IDs").arg(*count));
        },
        tournamentId,
        false);
    co_await storing;
    co_return *count;
}

} // namespace

QFuture<std::optional<int>>
importPlayersFromCsv(store::WorkspaceController& controller, platform::FileDialogs& dialogs, const QDate& today)
{
    // The date is copied into the coroutine here, so a temporary from the default argument may end
    // with the call.
    return importCsvSteps(controller, dialogs, today);
}

QFuture<std::optional<int>>
updateRatingsFromTxtFile(store::WorkspaceController& controller, platform::FileDialogs& dialogs, const QDate& today)
{
    return updateRatingsSteps(controller, dialogs, today);
}

QString playersAddedMessage(int count)
{
    return QStringLiteral("%1 players added.").arg(count);
}

QString playersUpdatedMessage(int count)
{
    return QStringLiteral("%1 players updated.").arg(count);
}

} // namespace bv::players
