#pragma once

#include "shell/theme/display_settings.h"
#include "shell/theme/testing/appearance_restorer.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QTest>

#include <cstdlib>

namespace bv::screens::testing {

// Installs the theme of that brightness at that text size while the screens are shown, as the
// settings do; the look the test began with (a theme or none, the text size) returns when it ends.
class ThemeSwitch
{
public:
    ThemeSwitch() = default;
    ThemeSwitch(const ThemeSwitch&) = delete;
    ThemeSwitch& operator=(const ThemeSwitch&) = delete;

    theme::WorkspaceTheme to(theme::Brightness brightness, qreal scale) const
    {
        theme::DisplaySettings::instance().setOverrides(scale, true);
        const theme::WorkspaceTheme installed = theme::buildWorkspaceTheme(brightness);
        theme::applyTheme(application(), installed);
        // Layouts and the deferred item layouts of lists run.
        QTest::qWait(20);
        return installed;
    }

private:
    static QApplication& application() { return *qobject_cast<QApplication*>(QCoreApplication::instance()); }

    theme::testing::AppearanceRestorer m_before;
};

// Whether the button's icon is drawn in that colour: some well covered pixel of it is close to it
// (thin strokes, as of a plus, cover no pixel fully).
inline bool iconInkedIn(const QAbstractButton* button, const QColor& colour)
{
    if (button == nullptr) {
        return false;
    }
    const QSize size = button->iconSize();
    const QImage icon = button->icon().pixmap(size).toImage();
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const QColor c = icon.pixelColor(x, y);
            if (c.alpha() > 150 && std::abs(c.red() - colour.red()) < 24 && std::abs(c.green() - colour.green()) < 24
                && std::abs(c.blue() - colour.blue()) < 24) {
                return true;
            }
        }
    }
    return false;
}

} // namespace bv::screens::testing
