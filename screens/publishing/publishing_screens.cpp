/*
 * Connects the publication widgets to the shell that hosts them. installPublishingScreens()
 * registers two factories, one for the page's route and one for the header button, and both give
 * no widget without a publication controller. The button's callback leads to
 * openPublicationPage(), which pushes the route that the first factory serves.
 */
#include "screens/publishing/publishing_screens.h"

#include "publishing/publication_controller.h"
#include "screens/publishing/public_page_screen.h"
#include "screens/publishing/publication_header_button.h"
#include "shell/shell_host.h"
#include "shell/shell_screens.h"
#include "shell/workspace_routes.h"
#include "store/workspace_controller.h"

#include <QPointer>

namespace bv::publishing {

PublicPageActions publicPageActions(shell::ShellHost& shell)
{
    // The host lives as long as its widget: a message or a page after that goes nowhere.
    QPointer<QWidget> alive(shell.widget());
    // The callbacks outlive this call, so they hold a pointer to the host and test the guarded
    // widget before they use it.
    shell::ShellHost* host = &shell;
    PublicPageActions actions;
    actions.showMessage = [alive, host](const QString& text) {
        if (alive) {
            host->showMessage(text);
        }
    };
    actions.openAccountPage = [alive, host] {
        if (alive) {
            host->showAccountPage();
        }
    };
    actions.copyText = shell.platform().copyText;
    actions.openUrl = shell.platform().openUrl;
    return actions;
}

QWidget* createSelectedPublicPagePanel(shell::ShellHost& shell)
{
    store::WorkspaceController& workspace = shell.controller();
    const std::optional<QString>& selected = workspace.selectedTournamentId();
    // Tested before the dereference below, which needs a selection.
    if (!selected || !publicationController(workspace)) {
        return nullptr;
    }
    return new PublicPagePanel(workspace, *selected, publicPageActions(shell));
}

void openPublicationPage(shell::ShellHost& shell, const QString& tournamentId)
{
    const QString path = shell::route::publication(tournamentId);
    // A second press while the page is on top would otherwise stack the same page twice.
    if (shell.currentRoute() != path) {
        shell.pushRoute(path);
    }
}

void installPublishingScreens(shell::ShellScreens& screens)
{
    screens.setPage(shell::route::publication(QStringLiteral("<id>")),
                    [](shell::ShellHost& shell, const QString& path) -> QWidget* {
                        // "/tournaments/<id>/publication"
                        const QString id = path.section(u'/', 2, 2);
                        // For "/tournaments/42/publication" the parts between slashes are "",
                        // "tournaments", "42" and "publication", so part 2 is "42"; a shorter path
                        // gives an empty id and no page.
                        if (id.isEmpty() || !publicationController(shell.controller())) {
                            return nullptr;
                        }
                        return new PublicPageScreen(shell.controller(), id, publicPageActions(shell));
                    });
    screens.tournamentHeaderAction = [](shell::ShellHost& shell) -> QWidget* {
        if (!publicationController(shell.controller())) {
            return nullptr;
        }
        shell::ShellHost* host = &shell;
        return new PublicationHeaderButton(
            shell.controller(), [host](const QString& tournamentId) { openPublicationPage(*host, tournamentId); });
    };
}

} // namespace bv::publishing
