/*
 * Keeps a text button's optional icon in a colour that suits its kind and the current theme,
 * through restyle(), which runs at construction, on a new icon name and on a theme change.
 */
#include "screens/admin/admin_text_button.h"

#include "shell/kit/icons.h"
#include "shell/theme/theme_style.h"

#include <QEvent>

namespace bv::admin {

AdminTextButton::AdminTextButton(
    const QString& text, const QString& key, theme::ButtonKind kind, const QString& icon, QWidget* parent)
    : QPushButton(text, parent)
    , m_icon(icon)
{
    setObjectName(key);
    setCursor(Qt::PointingHandCursor);
    // The kind must be set before restyle(), which reads it back to choose the icon's colour.
    theme::setButtonKind(this, kind);
    restyle();
}

void AdminTextButton::setIconName(const QString& icon)
{
    m_icon = icon;
    restyle();
}

void AdminTextButton::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    if (theme::isThemeChange(event)) {
        restyle();
    }
}

void AdminTextButton::restyle()
{
    // An empty name removes the icon, so setIconName({}) clears one shown earlier.
    if (m_icon.isEmpty()) {
        setIcon(QIcon());
        return;
    }
    const theme::WorkspaceTheme& t = theme::themeOf();
    const QColor color =
        theme::buttonKindOf(this) == theme::ButtonKind::primary ? t.colors.primaryForeground : t.colors.foreground;
    setIcon(kit::kitIcon(m_icon, color, 16));
}

} // namespace bv::admin
