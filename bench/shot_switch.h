#pragma once

// BV_SHOT_SWITCH="<dark|light> <text scale>" (e.g. "dark 1.5"): the theme mode and text size that a
// picture tool switches to once its view is on show, the way the settings do while the program runs.

#include "shell/theme/display_settings.h"
#include "shell/workspace_shell.h"
#include "store/workspace_controller.h"

#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

namespace bv::bench {

struct ShotSwitch
{
    bool dark = false;
    double textScale = 1.0;
};

// The switch the environment asks for, if any.
inline std::optional<ShotSwitch> shotSwitch()
{
    const QStringList change = qEnvironmentVariable("BV_SHOT_SWITCH").split(u' ', Qt::SkipEmptyParts);
    if (change.size() != 2) {
        return std::nullopt;
    }
    return ShotSwitch{change[0] == u"dark", change[1].toDouble()};
}

// Installs a look as the settings do: the theme mode through the workspace, the text size on the display.
inline void applyLook(store::WorkspaceController& controller, bool dark, double textScale)
{
    controller.setThemeMode(dark ? store::ThemeMode::dark : store::ThemeMode::light);
    theme::DisplaySettings::instance().setOverrides(textScale, std::nullopt);
}

// Takes the picture 2 s after the view is shown; with a switch asked for and a shell on show, switches
// after 1.1 s and takes the picture 0.9 s after the switch, so that it never comes before it.
inline void pictureSoon(QWidget* view, std::function<void()> picture)
{
    const std::optional<ShotSwitch> change = shotSwitch();
    if (auto* shell = qobject_cast<shell::WorkspaceShell*>(view); shell != nullptr && change) {
        QTimer::singleShot(1100, shell, [shell, change, picture = std::move(picture)] {
            applyLook(shell->controller(), change->dark, change->textScale);
            QTimer::singleShot(900, picture);
        });
    } else {
        QTimer::singleShot(2000, std::move(picture));
    }
}

} // namespace bv::bench
