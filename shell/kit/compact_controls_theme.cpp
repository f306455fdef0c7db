/*
 * Puts the given widget into a layout without margins and marks the wrapper through
 * theme::setCompactButtons(); a null child leaves the layout empty.
 */
#include "shell/kit/compact_controls_theme.h"

#include "shell/theme/theme_style.h"

#include <QHBoxLayout>

namespace bv::kit {

CompactControlsTheme::CompactControlsTheme(QWidget* child, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("compactControls"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child != nullptr) {
        layout->addWidget(child);
    }
    theme::setCompactButtons(this);
}

} // namespace bv::kit
