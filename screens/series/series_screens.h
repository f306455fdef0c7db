#pragma once

// Plugs the series screens into the workspace shell: the Series section (the list), the dashboard
// of a series ("/series/<id>"), the editor ("/series/edit"), the deletion page
// ("/series/<id>/delete"), the wizard of a new stage ("/series/<id>/new-stage") and the picker of
// shared entrants ("/series/<id>/entrants"), with the openers the screens call.

#include "screens/files/import_file_dialogs.h"

#include <QFuture>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace bv::core {
struct Series;
}
namespace bv::shell {
class ShellHost;
class ShellScreens;
} // namespace bv::shell

namespace bv::series {

class SeriesDashboardPage;

struct SeriesScreensOptions
{
    // The save dialog of the standings export.
    screens::FileDialogsFactory dialogs = screens::desktopFileDialogs();
};

using SharedSeriesOptions = std::shared_ptr<const SeriesScreensOptions>;

void installSeriesScreens(shell::ShellScreens& screens, SeriesScreensOptions options = {});

// The dashboard of the series, its actions bound to the shell.
SeriesDashboardPage*
createSeriesDashboardPage(shell::ShellHost& shell, const QString& seriesId, const SharedSeriesOptions& options);
QFuture<QVariant>
showSeriesDashboardPage(shell::ShellHost& shell, const QString& seriesId, const SharedSeriesOptions& options);
// The editor of the series, or of a new one; a new series' dashboard opens once it is saved.
// Completes with the saved series' id, or nothing when left without saving.
QFuture<QVariant> showSeriesEditorPage(shell::ShellHost& shell,
                                       const std::optional<core::Series>& series,
                                       const SharedSeriesOptions& options);
// The deletion page; once deleted, the Series section and "Series deleted.". Completes with true
// after a deletion.
QFuture<QVariant> showSeriesDeletionPage(shell::ShellHost& shell, const core::Series& series);
// The tournament wizard with the template "<series> · Stage <n>"; the finished tournament is stored
// with the series as its new stage.
QFuture<QVariant> showNewStageWizard(shell::ShellHost& shell, const core::Series& series);
// "Add series entrants": the saved players the series does not hold yet.
QFuture<QVariant> showSeriesEntrantPicker(shell::ShellHost& shell, const core::Series& series);
// Selects the stage and shows its overview, closing the pages above the sections.
void openStageTournament(shell::ShellHost& shell, const QString& tournamentId);

} // namespace bv::series
