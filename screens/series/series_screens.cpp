/*
 * Builds the pages of the series screens and wires their callbacks to the shell and the workspace
 * controller. The installer registers two factories: one for the series section, whose list opens
 * the editor, dashboard and deletion pages, and one that turns a path into a dashboard. From a
 * dashboard, control goes on to the editor, deletion, entrant picker and new stage wizard, or
 * leaves for a tournament or a player. Each show function creates a hidden page, pushes it under
 * its route and returns the future of that push. Changes go through the series actions with the
 * shared controller, and navigation callbacks first check that the shell's widget still exists.
 */
#include "screens/series/series_screens.h"

#include "core/series.h"
#include "platform/file_dialogs.h"
#include "screens/players/player_navigation.h"
#include "screens/players/saved_player_picker_page.h"
#include "screens/series/series_dashboard_page.h"
#include "screens/series/series_editor_page.h"
#include "screens/series/series_list_section.h"
#include "screens/tournaments/tournament_deletion.h"
#include "screens/tournaments/tournament_wizard.h"
#include "series/series_actions.h"
#include "shell/shell_host.h"
#include "shell/shell_screens.h"
#include "shell/workspace_layout.h"
#include "shell/workspace_routes.h"
#include "store/task.h"
#include "store/workspace_controller.h"

#include <QPointer>
#include <QRegularExpression>

namespace bv::series {
namespace {

// Linear search by id, null when nothing matches. The result is the address of the list's own
// element, not a copy, so use it at once and don't keep it across changes to the series.
const core::Series* listedById(const store::WorkspaceController& controller, const QString& id)
{
    for (const core::Series& series : controller.series()) {
        if (series.id == id) {
            return &series;
        }
    }
    return nullptr;
}

QString seriesIdOfPath(const QString& path)
{
    // Anchored at both ends with one segment that excludes slashes: "/series/42" gives "42", while
    // "/series/42/delete" and "/series/" give an empty string. Static, so the pattern is built
    // only on the first call.
    static const QRegularExpression pattern(QStringLiteral("^/series/([^/]+)$"));
    const QRegularExpressionMatch match = pattern.match(path);
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

// Creates the dashboard without pushing it, so the path factory can return it while
// showSeriesDashboardPage pushes it itself.
SeriesDashboardPage*
createSeriesDashboardPage(shell::ShellHost& shell, const QString& seriesId, const SharedSeriesOptions& options)
{
    store::WorkspaceController& controller = shell.controller();
    shell::ShellHost* host = &shell;
    // The callbacks run long after this function returns and hold the host as a raw pointer, which
    // can't tell when it is gone. The QPointer turns null when the shell's widget is destroyed and
    // stands in as the sign that the host may still be used.
    QPointer<QWidget> guard(shell.widget());
    SeriesDashboardActions actions;
    actions.editSeries = [host, guard, options](const core::Series& series) {
        if (guard) {
            showSeriesEditorPage(*host, series, options);
        }
    };
    actions.deleteSeries = [host, guard](const core::Series& series) {
        if (guard) {
            showSeriesDeletionPage(*host, series);
        }
    };
    actions.addEntrants = [host, guard](const core::Series& series) {
        if (guard) {
            showSeriesEntrantPicker(*host, series);
        }
    };
    actions.newStage = [host, guard](const core::Series& series) {
        if (guard) {
            showNewStageWizard(*host, series);
        }
    };
    actions.openTournament = [host, guard](const QString& id) {
        if (guard) {
            openStageTournament(*host, id);
        }
    };
    actions.openPlayer = [host, guard](const QString& id) {
        if (guard) {
            players::openSavedPlayerPage(*host, id);
        }
    };
    // Must return a future on every path, so without a shell it gives one that is already
    // finished. The dialogs are created per export, over the widget the host has at that moment.
    actions.exportStandings = [host, guard, options, &controller](const core::Series& series) -> QFuture<void> {
        if (!guard) {
            return QtFuture::makeReadyFuture();
        }
        std::shared_ptr<platform::FileDialogs> dialogs = options->dialogs(host->widget());
        // The dialogs live until the export has finished with them.
        return exportSeriesStandings(*dialogs, controller, series).then([dialogs] {});
    };
    auto* page = new SeriesDashboardPage(controller, seriesId, std::move(actions), shell.widget());
    // An explicitly hidden child isn't shown along with its parent, so the page stays out of sight
    // until something shows it.
    page->hide();
    return page;
}

QFuture<QVariant>
showSeriesDashboardPage(shell::ShellHost& shell, const QString& seriesId, const SharedSeriesOptions& options)
{
    return shell.pushPage(shell::route::seriesDashboard(seriesId), createSeriesDashboardPage(shell, seriesId, options));
}

// An empty optional means a new series, a filled one edits that series. The save callback keeps a
// reference to the controller, which therefore has to outlive the page.
QFuture<QVariant> showSeriesEditorPage(shell::ShellHost& shell,
                                       const std::optional<core::Series>& series,
                                       const SharedSeriesOptions& options)
{
    store::WorkspaceController& controller = shell.controller();
    auto* page = new SeriesEditorPage(
        series,
        [&controller](const core::Series& edited) { return saveSeriesChanges(controller, edited); },
        shell.widget());
    page->hide();
    shell::ShellHost* host = &shell;
    QPointer<QWidget> guard(shell.widget());
    // Worked out now because the parameter is only a reference and may be gone by the time the
    // page reports a save.
    const bool created = !series.has_value();
    QObject::connect(
        page, &SeriesEditorPage::saved, shell.widget(), [host, guard, page, created, options](const QString& id) {
            if (!guard) {
                return;
            }
            // The editor is closed with the saved id as its result before anything else is pushed.
            // Only a new series then opens its dashboard; after an edit, closing is all that
            // happens.
            host->closePage(page, id);
            if (created) {
                showSeriesDashboardPage(*host, id, options);
            }
        });
    return shell.pushPage(QStringLiteral("/series/edit"), page);
}

QFuture<QVariant> showSeriesDeletionPage(shell::ShellHost& shell, const core::Series& series)
{
    store::WorkspaceController& controller = shell.controller();
    screens::DeletionTexts texts;
    texts.title = QStringLiteral("Delete series");
    texts.item = series.name;
    texts.explanation = QStringLiteral(
        "This removes the series, its shared entrant list and overall standings. Its tournaments, results and "
        "financial records are kept. Players remain in your player library. The deletion is sent to your account on "
        "the next sync.");
    texts.acknowledgement = QStringLiteral("I understand that this series will be deleted.");
    // Copied because the series may be an element of the controller's own list, as when the list
    // section asks for the deletion, and the callback runs later, when that element may have moved
    // or gone.
    const QString id = series.id;
    auto* page = new screens::DeleteConfirmationPage(
        texts, [&controller, id] { return requestSeriesDeletion(controller, id); }, shell.widget());
    page->hide();
    shell::ShellHost* host = &shell;
    QPointer<QWidget> guard(shell.widget());
    QObject::connect(page, &screens::DeleteConfirmationPage::deleted, shell.widget(), [host, guard, page] {
        if (!guard) {
            return;
        }
        // Close the page first, with true as its result, then switch to the series section, and
        // show the message last, over the section the user ends up in.
        host->closePage(page, QVariant(true));
        host->selectSection(shell::section::Series);
        host->showMessage(QStringLiteral("Series deleted."));
    });
    return shell.pushPage(QStringLiteral("/series/%1/delete").arg(id), page);
}

QFuture<QVariant> showNewStageWizard(shell::ShellHost& shell, const core::Series& series)
{
    store::WorkspaceController& controller = shell.controller();
    screens::TournamentWizardState::Parameters parameters;
    parameters.templateTournament = newStageTemplate(series);
    // Only the id is kept for the save, so the link isn't made from a copy of the series taken
    // when the wizard opened.
    const QString id = series.id;
    // The wizard does not store the tournament: the link stores it together with the series.
    parameters.onSave = [&controller, id](core::Tournament tournament) {
        return queueAddTournamentToSeries(controller, id, std::move(tournament));
    };
    parameters.clock = &controller.clock();
    auto* wizard = new screens::TournamentWizard(std::move(parameters), shell.widget());
    wizard->hide();
    shell::ShellHost* host = &shell;
    QPointer<QWidget> guard(shell.widget());
    QObject::connect(wizard,
                     &screens::TournamentWizard::closeRequested,
                     shell.widget(),
                     [host, guard, wizard](const QVariant& result) {
                         if (guard) {
                             host->closePage(wizard, result);
                         }
                     });
    return shell.pushPage(QStringLiteral("/series/%1/new-stage").arg(id), wizard);
}

QFuture<QVariant> showSeriesEntrantPicker(shell::ShellHost& shell, const core::Series& series)
{
    store::WorkspaceController& controller = shell.controller();
    const QString id = series.id;
    shell::ShellHost* host = &shell;
    QPointer<QWidget> guard(shell.widget());
    auto* picker = new players::SavedPlayerPickerPage(
        controller.libraryPlayers(),
        QSet<QString>(series.playerIds.cbegin(), series.playerIds.cend()),
        QStringLiteral("Add series entrants"),
        [&controller, id](const QStringList& chosen) { return queueAddSeriesEntrants(controller, id, chosen); },
        [host, guard](QWidget* page, bool result) {
            if (guard) {
                host->closePage(page, result);
            }
        },
        shell.widget());
    picker->hide();
    return shell.pushPage(QStringLiteral("/series/%1/entrants").arg(id), picker);
}

// Selects the tournament before switching section, so it is already the current one when the
// overview comes up. There is no check of the shell here; a delayed caller does that itself, as
// the dashboard callback does.
void openStageTournament(shell::ShellHost& shell, const QString& tournamentId)
{
    shell.controller().selectTournament(tournamentId);
    shell.selectSection(shell::section::Overview);
}

void installSeriesScreens(shell::ShellScreens& screens, SeriesScreensOptions options)
{
    // The factories run after this function has returned, so the options move into one constant
    // object that they and the callbacks share. It lives as long as the last of them.
    const SharedSeriesOptions shared = std::make_shared<const SeriesScreensOptions>(std::move(options));
    screens.setSection(shell::SectionScreen::series,
                       [shared](shell::ShellHost& shell, const shell::SectionContent&) -> QWidget* {
                           shell::ShellHost* host = &shell;
                           QPointer<QWidget> guard(shell.widget());
                           SeriesListSection::Actions actions;
                           actions.newSeries = [host, guard, shared] {
                               if (guard) {
                                   showSeriesEditorPage(*host, std::nullopt, shared);
                               }
                           };
                           actions.openSeries = [host, guard, shared](const QString& id) {
                               if (guard) {
                                   showSeriesDashboardPage(*host, id, shared);
                               }
                           };
                           actions.deleteSeries = [host, guard](const QString& id) {
                               if (!guard) {
                                   return;
                               }
                               // The list hands over only an id, so the series is looked up at the
                               // moment of the click. If it has left the list by then, nothing
                               // opens.
                               if (const core::Series* series = listedById(host->controller(), id)) {
                                   showSeriesDeletionPage(*host, *series);
                               }
                           };
                           // No parent is passed here, so the receiver of the widget has to take
                           // ownership of it.
                           return new SeriesListSection(shell.controller(), std::move(actions));
                       });
    screens.setPage(QStringLiteral("/series/<id>"), [shared](shell::ShellHost& shell, const QString& path) -> QWidget* {
        return createSeriesDashboardPage(shell, seriesIdOfPath(path), shared);
    });
}

} // namespace bv::series
