#pragma once

#include "shell/theme/display_settings.h"
#include "shell/theme/workspace_theme.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QString>

#include <optional>

namespace bv::theme::testing {

// Test seam: gives back, when it ends, the look the application had when it was made: the installed
// workspace theme (or none) and the application's palette, font and style sheet; the overrides of
// the text scale and of reduced motion end cleared, as tests run without them. A test that installs
// a theme or a text size holds one, made before anything it installs, so that the tests after it in
// the same process start as it did.
class AppearanceRestorer
{
public:
    AppearanceRestorer()
        : m_theme(currentTheme() ? std::optional<WorkspaceTheme>(*currentTheme()) : std::nullopt)
        , m_palette(QApplication::palette())
        , m_font(QApplication::font())
        , m_styleSheet(qApp->styleSheet())
    {
    }
    ~AppearanceRestorer()
    {
        DisplaySettings::instance().setOverrides(std::nullopt, std::nullopt);
        setCurrentTheme(m_theme);
        qApp->setStyleSheet(m_styleSheet);
        QApplication::setPalette(m_palette);
        QApplication::setFont(m_font);
    }
    AppearanceRestorer(const AppearanceRestorer&) = delete;
    AppearanceRestorer& operator=(const AppearanceRestorer&) = delete;

private:
    std::optional<WorkspaceTheme> m_theme;
    QPalette m_palette;
    QFont m_font;
    QString m_styleSheet;
};

} // namespace bv::theme::testing
