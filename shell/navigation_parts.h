#pragma once

#include "shell/workspace_layout.h"

#include <QIcon>
#include <QString>

#include <functional>

class QFrame;
class QToolButton;
class QWidget;

namespace bv::shell {

// An icon by its Material Symbols name; a null icon when the set has none.
using IconLookup = std::function<QIcon(const QString& name)>;

// A one-pixel line in the theme's mid colour: across the parent, or 20 px high when vertical.
QFrame* dividerLine(QWidget* parent, bool vertical = false);

// The navigation's sizes for the installed theme's metrics.
NavigationMetrics themeNavigationMetrics();

// Sets an icon, or a text glyph when the icon set has none.
void setIconOrGlyph(QToolButton* button, const QIcon& icon, const QString& fallback);

} // namespace bv::shell
