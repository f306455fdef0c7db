#pragma once

// Fonts, text colours and icons that a screen gives a plain widget (a title label, an icon button,
// a search field's action) from the theme, kept through every later change of theme mode,
// appearance or text size: each call applies the look now and again after each new theme
// (theme::followTheme). Widgets that paint themselves read the theme in paintEvent instead.

#include "shell/theme/workspace_theme.h"

#include <QString>

#include <functional>
#include <optional>

class QAbstractButton;
class QAction;
class QLabel;
class QWidget;

namespace bv::kit {

// A colour of the theme, such as &theme::WorkspaceColors::mutedForeground.
using ColorToken = QColor theme::WorkspaceColors::*;

// The font of a text role, with another weight when given.
void setThemedFont(QWidget* widget, theme::TextRole role, std::optional<int> weight = std::nullopt);
// Any font the theme gives, for styles a role does not name.
void setThemedFont(QWidget* widget, std::function<QFont(const theme::WorkspaceTheme&)> font);
void setThemedTextColor(QLabel* label, ColorToken colour);
// A label's font and colour at once.
void setThemedText(QLabel* label, theme::TextRole role, ColorToken colour);
void setThemedIcon(QAbstractButton* button, const QString& name, ColorToken colour, int size, bool filled = false);
void setThemedIcon(QAction* action, const QString& name, ColorToken colour, int size, bool filled = false);

} // namespace bv::kit
