#include "screens/groups/group_screens.h"

#include "screens/groups/group_management_page.h"
#include "shell/kit/page.h"
#include "shell/shell_host.h"
#include "shell/shell_screens.h"
#include "store/workspace_controller.h"

namespace bv::screens {

void installGroupScreens(shell::ShellScreens& screens)
{
    screens.setPage(QStringLiteral("/tournaments/<id>/groups"),
                    [](shell::ShellHost& shell, const QString&) -> QWidget* {
                        // The page always shows the event of the selected tournament, whichever event the path names.
                        const core::Tournament* selected = shell.controller().selectedTournament();
                        if (!selected || selected->eventId.isEmpty()) {
                            return nullptr;
                        }
                        return createGroupManagementPage(shell);
                    });
}

} // namespace bv::screens
