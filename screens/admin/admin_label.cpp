/*
 * Shows plain text in a font and colour taken from the current theme. The constructor,
 * setCustomFont() and a theme change all end in restyle(), which works both out again from the
 * stored role, tone and custom size.
 */
#include "screens/admin/admin_label.h"

#include "shell/kit/kit_paint.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/theme_style.h"

#include <QEvent>

namespace bv::admin {

AdminLabel::AdminLabel(const QString& text, theme::TextRole role, Tone tone, const QString& key, QWidget* parent)
    : QLabel(text, parent)
    , m_role(role)
    , m_tone(tone)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    if (!key.isEmpty()) {
        setObjectName(key);
    }
    restyle();
}

void AdminLabel::setCustomFont(qreal pixelSize, int weight)
{
    m_customSize = pixelSize;
    m_customWeight = weight;
    restyle();
}

void AdminLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (theme::isThemeChange(event)) {
        restyle();
    }
}

void AdminLabel::restyle()
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    // A size of 0 or less means no custom font: the role's own style applies and m_customWeight is
    // ignored.
    if (m_customSize > 0) {
        theme::TextStyle style = t.textStyle(m_role);
        style.size = m_customSize;
        style.weight = m_customWeight;
        // The line height follows the custom size, so 30 px gives 36.
        style.lineHeight = m_customSize * 1.2;
        setFont(t.font(style));
    } else {
        setFont(t.font(m_role));
    }
    kit::setTextColor(this, m_tone == Tone::muted ? t.colors.mutedForeground : t.colors.foreground);
}

} // namespace bv::admin
