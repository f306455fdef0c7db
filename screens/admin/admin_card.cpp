/*
 * Paints a rounded, outlined surface and lays out a single child widget inside its padding.
 * Colours are read from the theme at each paint, so a theme change needs no more than a repaint.
 */
#include "screens/admin/admin_card.h"

#include "screens/admin/admin_colors.h"
#include "shell/theme/theme_style.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace bv::admin {

AdminCard::AdminCard(QWidget* child, QMargins padding, QWidget* parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(padding);
    m_layout->setSpacing(0);
    setChild(child);
}

void AdminCard::setChild(QWidget* child)
{
    // The former child only leaves the layout: it is neither deleted nor hidden and still has the
    // card as its parent, so the caller decides what becomes of it.
    if (m_child) {
        m_layout->removeWidget(m_child);
    }
    m_child = child;
    if (child) {
        m_layout->addWidget(child);
    }
}

void AdminCard::setPadding(QMargins padding)
{
    m_layout->setContentsMargins(padding);
}

void AdminCard::paintEvent(QPaintEvent*)
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards keeps the 1 px outline sharp and inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(adminBorderColor(t), 1));
    painter.setBrush(adminSurfaceColor(t));
    painter.drawRoundedRect(box, Radius, Radius);
}

void AdminCard::changeEvent(QEvent* event)
{
    if (theme::isThemeChange(event)) {
        update();
    }
    QWidget::changeEvent(event);
}

} // namespace bv::admin
