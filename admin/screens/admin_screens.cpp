/*
 * Registers a factory that builds the dashboard page for the admin route. The factory fills the
 * page's seams from the options and the shell's platform services, then connects the page's close
 * request back to the shell.
 */
#include "admin/screens/admin_screens.h"

#include "admin/screens/admin_dashboard_page.h"
#include "platform/widget_file_dialogs.h"
#include "shell/shell_screens.h"
#include "shell/workspace_routes.h"
#include "shell/workspace_shell.h"

#include <QPointer>

namespace bv::admin {

void installAdminScreens(shell::ShellScreens& screens, AdminScreensOptions options)
{
    // The options are captured by copy, so the factory does not depend on the caller's object.
    screens.setPage(shell::route::admin(), [options](shell::WorkspaceShell& shell, const QString&) -> QWidget* {
        AdminScreenSeams seams;
        seams.dialogs = options.dialogs ? options.dialogs : std::make_shared<platform::WidgetFileDialogs>(&shell);
        seams.copyText = shell.platform().copyText;
        seams.openUrl = shell.platform().openUrl;
        seams.reduceMotion = shell.platform().reduceMotion;
        seams.appStoreTrendsUrl = options.appStoreTrendsUrl;
        seams.searchTimer = options.searchTimer;
        QPointer<shell::WorkspaceShell> host(&shell);
        // The guarded pointer becomes null once the shell is destroyed, so a late message is
        // dropped.
        seams.showMessage = [host](const QString& text) {
            if (host) {
                host->showMessage(text);
            }
        };
        auto* page = new AdminDashboardPage(shell.activityTracker(), std::move(seams));
        QObject::connect(page, &AdminDashboardPage::closeRequested, &shell, [host, guard = QPointer<QWidget>(page)] {
            if (host && guard) {
                host->closePage(guard);
            }
        });
        return page;
    });
}

} // namespace bv::admin
