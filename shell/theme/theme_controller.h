#pragma once

// The root of the application's look: builds the light and dark themes from the controller's
// appearance (rebuilt only when the appearance really changes), picks one by the theme mode and
// the desktop's preference, and installs it on the application, cross-fading the window over
// 200 ms unless reduce motion is on. It also ties the display settings to the workspace.

#include "shell/theme/workspace_theme.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace bv::store {
class WorkspaceController;
enum class ThemeMode;
} // namespace bv::store

namespace bv::theme {

class ThemeController final : public QObject
{
    Q_OBJECT

public:
    // prefersDark answers the desktop's preference for the "system" theme mode. Installs the theme
    // at once and again after every controller notification that changes what is shown. The
    // display settings (text scale, reduce motion) are read from and stored in the controller's
    // settings store while the theme controller lives.
    ThemeController(store::WorkspaceController& controller,
                    std::function<bool()> prefersDark,
                    QObject* parent = nullptr);
    ~ThemeController() override;

    // The window whose change of theme is cross-faded; none: themes switch at once.
    void setWindow(QWidget* window) { m_window = window; }

    const WorkspaceTheme& lightTheme() const { return m_light; }
    const WorkspaceTheme& darkTheme() const { return m_dark; }
    // The theme installed now.
    const WorkspaceTheme& theme() const;
    Brightness brightness() const { return m_shown; }
    // How often the pair of themes was built (test seam: ordinary notifications build none).
    int buildCount() const { return m_builds; }
    // Reads the desktop preference again (call when the desktop's colour scheme changes).
    void desktopPreferenceChanged() { refresh(); }

signals:
    // A different theme is installed.
    void themeChanged();

private:
    void refresh();
    void install(const WorkspaceTheme& theme);

    store::WorkspaceController& m_controller;
    std::function<bool()> m_prefersDark;
    QPointer<QWidget> m_window;
    std::optional<WorkspaceAppearance> m_cached;
    WorkspaceTheme m_light;
    WorkspaceTheme m_dark;
    Brightness m_shown = Brightness::light;
    bool m_installed = false;
    int m_builds = 0;
};

// The brightness a theme mode shows: light, dark, or the desktop's preference for "system".
Brightness brightnessFor(store::ThemeMode mode, bool desktopPrefersDark);

} // namespace bv::theme
