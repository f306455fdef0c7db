/*
 * Paints one entry of the sidebar as a custom button, either as a row with the icon left of the
 * label or as a tile with the icon above it. The setters store state and ask for a repaint or a
 * new layout, and paintEvent() draws everything from that state and the current theme. Collapsing
 * a row does not remove its label but fades it through m_labelFade, whose value is the label's
 * opacity. Size hints and painting use the same fixed measures, so these must be changed together.
 */
#include "shell/sidebar_nav_item.h"

#include "shell/kit/entrance_motion.h"
#include "shell/navigation_parts.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace bv::shell {

SidebarNavItem::SidebarNavItem(const QString& key, const QString& label, QWidget* parent)
    : QAbstractButton(parent)
    , m_labelFade(new kit::MotionValue(kit::Motion::sidebarLabelFade, 1, this))
{
    // Each step of the fade repaints the item; without this the label would not be seen to fade.
    connect(m_labelFade, &kit::MotionValue::valueChanged, this, qOverload<>(&QWidget::update));
    setObjectName(key);
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Delegates to the other constructor so that both kinds of item get the same name, cursor, focus
// and size policy.
SidebarNavItem::SidebarNavItem(const NavigationEntry& entry, QWidget* parent)
    : SidebarNavItem(entry.key(), entry.label, parent)
{
    m_section = entry.section;
}

void SidebarNavItem::setIcon(const QIcon& icon)
{
    m_icon = icon;
    update();
}

void SidebarNavItem::setSelected(bool selected)
{
    if (selected != m_selected) {
        m_selected = selected;
        update();
    }
}

void SidebarNavItem::setCurrent(bool current)
{
    // Only the accessible description follows this flag; the highlight is painted from m_selected.
    m_current = current;
    setAccessibleDescription(current ? QStringLiteral("Current page") : QString());
}

void SidebarNavItem::setCollapsed(bool collapsed)
{
    m_collapsed = collapsed;
    // With the label faded out, the tooltip is what still shows the name.
    setToolTip(collapsed ? text() : QString());
    // Built or refreshed while hidden, there is nothing to fade.
    m_labelFade->moveTo(collapsed ? 0 : 1, isVisible());
    update();
}

qreal SidebarNavItem::labelOpacity() const
{
    return m_labelFade->value();
}

void SidebarNavItem::setRowHeight(int height)
{
    // The size hint depends on this height, so the layout has to be told to ask for it again.
    m_rowHeight = height;
    updateGeometry();
}

void SidebarNavItem::setTileForm(bool tile)
{
    m_tile = tile;
    // Minimum lets a tile grow taller than its hint, while Fixed holds a row at exactly its
    // height.
    setSizePolicy(QSizePolicy::Expanding, tile ? QSizePolicy::Minimum : QSizePolicy::Fixed);
    updateGeometry();
}

QSize SidebarNavItem::sizeHint() const
{
    // The fixed parts add up to 38, so the label raises the tile above 56 only when its font is
    // taller than 18: a font height of 22 gives 60.
    if (m_tile) {
        // At least 56 high: the 20 px icon, 2 px and the label, with 8 px above and below.
        return {64, std::max(56, 8 + 20 + 2 + QFontMetrics(tileFont()).height() + 8)};
    }
    // The width is only a starting point, as the Expanding policy lets the row fill the sidebar.
    return {m_rowHeight, m_rowHeight};
}

// Used by both sizeHint() and paintEvent(), so the tile is measured and drawn from the same base
// font.
QFont SidebarNavItem::tileFont() const
{
    return theme::scaledFont(font(), 11);
}

void SidebarNavItem::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    // A new text size arrives with the theme installed again.
    if (theme::isThemeChange(event)) {
        updateGeometry();
        update();
    }
}

QSize SidebarNavItem::minimumSizeHint() const
{
    // Keeps a layout from squeezing the item below its hint.
    return sizeHint();
}

void SidebarNavItem::enterEvent(QEnterEvent* event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SidebarNavItem::leaveEvent(QEvent* event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void SidebarNavItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Fetched on every paint, so a theme change needs no cached colours to be renewed.
    const theme::WorkspaceColors colours = theme::colorsOf();
    const theme::WorkspaceMetrics metrics = theme::metricsOf();
    const qreal radius = metrics.radius;
    // "Bold" navigation: the selected entry is filled with the accent and its label is bold.
    const bool bold = metrics.boldMenus && m_selected;
    // Stays invalid, meaning no background, for an entry that is neither selected nor hovered.
    // Selection is tested before hover, so a selected entry looks the same under the pointer.
    QColor fill;
    if (bold) {
        fill = colours.primary;
    } else if (m_selected) {
        fill = colours.sidebarAccent;
    } else if (m_hover) {
        fill = theme::withAlpha(colours.sidebarForeground, 0.06);
    }
    if (fill.isValid()) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        painter.fillPath(path, fill);
    }
    if (hasFocus()) {
        // Keyboard focus: a 2 px ring in the ring colour.
        painter.setPen(QPen(colours.ring, 2));
        painter.setBrush(Qt::NoBrush);
        // The pen is centred on the outline, so an inset of 1 keeps the whole 2 px ring inside the
        // widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius, radius);
    }
    const QColor ink = bold         ? colours.primaryForeground
                       : m_selected ? colours.sidebarAccentForeground
                                    : colours.sidebarForeground;
    const QFont::Weight selectedWeight = bold ? QFont::Bold : QFont::DemiBold;
    QFont font = this->font();
    // On the accent fill the icon takes the label's colour.
    const auto paintIcon = [&](const QRect& box) {
        if (!bold) {
            m_icon.paint(&painter, box);
            return;
        }
        const qreal ratio = devicePixelRatioF();
        QPixmap glyph = m_icon.pixmap(box.size(), ratio);
        QPainter tint(&glyph);
        // Only the glyph's alpha is kept, and its colour becomes that of the label.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(glyph.rect(), ink);
        // Painting on the glyph has to end before it is drawn from.
        tint.end();
        painter.drawPixmap(box, glyph);
    };

    if (m_tile) {
        QFont label = tileFont();
        label.setWeight(m_selected ? selectedWeight : QFont::Medium);
        const int labelHeight = QFontMetrics(label).height();
        // Centres icon, gap and label as one block. With a height of 56 and a label of 14, the
        // icon starts at 10, the label at 32 and ends at 46, leaving 10 below.
        const int iconTop = (height() - 20 - 2 - labelHeight) / 2;
        if (!m_icon.isNull()) {
            paintIcon(QRect(width() / 2 - 10, iconTop, 20, 20));
        }
        painter.setFont(label);
        painter.setPen(ink);
        const QRect labelRect(4, iconTop + 22, std::max(0, width() - 8), labelHeight);
        painter.drawText(labelRect,
                         Qt::AlignHCenter | Qt::AlignTop,
                         QFontMetrics(label).elidedText(text(), Qt::ElideRight, labelRect.width()));
        return;
    }

    // The space above and below the icon is also used on its left, so the icon is centred once the
    // row is as wide as it is high. A row height of 36 gives a gap of 10.
    const int gap = (m_rowHeight - 16) / 2;
    const QRect iconRect(gap, (height() - 16) / 2, 16, 16);
    if (!m_icon.isNull()) {
        paintIcon(iconRect);
    } else {
        // Without an icon a small rounded outline holds its place, so the labels stay aligned.
        painter.setPen(QPen(ink, 1.4));
        painter.drawRoundedRect(QRectF(iconRect).adjusted(2, 2, -2, -2), 3, 3);
    }
    const qreal labelOpacity = m_labelFade->value();
    if (labelOpacity <= 0) {
        return;
    }
    font.setWeight(m_selected ? selectedWeight : QFont::Medium);
    painter.setFont(font);
    painter.setPen(ink);
    // Set after the background and icon are drawn, so only the label fades.
    painter.setOpacity(labelOpacity);
    // QRect::right() is the last pixel inside the rectangle, hence the 1; the 8 is the space
    // before the label. An icon at 10 ends at 25, so the label starts at 34.
    const int left = iconRect.right() + 1 + 8;
    // While it fades the label is laid out at the sidebar's inner width and clipped, so it does not
    // reflow as the width moves; once in place it is cut to the row with an ellipsis.
    const bool fading = m_labelFade->isMoving() || m_collapsed;
    // At a width of 60 with an inner width of 220 and left at 34, a fading label is laid out 178
    // wide instead of 18, and the widget's edge clips the rest.
    const int layoutWidth = fading ? std::max(width(), themeNavigationMetrics().innerContentWidth()) : width();
    const QRect labelRect(left, 0, std::max(0, layoutWidth - left - 8), height());
    painter.drawText(labelRect,
                     Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(text(), Qt::ElideRight, labelRect.width()));
}

} // namespace bv::shell
