/*
 * Registers with the shell the factories that build the Overview, Standings and Cross table
 * sections and the point-assignment pages, and wires what a user does there back to the shell. The
 * factories run after the registration, so those that need the report callbacks keep a copy of the
 * options, and they reach the shell through the reference handed to them. The point-assignment
 * list opens by route or from the Standings section, and both ways share one builder. The editor
 * builder answers null when no editor can open, and the CSV export reports a failure through its
 * future instead of throwing.
 */
#include "screens/standings/standings_screens.h"

#include "core/tournament.h"
#include "files/cross_table_csv.h"
#include "files/export_saving.h"
#include "platform/widget_file_dialogs.h"
#include "screens/rounds/board_correction_page.h"
#include "screens/rounds/point_assignment_pages.h"
#include "screens/standings/cross_table_layout.h"
#include "screens/standings/cross_table_screen.h"
#include "screens/standings/standings_section.h"
#include "screens/tournaments/tournament_overview.h"
#include "shell/shell_host.h"
#include "shell/shell_screens.h"
#include "store/entrant_actions.h"
#include "store/task.h"
#include "store/workspace_controller.h"

#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPointer>

namespace bv::screens {
namespace {

// Everything the returned painter needs is captured by value, as it outlives this call. The icon
// cache sits behind a shared pointer, so copies of the painter made on the way to a delegate still
// fill and read one cache.
FlagPainter shellFlags(shell::ShellHost& shell)
{
    const std::function<QIcon(const QString&)> flag = shell.platform().flag;
    // One icon per federation for the screen's life, not one flag file read per painted cell.
    auto icons = std::make_shared<QHash<QString, QIcon>>();
    return [flag, icons](QPainter& painter, const QRectF& box, const QString& federation) {
        if (!flag || federation.isEmpty()) {
            return;
        }
        auto found = icons->constFind(federation);
        if (found == icons->constEnd()) {
            // A null icon is stored as well, so a federation without a flag is looked up once and
            // then skipped by the check below.
            found = icons->insert(federation, flag(federation));
        }
        if (!found->isNull()) {
            found->paint(&painter, box.toRect());
        }
    };
}

// The dialogs of the options, else the desktop's over the shell; kept as long as the screen.
std::shared_ptr<platform::FileDialogs> dialogsFor(const StandingsScreensOptions& options, shell::ShellHost& shell)
{
    if (options.fileDialogs) {
        return options.fileDialogs;
    }
    return std::make_shared<platform::WidgetFileDialogs>(shell.widget());
}

// The editor of the assignment at a list position (none: a new one) of the selected tournament,
// bound to the assignment it opens with; none (and the reason shown) when it cannot open.
QWidget* createPointAssignmentEditor(shell::ShellHost& shell, std::optional<int> position)
{
    const core::Tournament* tournament = shell.controller().selectedTournament();
    // No message is shown here, unlike for an error below: without an individual tournament
    // selected there is simply no page.
    if (tournament == nullptr || tournament->teamEvent) {
        return nullptr;
    }
    try {
        std::optional<core::PointAdjustment> opened;
        // Keeps a copy of the assignment, not a reference into the list, because the save compares
        // or works with it after the tournament may have changed. A new assignment leaves it
        // empty.
        if (position && *position >= 0 && *position < tournament->pointAdjustments.size()) {
            opened = tournament->pointAdjustments.at(*position);
        }
        auto request = standings::PointAssignmentEditorRequest::forPosition(
            *tournament,
            position,
            store::boundPointAssignmentSave(shell.controller(), tournament->id, position, opened));
        // Created after the request, so an error thrown while the request is being put together
        // leaves no page behind. The page has no parent yet; the caller hands it to the shell.
        auto* page = new PointAssignmentEditorPage(std::move(request));
        QPointer<PointAssignmentEditorPage> guard(page);
        // With the shell's widget as context, the connection ends when either the page or that
        // widget is destroyed, so the captured shell is not used after its widget is gone. The
        // stored flag travels on to whoever waits for the page to close.
        QObject::connect(page, &PointAssignmentEditorPage::finished, shell.widget(), [&shell, guard](bool stored) {
            if (guard) {
                shell.closePage(guard, stored);
            }
        });
        QObject::connect(page, &kit::KitPage::closeRequested, shell.widget(), [&shell, guard] {
            // A change being stored keeps its page until the answer comes.
            if (guard && !guard->isSaving()) {
                shell.closePage(guard, false);
            }
        });
        return page;
    } catch (const core::Error& error) {
        shell.showMessage(error.message());
        return nullptr;
    }
}

// When no editor can be built nothing is pushed, so the shell's route stays where it was.
void openPointAssignmentEditor(shell::ShellHost& shell, std::optional<int> position)
{
    if (QWidget* page = createPointAssignmentEditor(shell, position)) {
        shell.pushPage(standings::pointAssignmentRoutePath(position), page);
    }
}

// Builds the list of assignments for both the "/points" route and the button of the Standings
// section. Editors opened from it are pushed on top, so closing one returns to this list.
QWidget* pointAssignmentsPage(shell::ShellHost& shell)
{
    auto* page = new PointAssignmentsPage(shell.controller(), [&shell](std::optional<int> position) {
        openPointAssignmentEditor(shell, position);
    });
    QPointer<PointAssignmentsPage> guard(page);
    QObject::connect(page, &kit::KitPage::closeRequested, shell.widget(), [&shell, guard] {
        if (guard) {
            shell.closePage(guard);
        }
    });
    return page;
}

} // namespace

// The text and the file name are both finished before the dialog opens, so a selection that
// changes while the dialog is up cannot mix two tournaments.
QFuture<void> saveCrossTableCsv(shell::ShellHost& shell, platform::FileDialogs& dialogs)
{
    QString csv;
    QString name;
    try {
        const core::Tournament* tournament = shell.controller().selectedTournament();
        if (tournament == nullptr) {
            // Caught just below, so a missing selection reaches the caller as a failed future like
            // any other error.
            throw core::StateError(QStringLiteral("Select a tournament first."));
        }
        csv = files::buildCrossTableCsv(*tournament);
        name = crossTableCsvFileName(*tournament);
    } catch (...) {
        // Has to run inside the handler, where the exception is still the current one.
        return store::failedWithCurrentException<void>();
    }
    // The saver makes the name safe: a tournament called "Open 1/2" must not name a folder.
    return files::saveExportFile(dialogs, name, csv);
}

void installStandingsScreens(shell::ShellScreens& screens, StandingsScreensOptions options)
{
    screens.setSection(shell::SectionScreen::overview,
                       [](shell::ShellHost& shell, const shell::SectionContent&) -> QWidget* {
                           TournamentOverviewSection::Actions actions;
                           actions.onOpenPlayer = [&shell](qint64 number) {
                               shell.openSelectedTournamentPlayer(number);
                           };
                           return new TournamentOverviewSection(shell.controller(), std::move(actions));
                       });
    screens.setSection(shell::SectionScreen::standings,
                       [options](shell::ShellHost& shell, const shell::SectionContent&) -> QWidget* {
                           StandingsSection::Actions actions;
                           actions.onOpenPlayer = [&shell](qint64 number) {
                               shell.openSelectedTournamentPlayer(number);
                           };
                           actions.onOpenPointAssignments = [&shell] {
                               shell.pushPage(QStringLiteral("/points"), pointAssignmentsPage(shell));
                           };
                           // An empty function is passed on as it is; the section then leaves the
                           // action out of its toolbar.
                           actions.onSavePdf = options.saveStandingsPdf;
                           actions.onPrint = options.printStandings;
                           actions.showMessage = [&shell](const QString& text) {
                               shell.showMessage(text);
                           };
                           actions.flags = shellFlags(shell);
                           return new StandingsSection(shell.controller(), std::move(actions));
                       });
    screens.setPage(QStringLiteral("/points"), [](shell::ShellHost& shell, const QString&) -> QWidget* {
        return pointAssignmentsPage(shell);
    });
    screens.setPage(QStringLiteral("/points/new"), [](shell::ShellHost& shell, const QString&) -> QWidget* {
        return createPointAssignmentEditor(shell, std::nullopt);
    });
    screens.setPage(QStringLiteral("/points/<n>"), [](shell::ShellHost& shell, const QString& path) -> QWidget* {
        bool ok = false;
        // For "/points/3" the pieces between the slashes are "", "points" and "3", so the text
        // from piece 2 on is "3". The number is a list position counted from 0. Text that is not a
        // number, such as "3/x", gives no page.
        const int position = path.section(QLatin1Char('/'), 2).toInt(&ok);
        return ok ? createPointAssignmentEditor(shell, position) : nullptr;
    });
    screens.setSection(shell::SectionScreen::crossTable,
                       [options](shell::ShellHost& shell, const shell::SectionContent&) -> QWidget* {
                           // One dialogs object serves the screen. The save action below shares
                           // its ownership, because saveCrossTableCsv() takes it by reference and
                           // does not keep it alive.
                           const std::shared_ptr<platform::FileDialogs> dialogs = dialogsFor(options, shell);
                           CrossTableScreen::Actions actions;
                           actions.onCorrectResult = [&shell](qint64 round, const core::Game& game) {
                               shell.pushRoute(boardCorrectionPath({round, game.board}));
                           };
                           actions.onSaveCsv = [&shell, dialogs] {
                               return saveCrossTableCsv(shell, *dialogs);
                           };
                           actions.onOpenPlayer = [&shell](qint64 number) {
                               shell.openSelectedTournamentPlayer(number);
                           };
                           actions.onSavePdf = options.saveCrossTablePdf;
                           actions.onPrint = options.printCrossTable;
                           actions.showMessage = [&shell](const QString& text) {
                               shell.showMessage(text);
                           };
                           actions.flags = shellFlags(shell);
                           return new CrossTableScreen(shell.controller(), std::move(actions));
                       });
}

} // namespace bv::screens
