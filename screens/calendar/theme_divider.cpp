/*
 * Stretches across the width it is given at a fixed height and looks its colour up at each paint,
 * storing none itself.
 */
#include "screens/calendar/theme_divider.h"

#include "shell/theme/workspace_theme.h"

#include <QPainter>

namespace bv::screens {

ThemeDivider::ThemeDivider(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ThemeDivider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), theme::themeOf().colors.border);
}

} // namespace bv::screens
