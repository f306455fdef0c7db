#pragma once

// Everything that changes a series: linking a tournament (existing or new) as a stage, unlinking a
// stage, adding shared entrants, saving the series from its editor, completing and reopening it,
// and deleting it; and its standings export. Each change is one action on the controller's queue:
// it takes a copy of the listed series when it runs (so it sees the actions queued before it),
// checks the series rules (all but the unlinking), and stores the series with the stage
// tournaments it changed in one database transaction, each with a versioned write and its own
// outbox operation. A refused change stores nothing.

#include "core/series.h"
#include "core/tournament.h"
#include "standings/series_standings.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

namespace bv::core {
class DirectoryPlayer;
}
namespace bv::platform {
class FileDialogs;
}
namespace bv::store {
class Transaction;
class WorkspaceController;
class WorkspaceRepository;
} // namespace bv::store

namespace bv::series {

// An independent copy made through the series' JSON form.
core::Series copySeries(const core::Series& series);

// The listed series with that id. Throws core::StateError("This series has been deleted.") when the
// controller lists none.
const core::Series& listedSeries(const store::WorkspaceController& controller, const QString& seriesId);

// The rules every stored change but an unlinking must pass, in order: Series::validate (its
// FormatError passes on); StateError "A tournament can belong to only one series." when another
// listed series shares a stage id; for a finished series StateError "Finish every stage before
// completing the series." unless it has a stage and every stage id names a listed, finished,
// non-demo tournament. An open series passes the last rule whatever its stages.
void checkSeriesRules(const core::Series& series,
                      const QList<core::Series>& listedSeries,
                      const QList<core::Tournament>& tournaments);
void checkSeriesRules(const store::WorkspaceController& controller, const core::Series& series);

// The body of the one transaction of a series change: validates the series again, refuses with
// StateError("This series has been deleted.") when its stored record is a tombstone, saves each
// stage through WorkspaceRepository::saveTournament (which may change it: library ids) and writes
// the series under the kind "series". Each write queues its own outbox operation.
void writeSeriesWithStages(store::Transaction& transaction,
                           const store::WorkspaceRepository& repository,
                           const core::Series& series,
                           QList<core::Tournament>& stages);
// The same in a transaction of its own: everything is stored, or nothing.
void saveSeriesAndStages(const store::WorkspaceRepository& repository,
                         const core::Series& series,
                         QList<core::Tournament> stages = {});

// A stage that still takes shared entrants: no round yet and not finished.
bool isUnstartedTournament(const core::Tournament& tournament);

// The tournaments that may become a stage: not a sample and a stage of no listed series, in the
// controller's order.
QList<core::Tournament> availableStageTournaments(const QList<core::Series>& seriesList,
                                                  const QList<core::Tournament>& tournaments);

// Queued: links the tournament as the series' last stage. A tournament the workspace lists is read
// again when the action runs, so that nothing queued before is overwritten; one it does not list
// yet (the new stage of the wizard) is stored with the series. Adds the library ids of its entrants
// to the series' entrants and, when it has no round and is not finished, registers every series
// entrant it lacks. Fails with StateError "Choose an open series and a real tournament." for a
// completed series or a sample tournament; linking a stage twice changes nothing; the series rules
// and the registration's refusals ("A selected player is no longer available.") pass on.
QFuture<void> queueAddTournamentToSeries(store::WorkspaceController& controller,
                                         const QString& seriesId,
                                         core::Tournament tournament);
// Queued: adds the chosen library ids the series lacks and registers every series entrant in each
// stage that has no round and is not finished. Fails with StateError "Reopen the series before
// changing its participants." for a completed series.
QFuture<void>
queueAddSeriesEntrants(store::WorkspaceController& controller, const QString& seriesId, const QStringList& chosenIds);
// Queued: removes the stage id; the tournament, its entrants and the series' entrants stay. Fails
// with StateError "Reopen the series before changing its stages." for a completed series.
QFuture<void>
queueRemoveSeriesStage(store::WorkspaceController& controller, const QString& seriesId, const QString& stageId);
// Queued: the series as edited (or completed, or reopened) after the series rules.
QFuture<void> saveSeriesChanges(store::WorkspaceController& controller, const core::Series& series);
// Queued: marks the stored series deleted, leaving its tombstone for the next synchronization; the
// stages are not touched. Fails with StateError "Resolve the sync conflict before deleting this
// series." while a conflict is recorded for it; an already deleted series is left as it is.
QFuture<void> requestSeriesDeletion(store::WorkspaceController& controller, const QString& seriesId);

// The series as it is with its completion flag inverted: what "Complete series" and "Reopen
// series" save.
core::Series withCompletionToggled(const core::Series& series);

// The template of a new stage: a new tournament with every default, named "<series> · Stage <n>"
// for n one above the number of stage ids.
core::Tournament newStageTemplate(const core::Series& series);

// The library records by id, as the overall standings read them.
standings::PlayerLibrary playerLibraryOf(const QList<core::DirectoryPlayer>& records);

// "<series name>-standings.csv".
QString seriesStandingsFileName(const core::Series& series);
// Offers the overall standings CSV in the save dialog "Save export" and writes it as UTF-8.
// Cancelling writes nothing and is no failure; the standings' errors and those of the file pass on.
QFuture<void> exportSeriesStandings(platform::FileDialogs& dialogs,
                                    const store::WorkspaceController& controller,
                                    const core::Series& series);

} // namespace bv::series
