#pragma once

// Installs the administrator dashboard's page ("/admin") into the shell's screens.

#include "screens/admin/admin_screen_seams.h"

namespace bv::shell {
class ShellScreens;
}

namespace bv::admin {

struct AdminScreensOptions
{
    // The address of App Store Connect's trends page.
    QUrl appStoreTrendsUrl = QUrl(QString::fromLatin1(DefaultAppStoreTrendsUrl));
    // Test seams: the save dialogs (none: the desktop's) and the accounts search delay.
    std::shared_ptr<platform::FileDialogs> dialogs;
    std::function<std::unique_ptr<core::DelayTimer>()> searchTimer;
};

void installAdminScreens(shell::ShellScreens& screens, AdminScreensOptions options = {});

} // namespace bv::admin
