/*
 * Provides a push button that switches between a labelled and an icon-only form, and a strip that
 * holds one child widget. The button keeps its Options as the source for label, icon and kind, and
 * derives the Qt text, tooltip and size hint from them. It leaves painting to QPushButton and sets
 * only kind, icon and font, whereas the panel paints its own background and border. Both run
 * restyle at construction and again when the theme changes.
 */
#include "shell/kit/toolbar.h"

#include "shell/kit/icons.h"
#include "shell/kit/kit_layout.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace bv::kit {

using theme::themeOf;

KitToolbarButton::KitToolbarButton(Options options, QWidget* parent)
    : QPushButton(parent)
    , m_options(std::move(options))
{
    if (!m_options.key.isEmpty()) {
        setObjectName(m_options.key);
    }
    setEnabled(static_cast<bool>(m_options.onPressed));
    if (m_options.onPressed) {
        connect(this, &QPushButton::clicked, this, [this] { m_options.onPressed(); });
    }
    theme::setButtonKind(this, m_options.primary ? theme::ButtonKind::primary : theme::ButtonKind::outline);
    setIconSize(QSize(16, 16));
    setIconOnly(m_options.iconOnly);
}

void KitToolbarButton::setIconOnly(bool iconOnly)
{
    m_options.iconOnly = iconOnly;
    // The icon-only form moves the label to the tooltip, and the accessible name keeps it in both
    // forms, so the button can still be identified without its text.
    setText(iconOnly ? QString() : m_options.label);
    setToolTip(iconOnly ? m_options.label : QString());
    setAccessibleName(m_options.label);
    restyle();
    // The size hint depends on the form, so layouts have to ask for it again.
    updateGeometry();
}

QSize KitToolbarButton::sizeHint() const
{
    const theme::WorkspaceTheme& t = themeOf();
    const int h = toolbarButtonHeight(t.metrics.compactControls, t.e());
    if (m_options.iconOnly) {
        // Icon-only buttons are square; the ring margin is added on each side in both forms.
        return QSize(h, h) + QSize(2 * theme::RingMargin, 2 * theme::RingMargin);
    }
    // 12 px each side, the icon, 8 px and the label; never narrower than the style lays the label
    // out, whose padding for the button's kind can be wider, or the label would be elided.
    const int text = textWidth(font(), m_options.label);
    // With an icon and a label of 50 px the sum below is 24 + 24 + 50 = 98 px before the ring
    // margins, without an icon 74 px.
    const int icon = m_options.icon.isEmpty() ? 0 : 16 + 8;
    const int width = std::max(24 + icon + text + 2 * theme::RingMargin, QPushButton::sizeHint().width());
    return {width, h + 2 * theme::RingMargin};
}

void KitToolbarButton::changeEvent(QEvent* event)
{
    if (theme::isThemeChange(event) || event->type() == QEvent::EnabledChange) {
        restyle();
    }
    QPushButton::changeEvent(event);
}

void KitToolbarButton::restyle()
{
    const theme::WorkspaceTheme& t = themeOf();
    const theme::ButtonKind kind = m_options.primary ? theme::ButtonKind::primary : theme::ButtonKind::outline;
    const QColor ink = t.button(kind, {}).foreground;
    if (!m_options.icon.isEmpty()) {
        QIcon icon = kitIcon(m_options.icon, ink, 16);
        // QIcon would otherwise derive its own greyed picture for the disabled state; this one
        // uses the theme's disabled ink.
        icon.addPixmap(iconPixmap(m_options.icon, t.button(kind, {.disabled = true}).foreground, 16), QIcon::Disabled);
        setIcon(icon);
    }
    setFont(t.font(theme::TextRole::button));
}

ToolbarPanel::ToolbarPanel(QWidget* child, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("toolbarPanel"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 6, 16, 6);
    if (child != nullptr) {
        row->addWidget(child, 1, Qt::AlignLeft | Qt::AlignVCenter);
    }
    restyle();
}

void ToolbarPanel::paintEvent(QPaintEvent*)
{
    const theme::WorkspaceTheme& t = themeOf();
    const qreal r = radiusPlusTwo(t.r());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Only the top corners are rounded.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, 0);
    // The path runs from bottom left over the top to bottom right and is left open. Filling closes
    // it implicitly, but the pen draws no line along the bottom edge.
    QPainterPath path;
    path.moveTo(box.left(), box.bottom());
    path.lineTo(box.left(), box.top() + r);
    path.quadTo(box.topLeft(), QPointF(box.left() + r, box.top()));
    path.lineTo(box.right() - r, box.top());
    path.quadTo(box.topRight(), QPointF(box.right(), box.top() + r));
    path.lineTo(box.right(), box.bottom());
    p.fillPath(path, t.colors.card);
    p.setPen(QPen(t.colors.border, 1));
    p.drawPath(path);
}

void ToolbarPanel::changeEvent(QEvent* event)
{
    if (theme::isThemeChange(event)) {
        restyle();
    }
    QWidget::changeEvent(event);
}

void ToolbarPanel::restyle()
{
    const theme::WorkspaceTheme& t = themeOf();
    const bool cc = t.metrics.compactControls;
    setMinimumHeight(cc ? 40 : 36);
    theme::TextStyle style = t.textStyle(cc ? theme::TextRole::bodyMedium : theme::TextRole::labelMedium);
    style.weight = cc ? 500 : 600;
    if (!cc) {
        style.letterSpacing = 0.18;
    }
    // Qt hands the panel's font down to child widgets that set none of their own.
    setFont(t.font(style));
}

} // namespace bv::kit
