/*
 * Builds the pages for creating, configuring and deleting a tournament and registers them with the
 * shell. The two create functions fill a parameter set with callbacks into the workspace
 * controller, make a hidden wizard inside the shell's widget and wire its closing through
 * connectClose; pushing the page is left to the caller. The show functions push such a wizard
 * themselves, while the factories registered in installTournamentSetupScreens just return the
 * widget for a path. The callbacks keep references to the controller and its clock, so both must
 * outlive the wizards.
 */
#include "screens/tournaments/tournament_setup_screens.h"

#include "core/tournament.h"
#include "screens/tournaments/tournament_deletion.h"
#include "screens/tournaments/tournament_list.h"
#include "screens/tournaments/tournament_wizard.h"
#include "shell/kit/date_field.h"
#include "shell/shell_host.h"
#include "shell/shell_screens.h"
#include "shell/workspace_layout.h"
#include "shell/workspace_routes.h"
#include "store/workspace_controller.h"

#include <QPointer>
#include <QRegularExpression>

namespace bv::screens {
namespace {

// Closing requests of the page go to the shell's page stack.
void connectClose(shell::ShellHost& shell, TournamentWizard* wizard, std::function<void()> afterSave = {})
{
    // The host is held as a plain pointer, and its widget stands in for its lifetime: once the
    // widget is gone, the guard is null and the host is not touched.
    QPointer<QWidget> guard(shell.widget());
    shell::ShellHost* host = &shell;
    QObject::connect(wizard,
                     &TournamentWizard::closeRequested,
                     shell.widget(),
                     [guard, host, wizard, afterSave = std::move(afterSave)](const QVariant& result) {
                         if (!guard) {
                             return;
                         }
                         // The page is closed before afterSave runs, so a section change there
                         // happens with the wizard already handed back. Leaving by the back button
                         // sends an empty QVariant, whose toBool() is false, so afterSave runs
                         // after a save and not after a cancel.
                         host->closePage(wizard, result);
                         if (result.toBool() && afterSave) {
                             afterSave();
                         }
                     });
}

// Returns the first capture group, or an empty string when the path doesn't match. With
// "^/tournaments/([^/]+)$", "/tournaments/42" gives "42", while "/tournaments/42/delete" gives
// nothing because the group stops at a slash.
QString idOfPath(const QString& path, const QString& pattern)
{
    const QRegularExpressionMatch match = QRegularExpression(pattern).match(path);
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

TournamentWizard* createNewTournamentWizard(shell::ShellHost& shell, bool team, std::optional<QDate> startDate)
{
    store::WorkspaceController& controller = shell.controller();
    TournamentWizardState::Parameters parameters;
    // A preset is made for a team event or a given date; with neither, templateTournament stays
    // unset and the wizard starts from its own defaults. A team event without a date gets today,
    // and a date without a team event gets the "dutch" system.
    if (team || startDate) {
        core::Tournament preset{QString()};
        preset.startDate = kit::isoDateText(startDate.value_or(QDate::currentDate()));
        preset.endDate = preset.startDate;
        if (team) {
            preset.teamEvent = core::TeamSettings();
            preset.system = QStringLiteral("teamSwiss");
        } else {
            preset.system = QStringLiteral("dutch");
        }
        parameters.templateTournament = preset;
    }
    // The callbacks return the controller's result, so the wizard's state learns how the save
    // went.
    parameters.onSave = [&controller](core::Tournament tournament) {
        return controller.saveTournament(std::move(tournament));
    };
    parameters.onSaveGroups = [&controller](core::Tournament tournament, QStringList names) {
        return controller.queueGroupConfiguration(std::move(tournament), std::move(names));
    };
    parameters.clock = &controller.clock();
    // Made inside the shell, never as a window of its own: the page stack takes it over.
    auto* wizard = new TournamentWizard(std::move(parameters), shell.widget());
    wizard->hide();
    QPointer<QWidget> guard(shell.widget());
    shell::ShellHost* host = &shell;
    // Runs after closePage, so the guard is tested again: closing the page may have had effects on
    // the shell.
    connectClose(shell, wizard, [guard, host] {
        // The new tournament is selected; its entrants come next.
        if (guard) {
            host->selectSection(shell::section::Players);
        }
    });
    return wizard;
}

QFuture<QVariant> showNewTournamentWizard(shell::ShellHost& shell, bool team, std::optional<QDate> startDate)
{
    return shell.pushPage(shell::route::newTournament(), createNewTournamentWizard(shell, team, startDate));
}

QFuture<QVariant> newTournamentOnDate(shell::ShellHost& shell, const QDate& day)
{
    return showNewTournamentWizard(shell, false, day);
}

// Opens on a deep copy, so edits don't reach the listed tournament before a save. The listed
// pointer isn't kept beyond this call; the callbacks carry the copy by value instead.
TournamentWizard* createTournamentSettingsWizard(shell::ShellHost& shell, const QString& tournamentId)
{
    store::WorkspaceController& controller = shell.controller();
    const core::Tournament* listed = controller.listedTournament(tournamentId);
    if (listed == nullptr) {
        return nullptr;
    }
    const core::Tournament copy = listed->deepCopy();
    TournamentWizardState::Parameters parameters;
    parameters.existing = copy;
    QPointer<QWidget> guard(shell.widget());
    shell::ShellHost* host = &shell;
    parameters.onDelete = [guard, host, copy] {
        if (guard) {
            showTournamentDeletionPage(*host, copy);
        }
    };
    // The controller receives both the edited tournament and the copy taken at opening, so it has
    // the state the edit started from.
    parameters.onSave = [&controller, copy](core::Tournament tournament) {
        return controller.saveTournament(std::move(tournament), true, copy);
    };
    parameters.onSaveGroups = [&controller, copy](core::Tournament tournament, QStringList names) {
        return controller.queueGroupConfiguration(std::move(tournament), std::move(names), copy);
    };
    parameters.clock = &controller.clock();
    // Made inside the shell, never as a window of its own: the page stack takes it over.
    auto* wizard = new TournamentWizard(std::move(parameters), shell.widget());
    wizard->hide();
    connectClose(shell, wizard);
    return wizard;
}

// The id is copied first, so neither the lookup nor the route depends on the selected pointer
// afterwards. A null wizard means the tournament isn't listed, and no page is pushed.
void showTournamentSettings(shell::ShellHost& shell)
{
    const core::Tournament* selected = shell.controller().selectedTournament();
    if (selected == nullptr) {
        return;
    }
    const QString id = selected->id;
    if (TournamentWizard* wizard = createTournamentSettingsWizard(shell, id)) {
        shell.pushPage(shell::route::tournamentSettings(id), wizard);
    }
}

void installTournamentSetupScreens(shell::ShellScreens& screens,
                                   std::function<QWidget*(shell::ShellHost&)> listFooter)
{
    // The footer function is captured by value and called for each list built; an empty one gives
    // the section a null footer.
    screens.setSection(shell::SectionScreen::tournamentList,
                       [listFooter](shell::ShellHost& shell, const shell::SectionContent&) -> QWidget* {
                           return new TournamentListSection(shell, listFooter ? listFooter(shell) : nullptr);
                       });
    // Unlike the page factories below, this opener pushes the page itself.
    screens.newTournamentWizard = [](shell::ShellHost& shell, bool team) {
        showNewTournamentWizard(shell, team);
    };
    screens.setPage(QStringLiteral("/tournaments/new"), [](shell::ShellHost& shell, const QString&) -> QWidget* {
        return createNewTournamentWizard(shell);
    });
    // The pattern alone would also accept "/tournaments/new" and give "new" as the id; telling the
    // two routes apart is not done here. An id that isn't listed gives a null widget.
    screens.setPage(QStringLiteral("/tournaments/<id>"), [](shell::ShellHost& shell, const QString& path) -> QWidget* {
        return createTournamentSettingsWizard(shell, idOfPath(path, QStringLiteral("^/tournaments/([^/]+)$")));
    });
    // The listed pointer is used at once, within this call, and an unknown tournament gives no
    // page.
    screens.setPage(QStringLiteral("/tournaments/<id>/delete"),
                    [](shell::ShellHost& shell, const QString& path) -> QWidget* {
                        const core::Tournament* tournament = shell.controller().listedTournament(
                            idOfPath(path, QStringLiteral("^/tournaments/([^/]+)/delete$")));
                        return tournament ? createTournamentDeletionPage(shell, *tournament) : nullptr;
                    });
}

} // namespace bv::screens
