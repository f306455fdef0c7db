/*
 * Changes series and the tournaments that are their stages, and prepares series standings for
 * export. The queue functions hand a closure to the controller; when it runs, the add and remove
 * helpers take a fresh copy of the listed series, change the copy and pass it to
 * saveSeriesAndStages(), which writes the series and any changed stages in one transaction.
 * Refusals are thrown as StateError before the write or inside it. The remaining functions are
 * small helpers that derive a list, a copy, a template or a file from the data they are given.
 */
#include "series/series_actions.h"

#include "core/directory_player.h"
#include "core/entrant_registration.h"
#include "core/errors.h"
#include "files/export_saving.h"
#include "store/task.h"
#include "store/transaction.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"

#include <QSet>

#include <algorithm>

namespace bv::series {
namespace {

using core::StateError;

// Shared by the lookup in the controller's list and the check of the stored record, so a deletion
// noticed at either point reads the same.
const QString SeriesDeleted = QStringLiteral("This series has been deleted.");

// Registers every series entrant that the stage lacks; nothing is asked of a stage that lacks none,
// so a stage whose registration has closed since is refused only when someone would join it.
void registerSeriesEntrants(const store::WorkspaceController& controller,
                            core::Tournament& stage,
                            const QStringList& entrantIds)
{
    const QList<core::TournamentPlayer> entrants =
        core::buildEntrantsFromDirectory(stage, controller.libraryPlayers(), entrantIds);
    if (!entrants.isEmpty()) {
        core::registerEntrants(stage, entrants);
    }
}

// Entrants are merged in both directions. With series players A and B and a tournament holding B,
// C and someone without a directory id, the series becomes A, B, C, and an unstarted tournament
// then gains A. The player without a directory id stays in the tournament only.
void addTournamentToSeries(store::WorkspaceController& controller,
                           const QString& seriesId,
                           const core::Tournament& given)
{
    core::Series series = copySeries(listedSeries(controller, seriesId));
    // A listed tournament may have changed since the organizer chose it (a result entered by an
    // action queued before this one): the listed version is the one to keep.
    const core::Tournament* listed = controller.listedTournament(given.id);
    const core::Tournament& source = listed != nullptr ? *listed : given;
    if (series.finished || source.demo) {
        throw StateError(QStringLiteral("Choose an open series and a real tournament."));
    }
    core::Tournament stage = source.deepCopy();
    if (series.tournamentIds.contains(stage.id)) {
        // Adding a stage twice is no error: the action ends here and writes nothing.
        return;
    }
    series.tournamentIds.append(stage.id);
    for (const core::TournamentPlayer& entrant : stage.players) {
        if (!entrant.directoryId.isEmpty() && !series.playerIds.contains(entrant.directoryId)) {
            series.playerIds.append(entrant.directoryId);
        }
    }
    // This has to follow the loop above, so that the list of series players is complete. A
    // tournament that has rounds or is finished keeps its players as they are.
    if (stage.rounds.isEmpty() && !stage.finished) {
        registerSeriesEntrants(controller, stage, series.playerIds);
    }
    // Checked on the finished copy and before the write, so a refusal leaves both the listed and
    // the stored data unchanged.
    checkSeriesRules(controller, series);
    QList<core::Tournament> stages;
    // An unchanged listed stage is not written again; a new one is stored with the series.
    if (listed == nullptr || stage.toJson() != listed->toJson()) {
        stages.append(std::move(stage));
    }
    saveSeriesAndStages(controller.repository(), series, std::move(stages));
}

// Chosen players already in the series are skipped, and new ones go to the end in the order given.
// Each unstarted stage is then offered the full player list, so it also catches up on anyone it
// lacked from before.
void addSeriesEntrants(store::WorkspaceController& controller, const QString& seriesId, const QStringList& chosenIds)
{
    core::Series series = copySeries(listedSeries(controller, seriesId));
    if (series.finished) {
        throw StateError(QStringLiteral("Reopen the series before changing its participants."));
    }
    for (const QString& id : chosenIds) {
        if (!series.playerIds.contains(id)) {
            series.playerIds.append(id);
        }
    }
    QList<core::Tournament> openStages;
    for (const core::Tournament& listed : core::listSeriesStageTournaments(series, controller.tournaments())) {
        if (!isUnstartedTournament(listed)) {
            continue;
        }
        // Registration changes the tournament, so it works on a copy. If a later stage refuses its
        // entrants, the exception leaves the function before anything is saved.
        core::Tournament stage = listed.deepCopy();
        registerSeriesEntrants(controller, stage, series.playerIds);
        openStages.append(std::move(stage));
    }
    checkSeriesRules(controller, series);
    saveSeriesAndStages(controller.repository(), series, std::move(openStages));
}

// Takes only the link away: the tournament itself is not written, and players who came into the
// series with it remain series players. An id that is not in the series removes nothing, though
// the series is still saved.
void removeSeriesStage(store::WorkspaceController& controller, const QString& seriesId, const QString& stageId)
{
    core::Series series = copySeries(listedSeries(controller, seriesId));
    if (series.finished) {
        throw StateError(QStringLiteral("Reopen the series before changing its stages."));
    }
    series.tournamentIds.removeOne(stageId);
    saveSeriesAndStages(controller.repository(), series);
}

} // namespace

// Copies by way of the JSON form, so the copy holds exactly what toJson() and fromJson() carry
// between them.
core::Series copySeries(const core::Series& series)
{
    return core::Series::fromJson(series.toJson());
}

// Throws when the id is not listed, so an action whose series disappeared while it waited ends
// with the deletion message. The callers here copy the result before changing it.
const core::Series& listedSeries(const store::WorkspaceController& controller, const QString& seriesId)
{
    for (const core::Series& series : controller.series()) {
        if (series.id == seriesId) {
            return series;
        }
    }
    throw StateError(SeriesDeleted);
}

// Applies the series' own validation first, then the rule that no stage is shared with another
// series, and last, for a finished series only, the rule that its stages are complete.
void checkSeriesRules(const core::Series& series,
                      const QList<core::Series>& listedSeries,
                      const QList<core::Tournament>& tournaments)
{
    series.validate();
    const QSet<QString> stageIds(series.tournamentIds.cbegin(), series.tournamentIds.cend());
    for (const core::Series& other : listedSeries) {
        // The list normally holds the stored version of this same series, whose stages would
        // otherwise count as shared with itself.
        if (other.id == series.id) {
            continue;
        }
        const bool shared = std::any_of(other.tournamentIds.cbegin(),
                                        other.tournamentIds.cend(),
                                        [&stageIds](const QString& id) { return stageIds.contains(id); });
        if (shared) {
            throw StateError(QStringLiteral("A tournament can belong to only one series."));
        }
    }
    if (!series.finished) {
        return;
    }
    // An id without a matching tournament counts as not finished, because any_of() finds nothing
    // for it. A sample tournament does not count either.
    const auto stageFinished = [&tournaments](const QString& id) {
        return std::any_of(tournaments.cbegin(), tournaments.cend(), [&id](const core::Tournament& tournament) {
            return tournament.id == id && tournament.finished && !tournament.demo;
        });
    };
    // The empty case needs its own test, since all_of() is true for an empty list and a series
    // without stages would pass as complete.
    if (series.tournamentIds.isEmpty()
        || !std::all_of(series.tournamentIds.cbegin(), series.tournamentIds.cend(), stageFinished)) {
        throw StateError(QStringLiteral("Finish every stage before completing the series."));
    }
}

void checkSeriesRules(const store::WorkspaceController& controller, const core::Series& series)
{
    checkSeriesRules(series, controller.series(), controller.tournaments());
}

void writeSeriesWithStages(store::Transaction& transaction,
                           const store::WorkspaceRepository& repository,
                           const core::Series& series,
                           QList<core::Tournament>& stages)
{
    series.validate();
    // Read inside the transaction, so a deletion stored after the controller's list was consulted
    // is still noticed. No record at all means a new series and is accepted.
    const std::optional<core::Json> stored = transaction.get(store::stores::Series, store::RecordKey(series.id));
    if (stored && store::isDeletedRecord(*stored)) {
        throw StateError(SeriesDeleted);
    }
    for (core::Tournament& stage : stages) {
        repository.saveTournament(transaction, stage);
    }
    repository.writeRecord(transaction, store::kinds::Series, series.id, series.toJson());
}

void saveSeriesAndStages(const store::WorkspaceRepository& repository,
                         const core::Series& series,
                         QList<core::Tournament> stages)
{
    // The callback borrows the parameters by reference, so it must have run by the time
    // transaction() returns.
    repository.database().transaction(
        [&](store::Transaction& transaction) { writeSeriesWithStages(transaction, repository, series, stages); });
}

// Both conditions count: a tournament marked finished without having any rounds is not open for
// new entrants either.
bool isUnstartedTournament(const core::Tournament& tournament)
{
    return tournament.rounds.isEmpty() && !tournament.finished;
}

// Stages of finished series are excluded too, in line with the rule that a tournament belongs to
// one series at most.
QList<core::Tournament> availableStageTournaments(const QList<core::Series>& seriesList,
                                                  const QList<core::Tournament>& tournaments)
{
    QSet<QString> stageIds;
    for (const core::Series& series : seriesList) {
        for (const QString& id : series.tournamentIds) {
            stageIds.insert(id);
        }
    }
    QList<core::Tournament> available;
    for (const core::Tournament& tournament : tournaments) {
        if (!tournament.demo && !stageIds.contains(tournament.id)) {
            available.append(tournament);
        }
    }
    return available;
}

QFuture<void>
queueAddTournamentToSeries(store::WorkspaceController& controller, const QString& seriesId, core::Tournament tournament)
{
    // The closure owns its copies of the id and the tournament, because it may run after the
    // caller has returned. The controller is held by reference and must outlive the queued action.
    // The series is looked up when the action runs, not when it is queued.
    return controller.runAction([&controller, seriesId, tournament = std::move(tournament)] {
        return store::runImmediately([&] { addTournamentToSeries(controller, seriesId, tournament); });
    });
}

QFuture<void>
queueAddSeriesEntrants(store::WorkspaceController& controller, const QString& seriesId, const QStringList& chosenIds)
{
    return controller.runAction([&controller, seriesId, chosenIds] {
        return store::runImmediately([&] { addSeriesEntrants(controller, seriesId, chosenIds); });
    });
}

QFuture<void>
queueRemoveSeriesStage(store::WorkspaceController& controller, const QString& seriesId, const QString& stageId)
{
    return controller.runAction([&controller, seriesId, stageId] {
        return store::runImmediately([&] { removeSeriesStage(controller, seriesId, stageId); });
    });
}

// Unlike the add and remove actions, this stores the series as the caller passed it and does not
// start from the listed version. The rules are still checked against the lists as they are when
// the action runs.
QFuture<void> saveSeriesChanges(store::WorkspaceController& controller, const core::Series& series)
{
    return controller.runAction([&controller, series] {
        return store::runImmediately([&] {
            checkSeriesRules(controller, series);
            saveSeriesAndStages(controller.repository(), series);
        });
    });
}

QFuture<void> requestSeriesDeletion(store::WorkspaceController& controller, const QString& seriesId)
{
    return controller.queueSeriesDeletion(seriesId);
}

// Returns a changed copy and neither checks nor stores it. Whether the series may be completed is
// decided when the copy goes through saveSeriesChanges().
core::Series withCompletionToggled(const core::Series& series)
{
    core::Series copy = copySeries(series);
    copy.finished = !copy.finished;
    return copy;
}

core::Tournament newStageTemplate(const core::Series& series)
{
    // The number is the current stage count plus one: a series "Cup" with two stages gives "Cup ·
    // Stage 3".
    return core::Tournament(series.name + QStringLiteral(" · Stage ")
                            + QString::number(series.tournamentIds.size() + 1));
}

standings::PlayerLibrary playerLibraryOf(const QList<core::DirectoryPlayer>& records)
{
    standings::PlayerLibrary library;
    library.reserve(records.size());
    for (const core::DirectoryPlayer& record : records) {
        library.insert(record.id(), record.player());
    }
    return library;
}

QString seriesStandingsFileName(const core::Series& series)
{
    return series.name + QStringLiteral("-standings.csv");
}

QFuture<void> exportSeriesStandings(platform::FileDialogs& dialogs,
                                    const store::WorkspaceController& controller,
                                    const core::Series& series)
{
    return store::callCatching([&] {
        // The text is complete before the file dialogs are involved, so a failure while computing
        // the standings comes before the user is asked for anything. Nothing is written to the
        // store, and the export does not go through runAction().
        const QString text = standings::seriesStandingsCsv(
            series, controller.tournaments(), playerLibraryOf(controller.libraryPlayers()));
        return files::saveExportFile(dialogs, seriesStandingsFileName(series), text);
    });
}

} // namespace bv::series
