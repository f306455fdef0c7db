/*
 * Gives the player screens one set of functions for moving to other pages and for starting the two
 * file-based updates. Some pages are opened by a route path, while the picker and the editor are
 * constructed here and pushed under a fixed path. The openers return the shell's future to the
 * caller; the file actions return nothing and report through the shell.
 */
#include "screens/players/player_navigation.h"

#include "platform/widget_file_dialogs.h"
#include "players/player_file_actions.h"
#include "screens/players/player_page.h"
#include "screens/players/saved_player_picker_page.h"
#include "shell/shell_host.h"
#include "shell/workspace_routes.h"
#include "store/entrant_actions.h"
#include "store/workspace_controller.h"

#include <QPointer>

namespace bv::players {
namespace {

// A dialog factory in the options takes precedence over the standard widget dialogs. The result is
// shared so that an asynchronous action can keep it alive after its starter has returned.
std::shared_ptr<platform::FileDialogs> dialogsFor(shell::ShellHost& shell, const SharedOptions& options)
{
    if (options->dialogs) {
        return options->dialogs(shell);
    }
    return std::make_shared<platform::WidgetFileDialogs>(shell.widget());
}

} // namespace

QFuture<QVariant> openTournamentPlayerPage(shell::ShellHost& shell,
                                           const QString& tournamentId,
                                           std::optional<qint64> pairingNumber)
{
    return shell.pushRoute(shell::route::tournamentPlayer(tournamentId, pairingNumber));
}

QFuture<QVariant> openAddFromMyPlayers(shell::ShellHost& shell, const core::Tournament& tournament)
{
    // The records already entered (by library id) are never offered again.
    QSet<QString> leftOut;
    for (const core::TournamentPlayer& player : tournament.players) {
        leftOut.insert(player.directoryId);
    }
    store::WorkspaceController& controller = shell.controller();
    // Copied because the save callback runs after this function has returned, when the tournament
    // reference may no longer be valid. Controller and shell are captured by reference and so must
    // outlive the page.
    const QString tournamentId = tournament.id;
    auto* page = new SavedPlayerPickerPage(
        controller.libraryPlayers(),
        leftOut,
        QStringLiteral("Add from My players"),
        [&controller, tournamentId](const QStringList& ids) {
            return store::registerDirectoryPlayers(controller, tournamentId, ids);
        },
        [&shell](QWidget* closed, bool result) {
            shell.closePage(closed, result);
        });
    return shell.pushPage(QStringLiteral("/directory/select"), page);
}

QFuture<QVariant> openSavedPlayerPage(shell::ShellHost& shell, const QString& id)
{
    return shell.pushRoute(shell::route::savedPlayer(id));
}

QFuture<QVariant> openSavedPlayerEditor(shell::ShellHost& shell,
                                        const SharedOptions& options,
                                        const std::optional<core::DirectoryPlayer>& record)
{
    // An empty record makes this the page for a new player.
    return shell.pushPage(QStringLiteral("/directory/edit"), new PlayerPage(shell, options, record));
}

QFuture<QVariant> openFideProfilePage(shell::ShellHost& shell, const QString& fideId)
{
    return shell.pushRoute(shell::route::fideProfile(fideId));
}

QFuture<QVariant> openAddFromFide(shell::ShellHost& shell, const QString& tournamentId)
{
    return shell.pushRoute(QStringLiteral("/tournaments/") + tournamentId + QStringLiteral("/fide/add"));
}

// The import finishes later, so the continuation holds the dialogs to keep them alive for it. The
// host pointer is used only while the guarded shell widget still exists. No count means no
// message, but a count of 0 is still announced.
void runCsvImport(shell::ShellHost& shell, const SharedOptions& options)
{
    std::shared_ptr<platform::FileDialogs> dialogs = dialogsFor(shell, options);
    QPointer<QWidget> guard(shell.widget());
    shell::ShellHost* host = &shell;
    shell.runReportingErrors(
        importPlayersFromCsv(shell.controller(), *dialogs).then(shell.widget(), [guard, host, dialogs](std::optional<int> count) {
            if (guard && count) {
                host->showMessage(playersAddedMessage(*count));
            }
        }));
}

// Follows the same lifetime rules as runCsvImport: dialogs held by the continuation, host used
// only behind the guard.
void runTxtRatingUpdate(shell::ShellHost& shell, const SharedOptions& options)
{
    std::shared_ptr<platform::FileDialogs> dialogs = dialogsFor(shell, options);
    QPointer<QWidget> guard(shell.widget());
    shell::ShellHost* host = &shell;
    shell.runReportingErrors(
        updateRatingsFromTxtFile(shell.controller(), *dialogs).then(shell.widget(), [guard, host, dialogs](std::optional<int> count) {
            if (guard && count) {
                host->showMessage(playersUpdatedMessage(*count));
            }
        }));
}

} // namespace bv::players
