/*
 * Measures and paints a chip by hand on top of the text, checked and pressed state that
 * QAbstractButton keeps. sizeHint and paintEvent rely on the same figures, 12 px of padding and a
 * 24 px leading slot, so they must change together or the label no longer fits. Font and colours
 * are read from the theme at each call, so a theme change needs only a new layout and a repaint.
 */
#include "screens/common/choice_chip.h"

#include "shell/kit/icons.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QPainter>

#include <algorithm>

namespace bv::screens {
namespace {

QFont chipFont()
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    theme::TextStyle style = t.textStyle(theme::TextRole::labelLarge);
    style.weight = 500;
    return t.font(style);
}

// Qt marks the window with WA_KeyboardFocusChange once focus has moved by keyboard; without that
// mark a focused chip shows no ring.
bool keyboardFocus(const QWidget* w)
{
    return w->hasFocus() && w->window() != nullptr && w->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

} // namespace

ChoiceChip::ChoiceChip(const QString& label, const QString& tooltip, const QString& icon, QWidget* parent)
    : QAbstractButton(parent)
    , m_icon(icon)
{
    setText(label);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(label);
    if (!tooltip.isEmpty()) {
        setToolTip(tooltip);
        setAccessibleDescription(tooltip);
    }
    // The check mark of a selected chip takes room.
    connect(this, &QAbstractButton::toggled, this, [this] { updateGeometry(); });
}

void ChoiceChip::setDotColor(const QColor& color)
{
    m_dot = color;
    // A first dot can widen the chip by 24 px; a change from one valid colour to another only
    // needs the repaint.
    updateGeometry();
    update();
}

QSize ChoiceChip::sizeHint() const
{
    const QFontMetrics metrics(chipFont());
    const int height = 32 + qRound(theme::themeOf().e());
    // 12 px either side; an icon or the check mark takes 18 px and 6 px of gap.
    const bool leading = m_dot.isValid() || !m_icon.isEmpty() || isChecked();
    // Dot, icon and check mark share one slot, so 24 px is added once: a 60 px label gives 84 px
    // plain and 108 px selected, while a chip with its own icon keeps its width when toggled.
    const int width = metrics.horizontalAdvance(text()) + 24 + (leading ? 24 : 0);
    return {std::max(width, m_minimumSide), std::max(height, m_minimumSide)};
}

void ChoiceChip::paintEvent(QPaintEvent*)
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int height = std::min(this->height(), 32 + qRound(t.e()));
    // A taller widget keeps the normal outline, centred: 32 px in a 48 px chip runs from y 8.5 to
    // 39.5. The half pixel lets the 1 px pen cover whole pixels.
    const QRectF box(0.5, (this->height() - height) / 2.0 + 0.5, width() - 1, height - 1);
    const qreal radius = std::min<qreal>(t.r(), box.height() / 2);
    QColor fill = Qt::transparent;
    QColor outline = t.line();
    QColor ink = t.colors.foreground;
    if (isChecked()) {
        fill = theme::withAlpha(t.colors.primary, t.isDark() ? 0.24 : 0.12);
        outline = theme::withAlpha(t.colors.primary, 0.55);
    }
    // Disabled wins over pressed, and pressed over hovered.
    if (!isEnabled()) {
        ink = t.disabled(ink);
        outline = t.disabled(outline);
    } else if (isDown()) {
        fill = theme::over(t.colors.muted, 1.0, fill);
    } else if (m_hovered) {
        fill = isChecked() ? theme::withAlpha(t.colors.primary, t.isDark() ? 0.32 : 0.18) : t.hoverFill();
    }
    p.setPen(QPen(outline, 1));
    p.setBrush(fill);
    p.drawRoundedRect(box, radius, radius);
    if (keyboardFocus(this)) {
        p.setPen(QPen(t.colors.ring, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), radius, radius);
    }
    qreal x = box.left() + 12;
    if (m_dot.isValid()) {
        p.setPen(Qt::NoPen);
        p.setBrush(isEnabled() ? m_dot : t.disabled(m_dot));
        p.drawEllipse(QPointF(x + 9, box.center().y()), 4.5, 4.5);
        p.setFont(chipFont());
        p.setPen(ink);
        p.drawText(QRectF(x + 24, box.top(), box.right() - 12 - x - 24 + 1, box.height()),
                   Qt::AlignVCenter | Qt::AlignLeft,
                   text());
        return;
    }
    const QString leading = !m_icon.isEmpty() ? m_icon : (isChecked() ? QStringLiteral("check") : QString());
    if (!leading.isEmpty()) {
        kit::paintIcon(p, QRectF(x, box.center().y() - 9, 18, 18), leading, isChecked() ? t.colors.primary : ink);
        x += 24;
    }
    p.setFont(chipFont());
    p.setPen(ink);
    // The extra 1 makes up for the inset box: a 60 px label in an 84 px chip gets 83.5 - 12 - 12.5
    // + 1 = 60 px.
    p.drawText(QRectF(x, box.top(), box.right() - 12 - x + 1, box.height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

void ChoiceChip::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    // As wide and high as the theme's text.
    if (theme::isThemeChange(event)) {
        updateGeometry();
        update();
    }
}

void ChoiceChip::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ChoiceChip::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace bv::screens
