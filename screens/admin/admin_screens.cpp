/*
 * Registers a factory that builds the dashboard page when the shell asks for the admin route. The
 * factory fills the page's seams from the shell's platform functions and the options, then routes
 * the page's messages and close request back to the host.
 */
#include "screens/admin/admin_screens.h"

#include "platform/widget_file_dialogs.h"
#include "screens/admin/admin_dashboard_page.h"
#include "shell/shell_host.h"
#include "shell/shell_platform.h"
#include "shell/shell_screens.h"
#include "shell/workspace_routes.h"

#include <QPointer>

namespace bv::admin {

void installAdminScreens(shell::ShellScreens& screens, AdminScreensOptions options)
{
    // The options are captured by value because the factory runs after this function's parameters
    // are gone.
    screens.setPage(shell::route::admin(), [options](shell::ShellHost& shell, const QString&) -> QWidget* {
        store::AccountActivityTracker* tracker = shell.accountActivity();
        // Without an activity tracker there is nothing to build the page on, so the factory yields
        // null.
        if (!tracker) {
            return nullptr;
        }
        AdminScreenSeams seams;
        seams.dialogs =
            options.dialogs ? options.dialogs : std::make_shared<platform::WidgetFileDialogs>(shell.widget());
        seams.copyText = shell.platform().copyText;
        seams.openUrl = shell.platform().openUrl;
        seams.reduceMotion = shell.platform().reduceMotion;
        seams.appStoreTrendsUrl = options.appStoreTrendsUrl;
        seams.searchTimer = options.searchTimer;
        // The host lives as long as its widget: a message or a close after that goes nowhere.
        QPointer<QWidget> alive(shell.widget());
        shell::ShellHost* host = &shell;
        seams.showMessage = [alive, host](const QString& text) {
            if (alive) {
                host->showMessage(text);
            }
        };
        auto* page = new AdminDashboardPage(*tracker, std::move(seams));
        QObject::connect(
            page, &AdminDashboardPage::closeRequested, shell.widget(), [host, guard = QPointer<QWidget>(page)] {
                if (guard) {
                    host->closePage(guard);
                }
            });
        return page;
    });
}

} // namespace bv::admin
