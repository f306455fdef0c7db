#include "shell/sidebar_nav_item.h"

#include "shell/theme/workspace_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace bv::shell {

SidebarNavItem::SidebarNavItem(const QString& key, const QString& label, QWidget* parent)
    : QAbstractButton(parent)
{
    setObjectName(key);
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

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
    m_current = current;
    setAccessibleDescription(current ? QStringLiteral("Current page") : QString());
}

void SidebarNavItem::setCollapsed(bool collapsed)
{
    m_collapsed = collapsed;
    setToolTip(collapsed ? text() : QString());
    update();
}

void SidebarNavItem::setRowHeight(int height)
{
    m_rowHeight = height;
    updateGeometry();
}

void SidebarNavItem::setTileForm(bool tile)
{
    m_tile = tile;
    setSizePolicy(QSizePolicy::Expanding, tile ? QSizePolicy::Minimum : QSizePolicy::Fixed);
    updateGeometry();
}

QSize SidebarNavItem::sizeHint() const
{
    if (m_tile) {
        return {64, 56};
    }
    return {m_rowHeight, m_rowHeight};
}

QSize SidebarNavItem::minimumSizeHint() const
{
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
    const theme::WorkspaceColors colours = theme::colorsOf();
    const qreal radius = theme::metricsOf().radius;
    QColor fill;
    if (m_selected) {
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
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius, radius);
    }
    const QColor ink = m_selected ? colours.sidebarAccentForeground : colours.sidebarForeground;
    QFont font = this->font();

    if (m_tile) {
        const int iconTop = height() / 2 - 18;
        if (!m_icon.isNull()) {
            m_icon.paint(&painter, QRect(width() / 2 - 10, iconTop, 20, 20));
        }
        font.setPixelSize(11);
        font.setWeight(m_selected ? QFont::DemiBold : QFont::Medium);
        painter.setFont(font);
        painter.setPen(ink);
        painter.drawText(QRect(0, iconTop + 22, width(), 16), Qt::AlignHCenter | Qt::AlignTop, text());
        return;
    }

    const int gap = (m_rowHeight - 16) / 2;
    const QRect iconRect(gap, (height() - 16) / 2, 16, 16);
    if (!m_icon.isNull()) {
        m_icon.paint(&painter, iconRect);
    } else {
        painter.setPen(QPen(ink, 1.4));
        painter.drawRoundedRect(QRectF(iconRect).adjusted(2, 2, -2, -2), 3, 3);
    }
    if (m_collapsed) {
        return;
    }
    font.setWeight(m_selected ? QFont::DemiBold : QFont::Medium);
    painter.setFont(font);
    painter.setPen(ink);
    const int left = iconRect.right() + 1 + 8;
    const QRect labelRect(left, 0, std::max(0, width() - left - 8), height());
    painter.drawText(labelRect,
                     Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(text(), Qt::ElideRight, labelRect.width()));
}

} // namespace bv::shell
