/*
 * Keeps an icon-only tool button in step with the theme: the constructor and changeEvent() both
 * end in restyle(), which builds the icon again from the stored name and size.
 */
#include "screens/admin/admin_icon_button.h"

#include "shell/kit/icons.h"
#include "shell/theme/theme_style.h"

#include <QEvent>

namespace bv::admin {

AdminIconButton::AdminIconButton(
    const QString& icon, const QString& tooltip, const QString& key, int iconSize, QWidget* parent)
    : QToolButton(parent)
    , m_icon(icon)
    , m_iconSize(iconSize)
{
    setObjectName(key);
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAutoRaise(true);
    theme::setButtonKind(this, theme::ButtonKind::icon);
    restyle();
}

void AdminIconButton::changeEvent(QEvent* event)
{
    QToolButton::changeEvent(event);
    if (theme::isThemeChange(event)) {
        restyle();
    }
}

void AdminIconButton::restyle()
{
    setIconSize(QSize(m_iconSize, m_iconSize));
    // The colour is handed over when the icon is made, so a new foreground colour needs a new
    // icon.
    setIcon(kit::kitIcon(m_icon, theme::themeOf().colors.foreground, m_iconSize));
}

} // namespace bv::admin
