/*
 * Offers the import page to the shell in two ways: as the page of a path, and as a hook that
 * pushes the page and acts on its answer. Both build the page through the same factory, with
 * dialogs made for the shell's widget. The page reports its end by a signal, the shell closes it
 * with that result, and the hook's future then takes the tournament id out of it.
 */
#include "screens/files/tournament_import_screens.h"

#include "screens/files/tournament_import_page.h"
#include "shell/shell_host.h"
#include "shell/shell_screens.h"
#include "shell/workspace_layout.h"

#include <QPointer>

namespace bv::screens {

QString tournamentImportPath()
{
    return QStringLiteral("/tournaments/import");
}

TournamentImportPage* createTournamentImportPage(shell::ShellHost& shell, TournamentImportState::Seams seams)
{
    auto* page = new TournamentImportPage(shell.controller(), std::move(seams));
    QPointer<TournamentImportPage> guard(page);
    QObject::connect(page, &TournamentImportPage::finished, shell.widget(), [&shell, guard](const QVariant& result) {
        // A finish that arrives while files are being checked or stored is dropped, not kept for
        // later, so the page stays open.
        if (guard && !guard->state().isBusy()) {
            shell.closePage(guard, result);
        }
    });
    return page;
}

QFuture<void> openTournamentImport(shell::ShellHost& shell, TournamentImportState::Seams seams)
{
    QPointer<QWidget> guard(shell.widget());
    shell::ShellHost* host = &shell;
    // The step takes the future rather than its value, so it can look at the result count before
    // it asks for a result. The bare host pointer is used only after the guard has shown that the
    // shell's widget still exists.
    return shell.pushPage(tournamentImportPath(), createTournamentImportPage(shell, std::move(seams)))
        .then(shell.widget(), [guard, host](QFuture<QVariant> closed) {
            // Closed by the back control or "Done": the future holds no result at all.
            if (!guard || closed.resultCount() == 0) {
                return;
            }
            const QString id = closed.result().toString();
            if (id.isEmpty()) {
                return;
            }
            host->controller().selectExistingTournament(id);
            host->selectSection(shell::section::Overview);
        });
}

void installTournamentImportScreens(shell::ShellScreens& screens, FileDialogsFactory dialogs)
{
    // Holds its own copy of the factory, because both lambdas below outlive this call.
    const auto seamsFor = [dialogs](shell::ShellHost& shell) {
        TournamentImportState::Seams seams;
        seams.dialogs = dialogs(shell.widget());
        return seams;
    };
    screens.setPage(tournamentImportPath(), [seamsFor](shell::ShellHost& shell, const QString&) -> QWidget* {
        return createTournamentImportPage(shell, seamsFor(shell));
    });
    screens.importTournament = [seamsFor](shell::ShellHost& shell) {
        return openTournamentImport(shell, seamsFor(shell));
    };
}

} // namespace bv::screens
